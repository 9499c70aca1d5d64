// The plain read interface: full reads, header reads, scans and the entity summary.
#include "iges_api_read.h"

#include "Hb_ErrMgr.h"
#include "IGES_Def.h"
#include "iges_file_info.h"
#include "iges_options.h"
#include "iges_read.h"
#include "iges_scan.h"
#include "trax_mesg.h"

#include <cstdio>

namespace {

constexpr int kMessageNotValid = 820;
constexpr int kMessageTotalRoots = 873;
constexpr int kMessageLogFor = 875;
constexpr int kMessageTotalUnsupported = 854;
constexpr int kMessageTotalHidden = 910;
constexpr int kMessageEntitySummary = 921;
constexpr int kMessageLine = 895;

/// The name text of a stream read without a stream, quotes included.
const char kNameNotKnown[] = "\"Name not known\"";

/// A file opened from a path, closed on every way out.
class OpenedFile {
public:
    explicit OpenedFile(const ZEMOFilePath& path) : m_file(path.Open("rb")) {}
    ~OpenedFile()
    {
        if (m_file)
            std::fclose(m_file);
    }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    FILE* get() const { return m_file; }

private:
    FILE* m_file;
};

/// The summary list a read or a header read releases before it returns, on every way out.
class ScanList {
public:
    ScanList() = default;
    ~ScanList() { free_scan_list(m_list); }
    ScanList(const ScanList&) = delete;
    ScanList& operator=(const ScanList&) = delete;

    iges_scan_infoHandle& get() { return m_list; }

private:
    iges_scan_infoHandle m_list;
};

/// Opens `path`; message 820 with the path and null when it cannot be opened, else message
/// 875 with the path.
FILE* openForRead(const OpenedFile& file, const ZEMOFilePath& path)
{
    if (!file.get()) {
        trax_MesgMgr::PrintMesg(kMessageNotValid, static_cast<const char*>(path));
        return nullptr;
    }
    trax_MesgMgr::PrintMesg(kMessageLogFor, static_cast<const char*>(path));
    return file.get();
}

void setReadTotals(const iges_scan& scan)
{
    iges_options::ir_total_entcount = scan.get_no_of_entities();
    iges_options::ir_no_lines = scan.file_line_count();
}

/// Algorithm of the full read on an open stream. `name` (may be null) becomes the scanner's
/// file name; `recognise` runs the sending-system recognition and tolerances on the header.
int readStream(FILE* stream, const char* name, IGES_FILE_INFO* header, bool recognise, int& roots,
               ZEMODynamicArray<iges_entityHandle>& entities)
{
    iges_scan scan(stream);
    ScanList info;
    int count = 0;
    IGES_FILE_INFO ownHeader;
    if (!header && recognise)
        header = &ownHeader;
    int result = scan.check_and_scan_file(info.get(), count, header);
    if (result != 1)
        return result;
    if (name)
        scan.set_filename(name);
    if (recognise) {
        iges_options::set_ir_unit_id(header->unit_flag);
        iges_detectSendingSystem(header);
        iges_setTolerances(header->unit_flag);
    }
    result = iges_readEntities(scan, roots, entities);
    setReadTotals(scan);
    if (result == 1) {
        trax_MesgMgr::PrintMesg(kMessageTotalRoots, roots);
        trax_MesgMgr::PrintMesg(kMessageTotalHidden,
                                static_cast<int>(iges_options::n_root_entities_hidden));
        trax_MesgMgr::PrintMesg(kMessageTotalUnsupported, iges_options::ir_unsupported_entcount);
    }
    return result;
}

/// Check and scan of an open stream into `header`; the directory-entry table is released
/// before returning. `setTotal` sets ir_total_entcount.
int scanHeader(FILE* stream, IGES_FILE_INFO* header, bool setTotal)
{
    iges_scan scan(stream);
    ScanList info;
    int count = 0;
    const int result = scan.check_and_scan_file(info.get(), count, header);
    if (setTotal)
        iges_options::ir_total_entcount = scan.get_no_of_entities();
    try {
        scan.release_de_table();
    } catch (const ZEMOAbortException&) {
        throw;
    } catch (...) {
        // The table goes with the scanner.
    }
    return result;
}

int scanFile(FILE* stream, iges_scan_infoHandle& info, int& roots, IGES_FILE_INFO* header)
{
    iges_scan scan(stream);
    roots = 0;
    const int result = scan.check_and_scan_file(info, roots, header);
    setReadTotals(scan);
    return result;
}

} // namespace

// ---- Reading ---------------------------------------------------------------------------------

int api_iges_read(const ZEMOFilePath& path, int unused, int& roots,
                  ZEMODynamicArray<iges_entityHandle>& entities)
{
    return api_iges_read(path, nullptr, unused, roots, entities);
}

int api_iges_read(const ZEMOFilePath& path, IGES_FILE_INFO* header, int, int& roots,
                  ZEMODynamicArray<iges_entityHandle>& entities)
{
    OpenedFile file(path);
    FILE* stream = openForRead(file, path);
    if (!stream)
        return 0;
    return readStream(stream, path, header, false, roots, entities);
}

int api_iges_read(FILE* stream, const char* name, IGES_FILE_INFO* header, int, int& roots,
                  ZEMODynamicArray<iges_entityHandle>& entities)
{
    if (!stream) {
        trax_MesgMgr::PrintMesg(kMessageNotValid, kNameNotKnown);
        return 0;
    }
    if (name)
        trax_MesgMgr::PrintMesg(kMessageLogFor, name);
    return readStream(stream, name, header, true, roots, entities);
}

// ---- Header reads ----------------------------------------------------------------------------

int api_iges_read_header(const ZEMOFilePath& path, IGES_FILE_INFO* header)
{
    OpenedFile file(path);
    FILE* stream = openForRead(file, path);
    if (!stream)
        return 0;
    const int result = scanHeader(stream, header, true);
    // Only a header that was read is looked at: on a failed scan the record may never have
    // been filled.
    if (result == 1)
        iges_detectSendingSystem(header);
    return result;
}

int api_iges_read_header(FILE* stream, IGES_FILE_INFO* header)
{
    if (!stream) {
        trax_MesgMgr::PrintMesg(kMessageNotValid, kNameNotKnown);
        return 0;
    }
    return scanHeader(stream, header, true);
}

int api_iges_read_header_only(const ZEMOFilePath& path, IGES_FILE_INFO* header)
{
    OpenedFile file(path);
    if (!file.get())
        return 0;
    iges_scan scan(file.get());
    int result = scan.file_check();
    if (result != 1)
        return result;
    IGES_FILE_INFO ownHeader;
    result = scan.read_header(header ? *header : ownHeader);
    if (result == 1)
        iges_detectSendingSystem(header);
    return result;
}

int api_iges_scan_header(FILE* stream, IGES_FILE_INFO* header)
{
    if (!stream)
        return 0;
    return scanHeader(stream, header, false);
}

// ---- Scans -----------------------------------------------------------------------------------

int api_iges_scan_file(const ZEMOFilePath& path, iges_scan_infoHandle& info, int& roots,
                       IGES_FILE_INFO* header)
{
    OpenedFile file(path);
    FILE* stream = openForRead(file, path);
    if (!stream)
        return 0;
    return scanFile(stream, info, roots, header);
}

int api_iges_scan_file(FILE* stream, iges_scan_infoHandle& info, int& roots,
                       IGES_FILE_INFO* header)
{
    if (!stream) {
        trax_MesgMgr::PrintMesg(kMessageNotValid, kNameNotKnown);
        return 0;
    }
    return scanFile(stream, info, roots, header);
}

// ---- Entity summary --------------------------------------------------------------------------

void iges_print_entity_summary(iges_scan_infoHandle list)
{
    if (!list.IsValid())
        return;
    trax_MesgMgr::PrintMesg(kMessageEntitySummary);

    const char* const gap = "    ";
    char line[256];
    std::snprintf(line, sizeof line,
                  "\nEntity No.%sEntity Type%s%sCount%sSupport%sRoots%sHidden%s%s\n", gap, gap, gap,
                  gap, gap, gap, gap,
                  iges_options::get_ir_mask_inclusive() != 0 ? "Mask-In" : "Mask-Ex");
    trax_MesgMgr::PrintMesg(kMessageLine, line);

    for (iges_scan_infoHandle record = list; record.IsValid(); record = record->next_info()) {
        std::snprintf(line, sizeof line, "%-5d%-30s%-5d%-s%5d%10d%8d", record->iges_id(),
                      record->name(), record->count(),
                      record->supported() ? "    Supported" : "Not Supported", record->roots(),
                      record->hidden(), record->masked());
        trax_MesgMgr::PrintMesg(kMessageLine, line);
        if (!record->supported())
            ++iges_options::ir_unsupported_entcount;
    }
}
