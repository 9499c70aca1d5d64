// libFuzzer target: scans arbitrary bytes as an IGES file.
//
// The bytes go into an in-memory file (or a temporary file where memory files are not
// available) and the whole scan runs over it: file check, Global section, directory-entry pass,
// then the tables the scan built are read back.
#include "iges_file_info.h"
#include "iges_scan.h"
#include "trax_mesg.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

int discardMessage(const traxMesg&)
{
    return 0;
}

// A stream holding `data`, positioned at its start; null when none could be made.
FILE* streamOf(const std::uint8_t* data, std::size_t size)
{
    FILE* file = nullptr;
    const int fd = memfd_create("fuzz_scan", MFD_CLOEXEC);
    if (fd >= 0) {
        file = fdopen(fd, "w+b");
        if (!file)
            close(fd);
    }
    if (!file)
        file = std::tmpfile();
    if (!file)
        return nullptr;
    if (size > 0 && std::fwrite(data, 1, size, file) != size) {
        std::fclose(file);
        return nullptr;
    }
    std::rewind(file);
    return file;
}

} // namespace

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
