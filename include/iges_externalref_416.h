// External reference entity, type 416, form 1: a reference to a whole other IGES file. The
// entity factory builds only form 1.
//
// Parameters (index, name, type, meaning):
//   1   FN   string   name of the referenced file; "Unknown" when absent or not a Hollerith
//                     string
//
// Reading resolves the reference: the file it names is read completely by a nested read
// (api_iges_read) and its root entities become the reference's entity list; a subfigure
// definition that lists the reference takes them in its place. The file is looked for under
// the name as given (relative names from the current folder of the process), and, when that
// gives no root, under the name's last component in the folder of the file being read. The
// reference is valid when the file read gave at least one root. The reference's own
// transformation and colour pointers are not followed.
//
// Guards of the nested read:
//   - a name that is the file being read itself (iges_fileNameMatches) makes the reference
//     invalid without any read;
//   - a file that is being read already, by this read or by a read that contains it (file A
//     naming B which names A), is not read again: the canonical paths of the files being read
//     are kept while nested reads run;
//   - at most kMaxNestedReads nested reads run inside one another;
//   - within one top-level read (beginTopLevelRead to endTopLevelRead, which the read driver
//     calls) each referenced file is read once: a file named again, by the same reference
//     file or any other at any level, gives the roots its first read gave, shared; and at most
//     kMaxFilesPerRead files are read in all (a reference beyond that is refused with a line
//     on the engine's log sink);
//   - only regular files are opened (a folder, a pipe or a device is refused with message
//     820), so that a read never blocks;
//   - the nested read works on the same process-wide state as the read that contains it, and
//     everything a read sets is saved before it and restored after it: the Start-section
//     text, the entity masks (the directory-entry mask names entries of the referencing file,
//     so it is lifted for the nested read; the type mask stays in force), the read options a
//     read changes (ir_copious_to_many, ir_unit_id), the end-of-line length, the
//     sending-system ids, the status, the unit id and the tolerances of IGES_Def, and the read
//     totals (entry, line, hidden and unsupported counts).
//
// Written as "416" and the file name (a reference read from a file keeps the name it was read
// with), in the shared parameter buffer like every other entity, with form 1; the entity list,
// the transformation and the colour definition are not written.
#pragma once

#include "Hb_String.h"
#include "ZEMODynamicArray.h"
#include "iges_entity.h"

#include <string>

class iges_externalref_416;

/// Handle on an external reference.
class iges_externalref_416Handle : public iges_handle<iges_externalref_416> {
public:
    using iges_handle::iges_handle;
};

/// The external reference entity (type 416, form 1).
class iges_externalref_416 : public iges_entity {
public:
    /// The IGES type number.
    static constexpr int kType = 416;
    /// Most nested reads of referenced files that run inside one another.
    static constexpr int kMaxNestedReads = 8;
    /// Most referenced files read for one top-level read.
    static constexpr int kMaxFilesPerRead = 256;

    /// A top-level read starts: no referenced file has been read for it yet.
    static void beginTopLevelRead();
    /// The top-level read ends: the roots kept for files read are let go.
    static void endTopLevelRead();

    /// Empty file name, no entities; not valid.
    iges_externalref_416();
    /// Reads the reference of entry DE and the file it names (see above).
    iges_externalref_416(int DE, iges_scan& scan);
    /// Copies the directory entry, the flags, the file name and the entity list (the same
    /// entities).
    iges_externalref_416(const iges_externalref_416& other);
    ~iges_externalref_416() override;

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// Writes "416" and the file name. 0 for an invalid reference or without a write under
    /// way; 1 when written now or before.
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// The characters of the file name.
    const char* getFilename() const { return m_fileName.c_str(); }
    /// Replaces the file name; null gives the empty name.
    void setFileName(const char* name);
    /// Entity i of the list, counted from 0; an empty handle outside 0 to count - 1.
    iges_entityHandle getEntity(int i) const;
    /// A copy of the entity list (handles to the same entities).
    ZEMODynamicArray<iges_entityHandle> getEntitylist() const { return m_entities; }

private:
    /// Reads the file the reference names into the entity list; answers the roots read.
    int resolve(const std::string& name, const char* referencingPath);

    Hb_String m_fileName;
    ZEMODynamicArray<iges_entityHandle> m_entities;
};

/// True when `name` names the file at `path`: true for a null name, false for a null path,
/// true when both are equal, otherwise whether the part of `path` after its last backslash
/// (or, without one, its last slash) equals `name`; false when `path` has neither.
bool iges_fileNameMatches(const char* name, const char* path);
