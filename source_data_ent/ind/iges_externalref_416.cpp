// External reference (416): the nested read of the referenced file with its guards, the state
// a read sets saved around it, and the writer.
#include "iges_externalref_416.h"

#include "IGES_Def.h"
#include "IGES_OptionDoc.h"
#include "IGES_System.h"
#include "ZEMOFilePath.h"
#include "iges_api_read.h"
#include "iges_entity_registry.h"
#include "iges_mask.h"
#include "iges_options.h"
#include "iges_scan.h"
#include "trax_mesg.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kMessageNotValid = 820;
/// The form of a reference to a whole file, the one layout this class reads and writes.
constexpr short kWholeFileForm = 1;

const iges_entityRegistration kRow(
    iges_entityType::of<iges_externalref_416>(iges_externalref_416::kType, "iges_externalref_416"));

/// The canonical form of `path`, "" when it names no existing file.
std::string canonicalPath(const std::string& path)
{
    if (path.empty())
        return std::string();
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(path, error);
    return error ? std::string() : real.string();
}

bool isRegularFile(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error) && !error;
}

/// The files that nested reads are reading, and how many nested reads run. One read runs at a
/// time in a process.
struct NestedReads {
    std::vector<std::string> files;
    int depth = 0;
};

NestedReads& nestedReads()
{
    static NestedReads reads;
    return reads;
}

/// The files read for the current top-level read, by canonical path, with the roots each gave.
struct FilesRead {
    bool active = false;
    int count = 0;
    std::map<std::string, ZEMODynamicArray<iges_entityHandle>> roots;
};

FilesRead& filesRead()
{
    static FilesRead files;
    return files;
}

/// Registers the referencing file (when it has a path and is not registered yet) and the
/// referenced one as being read, for the lifetime of the object.
class FilesBeingRead {
public:
    FilesBeingRead(const std::string& referencing, const std::string& referenced)
    {
        NestedReads& reads = nestedReads();
        if (!referencing.empty() &&
            std::find(reads.files.begin(), reads.files.end(), referencing) == reads.files.end()) {
            reads.files.push_back(referencing);
            ++m_pushed;
        }
        reads.files.push_back(referenced);
        ++m_pushed;
        ++reads.depth;
    }
    ~FilesBeingRead()
    {
        NestedReads& reads = nestedReads();
        reads.files.resize(reads.files.size() - static_cast<std::size_t>(m_pushed));
        --reads.depth;
    }
    FilesBeingRead(const FilesBeingRead&) = delete;
    FilesBeingRead& operator=(const FilesBeingRead&) = delete;

private:
    int m_pushed = 0;
};

/// A mask list saved with its count.
struct SavedMask {
    int count = 0;
    int* values = nullptr;
};

/// Everything a read sets in the process-wide state, saved when the object is made and put
/// back when it goes away (also when the nested read throws). The nested read starts without
/// a Start text and without the directory-entry mask of the referencing file.
class ReadStateScope {
public:
    ReadStateScope()
        : m_startText(iges_options::ir_start_section_str),
          m_copiousToMany(iges_options::ir_copious_to_many),
          m_readUnit(iges_options::ir_unit_id),
          m_eolLength(iges_options::ir_eol_char_length),
          m_totalEntities(iges_options::ir_total_entcount),
          m_lines(iges_options::ir_no_lines),
          m_linesScanned(iges_options::ir_no_lines_scanned),
          m_hidden(iges_options::n_root_entities_hidden),
          m_unsupported(iges_options::ir_unsupported_entcount),
          m_unit(IGES_Def::unit_id),
          m_status(IGES_Def::current_status),
          m_tolerance(IGES_Def::tolerance),
          m_geomTolerance(IGES_Def::geomtolerance),
          m_surfTolerance(IGES_Def::surftolerance),
          m_sendingSystem(IGES_Def::sending_system_id),
          m_sendingVersion(IGES_Def::sending_system_version),
          m_receivingSystem(IGES_Def::receiving_sysytem_id)
    {
        iges_options::ir_start_section_str = nullptr;
        api_iges_get_mask_entities(m_types.count, m_types.values);
        api_iges_get_mask_entities_with_DE(m_entries.count, m_entries.values);
        api_iges_mask_entities_with_DE(0, nullptr);
    }
    ~ReadStateScope()
    {
        delete[] iges_options::ir_start_section_str;
        iges_options::ir_start_section_str = m_startText;
        restore(m_types, &api_iges_mask_entities);
        restore(m_entries, &api_iges_mask_entities_with_DE);
        iges_options::ir_copious_to_many = m_copiousToMany;
        iges_options::ir_unit_id = m_readUnit;
        iges_options::ir_eol_char_length = m_eolLength;
        iges_options::ir_total_entcount = m_totalEntities;
        iges_options::ir_no_lines = m_lines;
        iges_options::ir_no_lines_scanned = m_linesScanned;
        iges_options::n_root_entities_hidden = m_hidden;
        iges_options::ir_unsupported_entcount = m_unsupported;
        IGES_Def::unit_id = m_unit;
        IGES_Def::current_status = m_status;
        IGES_Def::tolerance = m_tolerance;
        IGES_Def::geomtolerance = m_geomTolerance;
        IGES_Def::surftolerance = m_surfTolerance;
        IGES_Def::sending_system_id = m_sendingSystem;
        IGES_Def::sending_system_version = m_sendingVersion;
        IGES_Def::receiving_sysytem_id = m_receivingSystem;
    }
    ReadStateScope(const ReadStateScope&) = delete;
    ReadStateScope& operator=(const ReadStateScope&) = delete;

private:
    static void restore(SavedMask& mask, int (*set)(int, const int*))
    {
        // A count of 1 or more comes with its list; a count below 1 is set as it was.
        if (mask.count >= 1 && !mask.values)
            mask.count = 0;
        set(mask.count, mask.values);
        delete[] mask.values;
        mask.values = nullptr;
    }

    char* m_startText;
    SavedMask m_types;
    SavedMask m_entries;
    int m_copiousToMany;
    int m_readUnit;
    int m_eolLength;
    int m_totalEntities;
    long m_lines;
    long m_linesScanned;
    long m_hidden;
    int m_unsupported;
    IGES_Def::IGES_UNIT m_unit;
    IGES_Def::STATUS m_status;
    double m_tolerance;
    double m_geomTolerance;
    double m_surfTolerance;
    IGES_Def::SENDING_SYSTEM m_sendingSystem;
    double m_sendingVersion;
    IGES_Def::RECEIVING_SYSTEM m_receivingSystem;
};

/// Reads the roots of the file at `path` into `entities` for the reference of entry DE read
/// from the file at `referencing` (may be empty); answers the roots read, 0 when the file is
/// refused.
int readNested(const std::string& path, const std::string& referencing, int DE,
               ZEMODynamicArray<iges_entityHandle>& entities)
{
    if (!isRegularFile(path)) {
        trax_MesgMgr::PrintMesg(kMessageNotValid, path.c_str());
        return 0;
    }
    const std::string real = canonicalPath(path);
    const std::string current = canonicalPath(referencing);
    NestedReads& reads = nestedReads();
    if (real.empty() || real == current ||
        std::find(reads.files.begin(), reads.files.end(), real) != reads.files.end()) {
        IGES_System::getSink() << "External Reference (DE: " << DE
                               << ") names a file that is being read: " << path
                               << ". Not read." << ZEMOStreamFormatter::endl;
        return 0;
    }
    if (reads.depth >= iges_externalref_416::kMaxNestedReads) {
        IGES_System::getSink() << "External Reference (DE: " << DE << ") lies deeper than "
                               << iges_externalref_416::kMaxNestedReads
                               << " referenced files: " << path << ". Not read."
                               << ZEMOStreamFormatter::endl;
        return 0;
    }
    FilesRead& done = filesRead();
    if (done.active) {
        // A file read before for this read gives what it gave, and is not read again.
        const auto found = done.roots.find(real);
        if (found != done.roots.end()) {
            for (int i = 0; i < found->second.Count(); ++i)
                entities.Add(found->second[i]);
            return found->second.Count();
        }
        if (done.count >= iges_externalref_416::kMaxFilesPerRead) {
            IGES_System::getSink() << "External Reference (DE: " << DE << ") would read more than "
                                   << iges_externalref_416::kMaxFilesPerRead
                                   << " referenced files for one read: " << path << ". Not read."
                                   << ZEMOStreamFormatter::endl;
            return 0;
        }
        ++done.count;
    }
    ZEMODynamicArray<iges_entityHandle> read;
    {
        FilesBeingRead registered(current, real);
        ReadStateScope state;
        int roots = 0;
        api_iges_read(ZEMOFilePath(path), 1, roots, read);
    }
    for (int i = 0; i < read.Count(); ++i)
        entities.Add(read[i]);
    if (done.active)
        done.roots[real] = read;
    return read.Count();
}

} // namespace

bool iges_fileNameMatches(const char* name, const char* path)
{
    if (!name)
        return true;
    if (!path)
        return false;
    if (std::strcmp(name, path) == 0)
        return true;
    const char* separator = std::strrchr(path, '\\');
    if (!separator)
        separator = std::strrchr(path, '/');
    return separator && std::strcmp(name, separator + 1) == 0;
}

// ---- Reads of referenced files -----------------------------------------------------------------

void iges_externalref_416::beginTopLevelRead()
{
    filesRead() = FilesRead();
    filesRead().active = true;
}

void iges_externalref_416::endTopLevelRead()
{
    filesRead() = FilesRead();
}

// ---- Construction ----------------------------------------------------------------------------

iges_externalref_416::iges_externalref_416() = default;

iges_externalref_416::iges_externalref_416(int DE, iges_scan& scan) : iges_entity(DE, scan)
{
    std::string name;
    // The reference's own transformation and colour pointers are not followed.
    const bool read = iges_base_entity::readRecord(scan, [&name](iges_ParamReader& reader) {
        reader.getString(1, name);
        return true;
    });
    setValidity(false);
    if (!read)
        return;
    // The name stays as read, so that a reference written back still names its file.
    m_fileName = Hb_String(name, IGES_OptionDoc::getReadStringsAreLocale());
    const char* path = scan.get_filename();
    if (iges_fileNameMatches(m_fileName.c_str(), path))
        return;
    setValidity(resolve(m_fileName.str(), path) >= 1);
}

iges_externalref_416::iges_externalref_416(const iges_externalref_416& other)
    : iges_entity(other), m_fileName(other.m_fileName), m_entities(other.m_entities)
{
}

iges_externalref_416::~iges_externalref_416() = default;

int iges_externalref_416::resolve(const std::string& name, const char* referencingPath)
{
    const std::string referencing = referencingPath ? referencingPath : "";
    const ZEMOFilePath given(name);
    int roots = readNested(given.str(), referencing, DE_line(), m_entities);
    if (roots > 0 || referencing.empty())
        return roots;
    // The name's last component beside the referencing file; not the same file again.
    const ZEMOFilePath beside = ZEMOFilePath(referencing).GetDirectory() + given.GetName();
    const std::string first = canonicalPath(given.str());
    if (!first.empty() && first == canonicalPath(beside.str()))
        return roots;
    return readNested(beside.str(), referencing, DE_line(), m_entities);
}

// ---- Accessors -------------------------------------------------------------------------------

void iges_externalref_416::setFileName(const char* name)
{
    m_fileName = Hb_String(name ? name : "");
}

iges_entityHandle iges_externalref_416::getEntity(int i) const
{
    if (i < 0 || i >= m_entities.Count())
        return iges_entityHandle();
    return m_entities[i];
}

// ---- Writing ---------------------------------------------------------------------------------

int iges_externalref_416::write_to_iges_file(FILE* de, FILE* pd)
{
    return iges_base_entity::writeEntity(
        de, pd, kType,
        [this] {
            // The transformation and colour definition are not written: pointers kept from the
            // file read must not reach the new one.
            set_xformPtr(0);
            set_colorEntityPtr(0);
            set_form(kWholeFileForm);
        },
        [this](char*& cursor) {
            iges_paramPrintf(cursor, ",*%dH%s", m_fileName.length(), m_fileName.c_str());
        });
}
