// One scan of one IGES file.
//
// iges_scan checks that a file is in the fixed 80-column ASCII form, finds the number of
// end-of-line bytes after each line, counts the lines of the Start, Global, Directory Entry and
// Parameter Data sections, keeps the Start text, takes the delimiters and the header from the
// Global section, and builds the directory-entry table (type and processed flag of every
// entry) with the per-type counts of the scan summary. During a read it also carries the entity
// cache that the entity factories fill, one slot per directory entry.
//
// Layout of a file as read: lines of exactly 80 columns, each followed by the same number e
// (0 to 4) of end-of-line bytes, so line k (from 0) starts at byte (80 + e) * k. Column 73
// holds the section letter (S, G, D, P, T in that order), columns 74-80 the sequence number
// within the section. Every position is computed from this; nothing is searched but the
// Terminate line.
//
// Section letters are checked in the order S, G, D, P, T (message 821 for a line out of
// order): a line that jumps past the next section is reported once and the walk goes on in
// that section; a line carrying the letter of an earlier section is reported and counted for
// its letter.
//
// Damaged files: every read at a computed position is checked. A read that gets fewer bytes
// than the layout promises gives message 826 and a failed answer. Terminate counts are
// trusted only when they agree with the file (the D and P sections begin and end where the
// counts put them and the Terminate line follows them); otherwise every line is walked and
// the walked counts are used (message 855 for each count that differs). A Directory Entry
// section with an odd number of lines keeps its last, half entry in the table (its type and
// status come from its one line) and reports message 824 for the missing second line.
//
// Types outside the per-type table (neither 0 nor 100 to 598) are entered in the
// directory-entry table like any other entry. The scan summary gives each such type a record
// of its own ("Unknown IGES Entity", not supported), counted like the types 100 to 598, after
// the records of the table (type 0, then 100 to 598), in ascending type order.
#pragma once

#include "ZEMOReferenceCount.h"
#include "iges_scan_info.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct IGES_FILE_INFO;
class iges_entity;
struct iges_recordMemo;

/// One element of the directory-entry table: the entry's type and whether an entity was read
/// from it.
struct iges_de_entry {
    int m_type = 0;
    /// 0 not yet read, 1 read into an entity.
    int m_processed = 0;
};

/// One slot of the entity cache: the DE number of the entity it holds (0 when empty) and the
/// entity. A curve read ahead (iges_curveReadAhead) waits in its slot for its first reader,
/// unseen by every other lookup of the cache.
struct iges_entity_slot {
    int m_de = 0;
    bool m_readAhead = false;
    ZEMOTypedHandle<iges_entity> m_entity;
};

/// Counts of one entity type: entries, and among them the hidden, root and masked ones.
struct iges_type_count {
    int m_count = 0;
    int m_hidden = 0;
    int m_roots = 0;
    int m_masked = 0;
};

class iges_scan;

/// Reference-counted handle on a scanner.
class iges_scanHandle : public ZEMOTypedHandle<iges_scan> {
public:
    using ZEMOTypedHandle::ZEMOTypedHandle;
};

/// One scan of one IGES file opened for reading in byte mode. The stream belongs to the caller
/// and is never closed here.
class iges_scan : public ZEMOReferenceCount {
public:
    /// A scanner over `file`: all counts 0, delimiters "," and ";", no name, no tables.
    explicit iges_scan(FILE* file);
    /// The same without a stream.
    iges_scan();
    /// Copies what operator= copies; the copy has no name and no tables of its own.
    iges_scan(const iges_scan& other);
    /// Copies the stream, the end-of-line length, both delimiters, the file and section line
    /// counts, the number of entries and the per-type counts; not the name and not the
    /// directory-entry and entity tables.
    iges_scan& operator=(const iges_scan& other);
    /// Releases the name and whatever the two tables still hold.
    ~iges_scan() override;

    const char* GetName() const override { return "iges_scan"; }

    /// The bytes of the file from `offset` on, from an image of the whole file that the first
    /// call reads from the stream and that every copy of this scanner shares; `available`
    /// receives how many bytes follow `offset`. Null (and 0) when `offset` lies outside the
    /// file or no image could be made; the caller then reads the stream itself.
    const char* file_image(std::int64_t offset, std::size_t& available) const;

    // ---- Stream, name and counts -----------------------------------------------------------

    /// Sets the stream; a null stream is reported as an assertion failure and changes nothing.
    void set_filename(FILE* file);
    /// Keeps a copy of the file name; a null name is reported as an assertion failure and
    /// changes nothing.
    void set_filename(const char* name);
    /// The file name, null until set.
    const char* get_filename() const;
    FILE* iges_file_ptr() const { return m_file; }
    /// End-of-line bytes after each line, 0 to 4.
    int eol_char_len() const { return m_eolLength; }
    char param_delimitor() const { return m_paramDelimiter; }
    char record_delimitor() const { return m_recordDelimiter; }
    /// Lines of the file: the number of lines walked (the Terminate line included) when the
    /// sections were counted by walking every line, else 1 + S + G + D + P once scan_file ran.
    int file_line_count() const { return m_fileLineCount; }
    /// Lines of section 0 (S), 1 (G), 2 (D) or 3 (P); 0 for any other section number.
    int section_line_count(int section) const;
    /// Number of directory entries: (D + 1) / 2.
    int get_no_of_entities() const { return m_entityCount; }
    /// True when the stream is set, the end-of-line length is not 0, neither delimiter is a
    /// blank, there are entries and no section line count is 0.
    bool isValid() const;

    // ---- Scanning --------------------------------------------------------------------------

    /// The whole scan: file check, header, directory-entry pass. Answers 1 when the scan
    /// produced a summary, 6 for a binary file, 7 for a compressed file, 0 otherwise. `info`
    /// receives the summary list, `roots` grows by the number of independent entries, and
    /// `header` (when not null) receives the Global section.
    int check_and_scan_file(iges_scan_infoHandle& info, int& roots, IGES_FILE_INFO* header);
    /// The form check, the end-of-line length and the section line counts: 1, 6 (binary),
    /// 7 (compressed) or 0.
    int file_check();
    /// Delimiters, Start text and Global section into `header` (defaults for every empty
    /// parameter): 1, or 0 when no record delimiter is found, a read fails or the client
    /// aborted (the record is then untouched).
    int read_header(IGES_FILE_INFO& header);
    /// The directory-entry pass: builds the directory-entry table and the per-type counts and
    /// answers the summary list, empty when there is no entry, a type field holds no number,
    /// a read fails or the client aborted. `roots` grows by the entries whose status digit 4
    /// is 0.
    iges_scan_infoHandle scan_file(int& roots);
    /// Makes `out` the columns 1-72 of lines `first` to first + count - 1 (counted from 1) of
    /// `section`, concatenated. `out` must have room for 72 * count + 1 characters. Answers 1,
    /// or 0 with message 824 when a line lies outside the section (or 826 when a read fails),
    /// `out` then holding the lines read before.
    int ir_get_lines(int section, int first, int count, char* out);

    // ---- Directory-entry table -------------------------------------------------------------

    /// True while the directory-entry table exists (from scan_file to its release).
    bool has_de_table() const { return !m_deTable.empty(); }
    /// Type of entry `index` (DE number 2 * index + 1); 0 outside the table.
    int get_entity_type(int index) const;
    /// Processed flag of entry `index`; 0 outside the table.
    int is_processed(int index) const;
    /// True when the status of entry `index` says independent (subordinate switch 0), as the
    /// directory-entry pass read it; false outside the table.
    bool is_independent(int index) const;
    /// Sets the processed flag of entry `index`; nothing outside the table.
    void set_processed(int index, int processed = 1);
    /// Releases the directory-entry table.
    void release_de_table();

    // ---- Entity cache ----------------------------------------------------------------------

    /// Creates the entity cache with one empty slot per directory entry (an existing cache is
    /// released first).
    void create_entity_table();
    /// True while the entity cache exists.
    bool has_entity_table() const { return !m_slotTable.empty(); }
    /// Slot `index` of the entity cache (for DE number 2 * index + 1); null outside it.
    iges_entity_slot* entity_slot(int index);
    /// Releases the entity cache and with it the entities that nothing else holds.
    void release_entity_table();

    /// The memo of records that readers of this scanner share (see iges_recordMemoScope);
    /// null when there is none.
    iges_recordMemo* record_memo() const { return m_recordMemo; }
    void set_record_memo(iges_recordMemo* memo) { m_recordMemo = memo; }

    /// Counts of `type` in the last directory-entry pass (all 0 for a type never met).
    iges_type_count type_count(int type) const;

private:
    int determine_eol_char_length();
    int get_num_lines_from_terminate_section();
    int scan_sections();
    int walk_lines(bool wholeFile, bool& terminateFound);
    bool terminate_counts_fit(std::int64_t terminateOffset) const;
    int set_delimitors(std::string& globalText);
    iges_scan_infoHandle make_scan_list() const;
    bool ismasked(int type, int index) const;
    static bool isRoot(const char* status);
    static bool ishidden(const char* status);
    void init_iges_ent_count();
    void increment_id_count(int type);
    void add_ent_trait(int type, bool hidden, bool root, int masked);
    void fillIgesEntList(int type, int index, bool independent);
    void print_read_options() const;
    static int table_record(int type);
    iges_type_count* type_record(int type);

    // Global-section helpers (positions in `text`, std::string_view::npos for none).
    std::string_view ir_get_GLOB_parameter(int n, std::string_view text) const;
    std::size_t next_glob_arg(std::string_view text, std::size_t p) const;
    std::size_t ignoreDelimitors(std::string_view text) const;
    std::size_t glob_arg_end(std::string_view text, std::size_t p) const;

    // Byte access at computed positions.
    std::int64_t line_offset(std::int64_t line) const;
    std::size_t read_at(std::int64_t offset, char* buffer, std::size_t length) const;
    bool read_exact(std::int64_t offset, char* buffer, std::size_t length) const;
    char section_letter_at(std::int64_t line) const;
    std::int64_t file_size() const;

    FILE* m_file = nullptr;
    std::string m_fileName;
    bool m_hasFileName = false;
    int m_eolLength = 0;
    char m_paramDelimiter = ',';
    char m_recordDelimiter = ';';
    int m_fileLineCount = 0;
    std::array<int, 4> m_sectionLines{};
    int m_entityCount = 0;
    std::int64_t m_fileSize = -1;

    // Record 0: type 0; record r (1 to 499): type 99 + r.
    std::array<iges_type_count, 500> m_typeCounts{};
    // Types outside the table, by type.
    std::map<int, iges_type_count> m_otherTypeCounts;

    // The image of the whole file, shared with copies; made on first use: the file mapped
    // into memory where the stream has a descriptor that can be mapped, else its bytes read.
    struct FileImage {
        FileImage() = default;
        FileImage(const FileImage&) = delete;
        FileImage& operator=(const FileImage&) = delete;
        ~FileImage();
        bool tried = false;
        const char* data = nullptr;
        std::size_t size = 0;
        void* mapped = nullptr;
        std::string bytes;
    };
    std::shared_ptr<FileImage> m_image = std::make_shared<FileImage>();

    std::vector<iges_de_entry> m_deTable;
    /// Beside the table: 1 for an entry whose status says independent.
    std::vector<unsigned char> m_independent;
    iges_recordMemo* m_recordMemo = nullptr;
    std::vector<iges_entity_slot> m_slotTable;
};
