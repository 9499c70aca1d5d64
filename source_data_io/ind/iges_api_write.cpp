// The plain write interface: header texts, Start text, write, dump and clearing.
#include "iges_api_write.h"

#include "Hb_ErrMgr.h"
#include "ZEMOVersion.h"
#include "iges_api_read.h"
#include "iges_entity.h"
#include "iges_options.h"
#include "iges_writer.h"
#include "trax_mesg.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

/// The system's reason why the last path write failed (an errno value), 0 when it did not
/// fail for a system reason.
int g_lastWriteError = 0;

/// The output of a path write. The data go to a new temporary file in the folder of the target,
/// which replaces the target by a rename once the file is finished, so a write that fails or
/// stops never leaves a partial or emptied file under the target's name: the temporary file is
/// removed and the target stays as it was. A link is followed (the file it names is replaced,
/// the link stays); a target that exists and is not a regular file (a device, a FIFO) is
/// written directly, as nothing is replaced there.
class OutputFile {
public:
    explicit OutputFile(const char* path)
    {
        if (!path || !*path) {
            m_error = ENOENT;
            return;
        }
        m_target = path;
        std::error_code ec;
        const std::filesystem::file_status status = std::filesystem::status(m_target, ec);
        if (std::filesystem::exists(status)) {
            if (std::filesystem::is_directory(status)) {
                m_error = EISDIR;
                return;
            }
            if (!std::filesystem::is_regular_file(status)) {
                m_file = ZEMOFilePath(m_target.c_str()).Open("wb+");
                if (!m_file)
                    m_error = errno ? errno : EIO;
                return;
            }
            // The user could not write the file in place: do not replace it either.
            if (::access(m_target.c_str(), W_OK) != 0) {
                m_error = errno;
                return;
            }
            const std::filesystem::path resolved = std::filesystem::canonical(m_target, ec);
            if (!ec)
                m_target = resolved.string();
        }
        openTemporary(status);
    }
    ~OutputFile()
    {
        if (m_file)
            std::fclose(m_file);
        if (!m_temporary.empty())
            std::remove(m_temporary.c_str());
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    FILE* get() const { return m_file; }
    /// The errno value of the failure to create, write or rename the file; 0 when none.
    int error() const { return m_error; }

    /// Closes the finished file and puts it in place; false (the file removed, the target
    /// unchanged) when closing or renaming failed.
    bool commit()
    {
        if (!m_file)
            return false;
        errno = 0;
        const bool closed = std::fflush(m_file) == 0 && std::fclose(m_file) == 0;
        m_file = nullptr;
        if (!closed) {
            m_error = errno ? errno : EIO;
            return false;
        }
        if (m_temporary.empty())
            return true;
        if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
            m_error = errno;
            return false;
        }
        m_temporary.clear();
        return true;
    }

private:
    void openTemporary(const std::filesystem::file_status& status)
    {
        const std::filesystem::path target(m_target);
        std::filesystem::path folder = target.parent_path();
        if (folder.empty())
            folder = ".";
        std::string name = (folder / ("." + target.filename().string() + ".kig-XXXXXX")).string();
        const int fd = ::mkostemp(&name[0], O_CLOEXEC);
        if (fd < 0) {
            m_error = errno;
            return;
        }
        m_temporary = name;
        // The finished file gets the permissions of the file it replaces, or those a new file
        // gets (mkostemp makes it private).
        mode_t mode = 0;
        struct stat old {};
        if (std::filesystem::exists(status) && ::stat(m_target.c_str(), &old) == 0) {
            mode = old.st_mode & 07777;
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ::fchmod(fd, mode);
        m_file = ::fdopen(fd, "wb+");
        if (!m_file) {
            m_error = errno;
            ::close(fd);
            return;
        }
        // A large buffer: the sections are copied in big blocks, and a write of many small
        // records through the default buffer spends its time in the kernel. The buffer is the
        // stream's own: given none, the C library keeps its default size whatever size is asked.
        m_buffer.reset(new (std::nothrow) char[kOutputBufferSize]);
        if (m_buffer && std::setvbuf(m_file, m_buffer.get(), _IOFBF, kOutputBufferSize) != 0)
            m_buffer.reset();
    }

    static constexpr std::size_t kOutputBufferSize = 256 * 1024;

    std::string m_target;
    std::string m_temporary;
    /// The buffer of m_file; it outlives the stream (the stream is closed before it goes).
    std::unique_ptr<char[]> m_buffer;
    FILE* m_file = nullptr;
    int m_error = 0;
};

using Writer = int (*)(FILE*, const char*, const ZEMODynamicArray<iges_entityHandle>&, int&);

/// Writes a file at `path` with `writer`, with the log and the messages of the write.
int writeToPath(const char* path, const ZEMODynamicArray<iges_entityHandle>& entities,
                int& written, Writer writer)
{
    written = 0;
    g_lastWriteError = 0;
    OutputFile file(path);
    if (!file.get()) {
        g_lastWriteError = file.error();
        trax_MesgMgr::PrintMesg(kMsgNotValid, path ? path : kNameNotKnown);
        return 0;
    }
    printWriteOptions();
    int answer = writer(file.get(), path, entities, written);
    if (answer == 1 && std::ferror(file.get()))
        answer = 0;
    if (answer == 1 && !file.commit())
        answer = 0;
    g_lastWriteError = file.error();
    reportTotals(written);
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

int iges_lastWriteError()
{
    return g_lastWriteError;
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
    if (!igesPath)
        return false;
    int written = 0;
    return api_iges_dump_to(igesPath, fromDE, toDE, iges_dumpFileName(igesPath, fromDE).c_str(),
                            written) != 0;
}

int api_iges_dump_to(const char* igesPath, int fromDE, int toDE, const char* outPath, int& written)
{
    written = 0;
    g_lastWriteError = 0;
    if (!igesPath || !outPath || fromDE < 1)
        return 0;

    IGES_FILE_INFO header{};
    ZEMODynamicArray<iges_entityHandle> roots;
    ZEMODynamicArray<iges_entityHandle> chosen;
    try {
        if (api_iges_read_header(ZEMOFilePath(igesPath), &header) != 1)
            return 0;
        int count = 0;
        if (api_iges_read(ZEMOFilePath(igesPath), 1, count, roots) != 1)
            return 0;
    } catch (const ZEMOAbortException&) {
        throw;
    } catch (...) {
        return 0;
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
        return -1;

    iges_getHeaderRecord() = header;
    return writeToPath(outPath, chosen, written, &iges_dumpWriteFile) == 1 ? 1 : 0;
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
