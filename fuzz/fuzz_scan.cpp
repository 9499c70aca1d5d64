// libFuzzer target: scans arbitrary bytes as an IGES file.
//
// The bytes go into an in-memory file (or a temporary file where memory files are not
// available) and the whole scan runs over it: file check, Global section, directory-entry pass,
// then the tables the scan built are read back.
#include "fuzz_stream.h"
#include "iges_file_info.h"
#include "iges_scan.h"

#include <vector>

using kiges_fuzz::discardMessage;
using kiges_fuzz::streamOf;


extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Messages are formatted (and so their arguments checked) but not kept.
    trax_MesgMgr::InitDatMesg(discardMessage);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FILE* file = streamOf(data, size);
    if (!file)
        return 0;
    {
        iges_scan scan(file);
        iges_scan_infoHandle info;
        int roots = 0;
        IGES_FILE_INFO header;
        scan.check_and_scan_file(info, roots, &header);

        int sum = 0;
        for (int i = 0; i < scan.get_no_of_entities(); ++i)
            sum += scan.get_entity_type(i) + scan.is_processed(i);
        for (iges_scan_infoHandle record = info; record.IsValid(); record = record->next_info())
            sum += record->count();
        const int g = scan.section_line_count(1);
        if (g > 0 && g < 1000) {
            std::vector<char> lines(static_cast<std::size_t>(g) * 72 + 1);
            scan.ir_get_lines(1, 1, g, lines.data());
        }
        (void)sum;
    }
    std::fclose(file);
    return 0;
}
