// The plain write interface: header texts, Start text, write, dump and clearing.
#include "iges_api_write.h"

#include "Hb_ErrMgr.h"
#include "ZEMOVersion.h"
#include "iges_api_read.h"
#include "iges_entity.h"
#include "iges_options.h"
#include "iges_writer.h"
#include "trax_mesg.h"

#include <cstring>

namespace {

constexpr int kMsgNotValid = 820;
constexpr int kMsgTotalWritten = 876;
constexpr int kMsgLogLine = 893;
constexpr int kMsgRule = 899;

/// The name text of a stream written without a name, quotes included.
const char kNameNotKnown[] = "\"Name not known\"";

/// The version the library registers with the host while it is loaded.
const ZEMOVersionEntry kVersion(22, 0, 50);

/// Copies at most IGES_HEADER_TEXT_MAX characters of `text` into a header field; null changes
/// nothing.
template <std::size_t N>
void defineText(char (&field)[N], const char* text)
{
    static_assert(N > IGES_HEADER_TEXT_MAX, "header fields hold the longest defined text");
    if (!text)
        return;
    const std::size_t n = strnlen(text, IGES_HEADER_TEXT_MAX);
    std::memcpy(field, text, n);
    field[n] = '\0';
}

template <std::size_t N>
void terminate(char (&field)[N])
{
    field[N - 1] = '\0';
}

/// Reports one line of the write-option log.
void logLine(const char* format, double value, bool real)
{
    char line[80];
    if (real)
        std::snprintf(line, sizeof line, format, value);
    else
        std::snprintf(line, sizeof line, format, static_cast<int>(value));
    trax_MesgMgr::PrintMesg(kMsgLogLine, line);
}

/// The write-option log: a heading and one line per write option.
void printWriteOptions()
{
    trax_MesgMgr::PrintMesg(
        kMsgLogLine,
        "\n----------------------------IGES WRITE OPTIONS-------------------------------\n");
    struct Row {
        const char* format;
        int value;
    };
    const Row rows[] = {
        {"Write Unit ID           :%d", iges_options::iw_write_unit},
        {"EndOFLine Char Len      :%d", iges_options::iw_EndLineChar_Len},
        {"WriteSurf  As NURBs     :%d", iges_options::iw_Surf_as_NURBs},
        {"WriteCurve As NURBs     :%d", iges_options::iw_Curve_as_NURBs},
        {"Write Solids As MSBOs   :%d", iges_options::iw_Solid_as_Solid},
        {"Write Solids As Sheets  :%d", iges_options::iw_Solid_as_Faces},
        {"Write Solids As Wires   :%d", iges_options::iw_Solid_as_Wires},
        {"Write Sheets As 144     :%d", iges_options::iw_Sheet_as_144},
        {"Write Sheets As 143     :%d", iges_options::iw_Sheet_as_143},
        {"Transfer Attributes     :%d", iges_options::iw_attrib_transfer},
        {"Jama Flavor             :%d", iges_options::iw_write_for_JAMA},
        {"AutoCad Flavor          :%d", iges_options::iw_write_for_AutoCAD},
        {"Wire As Copious         :%d", iges_options::iw_wire_as_copious},
    };
    for (const Row& row : rows)
        logLine(row.format, row.value, false);
    logLine("Write Tolerance(mm)     :%.7f", iges_options::iw_tol_in_mm, true);
    logLine("Write MSBO as Param     :%d", iges_options::iw_MSBO_param, false);
}

/// Reports the closing messages of a write: 876 with the count and the rule 899. A message
/// callback that throws loses nothing of the file: a host abort is passed on, anything else
/// is ignored.
void reportTotals(int written)
{
    try {
        trax_MesgMgr::PrintMesg(kMsgTotalWritten, written);
    } catch (const ZEMOAbortException&) {
        throw;
    } catch (...) {
        // The file is complete; the report is lost.
    }
    trax_MesgMgr::PrintMesg(kMsgRule);
}

/// A file that the library created from a path: closed on every way out, and removed unless
/// the write finished it.
class CreatedFile {
public:
    explicit CreatedFile(const char* path) : m_path(path ? path : "")
    {
        if (!m_path.empty())
            m_file = ZEMOFilePath(m_path).Open("wb+");
    }
    ~CreatedFile()
    {
        if (!m_file)
            return;
        const bool failed = std::fclose(m_file) != 0;
        if (failed || !m_keep)
            std::remove(m_path.c_str());
    }
    CreatedFile(const CreatedFile&) = delete;
    CreatedFile& operator=(const CreatedFile&) = delete;

    FILE* get() const { return m_file; }
    /// The file is finished: it stays after closing.
    void keep() { m_keep = true; }
    /// Closes the file now; answers false (and removes it) when it was not finished or could
    /// not be closed.
    bool close()
    {
        if (!m_file)
            return false;
        const bool closed = std::fclose(m_file) == 0;
        m_file = nullptr;
        if (!closed || !m_keep) {
            std::remove(m_path.c_str());
            return false;
        }
        return true;
    }

private:
    std::string m_path;
    FILE* m_file = nullptr;
    bool m_keep = false;
};

using Writer = int (*)(FILE*, const char*, const ZEMODynamicArray<iges_entityHandle>&, int&);

/// Writes a file at `path` with `writer`, with the log and the messages of the write.
int writeToPath(const char* path, const ZEMODynamicArray<iges_entityHandle>& entities,
                int& written, Writer writer)
{
    written = 0;
    CreatedFile file(path);
    if (!file.get()) {
        trax_MesgMgr::PrintMesg(kMsgNotValid, path ? path : kNameNotKnown);
        return 0;
    }
    printWriteOptions();
    int answer = writer(file.get(), path, entities, written);
    if (answer == 1)
        file.keep();
    reportTotals(written);
    if (!file.close())
        answer = 0;
    return answer;
}

} // namespace

// ---- Header texts ----------------------------------------------------------------------------

int api_iges_define_author(const char* author)
{
    defineText(iges_getHeaderRecord().author, author);
    return 1;
}

int api_iges_define_orgn(const char* organisation)
{
    defineText(iges_getHeaderRecord().organization, organisation);
    return 1;
}

int api_iges_define_sentsysid(const char* productId)
{
    defineText(iges_getHeaderRecord().sender_product_id, productId);
    return 1;
}

int api_iges_define_recvsysid(const char* productId)
{
    defineText(iges_getHeaderRecord().receiver_product_id, productId);
    return 1;
}

int api_iges_define_header(const char* author, const char* organisation, const char* sendingId,
                           const char* receivingId)
{
    api_iges_define_author(author);
    api_iges_define_orgn(organisation);
    api_iges_define_sentsysid(sendingId);
    api_iges_define_recvsysid(receivingId);
    return 1;
}

int api_iges_define_header(const char* author, const char* organisation, const char* sendingId,
                           const char* receivingId, int lineWeightGradations, double maxLineWidth)
{
    api_iges_define_header(author, organisation, sendingId, receivingId);
    IGES_FILE_INFO& header = iges_getHeaderRecord();
    header.line_weight_grades = lineWeightGradations;
    header.max_line_width = maxLineWidth;
    return 1;
}

int api_iges_define_header(IGES_FILE_INFO record)
{
    terminate(record.unit_name);
    terminate(record.sender_product_id);
    terminate(record.file_name);
    terminate(record.native_system_id);
    terminate(record.preprocessor_version);
    terminate(record.author);
    terminate(record.organization);
    terminate(record.file_date);
    terminate(record.receiver_product_id);
    iges_getHeaderRecord() = record;
    return 1;
}

int api_iges_get_header_new(char*& author, char*& organisation, char*& sendingId,
                            char*& receivingId)
{
    IGES_FILE_INFO& header = iges_getHeaderRecord();
    author = header.author;
    organisation = header.organization;
    sendingId = header.sender_product_id;
    receivingId = header.receiver_product_id;
    return 1;
}

// ---- Start section ---------------------------------------------------------------------------

int api_define_iges_start_section(const char* text)
{
    iges_defineStartText(text);
    return 0;
}

int api_get_iges_start_section(char** text)
{
    if (text) {
        if (char* defined = iges_getDefinedStartText())
            *text = defined;
    }
    return 0;
}

const char* api_get_iges_start_section()
{
    return iges_options::ir_start_section_str;
}

// ---- Writing and dumping ---------------------------------------------------------------------

int api_iges_write(const ZEMOFilePath& path, const ZEMODynamicArray<iges_entityHandle>& entities,
                   int& written, int)
{
    return writeToPath(path, entities, written, &iges_writeFile);
}

int api_iges_write(FILE* out, const char* name, const ZEMODynamicArray<iges_entityHandle>& entities,
                   int& written, int)
{
    written = 0;
    if (!out) {
        trax_MesgMgr::PrintMesg(kMsgNotValid, kNameNotKnown);
        return 0;
    }
    printWriteOptions();
    const int answer = iges_writeFile(out, name, entities, written);
    reportTotals(written);
    return answer;
}

int api_iges_dump_entity(const char* path, const ZEMODynamicArray<iges_entityHandle>& entities,
                         int& written, int)
{
    return writeToPath(path, entities, written, &iges_dumpWriteFile);
}

std::string iges_dumpFileName(const char* igesPath, int fromDE)
{
    std::string base = igesPath ? igesPath : "";
    const std::size_t separator = base.find_last_of("/\\");
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    const std::size_t dot = base.find_last_of('.');
    // A dot that starts the name (".igs") or lies in a folder name is no extension.
    if (dot != std::string::npos && dot > nameStart)
        base.erase(dot);
    return base + "_DE" + std::to_string(fromDE) + ".igs";
}

bool api_iges_dump(const char* igesPath, int fromDE, int toDE)
{
    if (!igesPath || fromDE < 1)
        return false;

    IGES_FILE_INFO header{};
    ZEMODynamicArray<iges_entityHandle> roots;
    ZEMODynamicArray<iges_entityHandle> chosen;
    try {
        if (api_iges_read_header(ZEMOFilePath(igesPath), &header) != 1)
            return false;
        int count = 0;
        if (api_iges_read(ZEMOFilePath(igesPath), 1, count, roots) != 1)
            return false;
    } catch (const ZEMOAbortException&) {
        throw;
    } catch (...) {
        return false;
    }

    const bool range = fromDE <= toDE && toDE != 0;
    for (int i = 0; i < roots.Count(); ++i) {
        const iges_entityHandle& entity = roots[i];
        if (!entity.IsValid())
            continue;
        const int de = entity->DE_line();
        if (range ? (de >= fromDE && de <= toDE) : de == fromDE) {
            entity->set_root(1);
            entity->set_iges_status(0);
            chosen.Add(entity);
            if (!range)
                break;
        }
    }
    if (chosen.Count() == 0)
        return true;

    const std::string name = iges_dumpFileName(igesPath, fromDE);
    iges_getHeaderRecord() = header;
    int written = 0;
    const int answer = writeToPath(name.c_str(), chosen, written, &iges_dumpWriteFile);
    return answer == 1;
}

// ---- Clearing --------------------------------------------------------------------------------

int api_iges_close()
{
    iges_releaseMaskLists();
    delete[] iges_options::ir_start_section_str;
    iges_options::ir_start_section_str = nullptr;
    return api_refresh_log_data();
}

int api_refresh_log_data()
{
    iges_options::n_entities_processed = 0;
    iges_options::n_root_entities_hidden = 0;
    iges_options::n_root_entities_nongeom = 0;
    iges_options::ir_total_entcount = 0;
    iges_options::ir_no_lines = 0;
    iges_options::ir_no_lines_scanned = 0;
    iges_options::iw_nface = 0;
    iges_options::iw_cface = 0;
    iges_options::iw_nmsbo = 0;
    iges_options::iw_cmsbo = 0;
    iges_options::iw_ncurve = 0;
    iges_options::iw_ccurve = 0;
    iges_options::iw_npt = 0;
    iges_options::iw_cpt = 0;
    return 1;
}

int api_iges_initialize()
{
    return 1;
}
