// The plain write interface: header texts and Start text of the files written, writing an
// array of entities to a file, dumping entities of an existing file into a file of their own,
// and clearing what a translation leaves behind. The entity masks that later reads apply are
// in iges_mask.h.
//
// The functions answer 1 for success and 0 for failure unless stated otherwise. A file the
// library opens from a path is closed before the call returns, and removed again when the
// write fails (an output without any entity included); a stream given by the caller is never
// closed or removed.
#pragma once

#include "ZEMODynamicArray.h"
#include "ZEMOFilePath.h"
#include "iges_entityHandle.h"
#include "iges_file_info.h"
#include "iges_mask.h"

#include <cstdio>
#include <string>

// ---- Header texts ----------------------------------------------------------------------------

/// Longest header text kept by the api_iges_define_ functions; a longer text keeps its first
/// 128 characters.
constexpr int IGES_HEADER_TEXT_MAX = 128;

/// Copies `author` into the header record's author (Global parameter 21); null changes
/// nothing. Answers 1.
int api_iges_define_author(const char* author);
/// The same for the organisation (Global parameter 22).
int api_iges_define_orgn(const char* organisation);
/// The same for the sending system's product id (Global parameter 3).
int api_iges_define_sentsysid(const char* productId);
/// The same for the receiving system's product id (Global parameter 12).
int api_iges_define_recvsysid(const char* productId);
/// The four texts at once, each as above. Answers 1.
int api_iges_define_header(const char* author, const char* organisation, const char* sendingId,
                           const char* receivingId);
/// The four texts, and the line-weight gradations and width of the maximum line weight
/// (Global parameters 16 and 17), which are set whatever their values. Answers 1.
int api_iges_define_header(const char* author, const char* organisation, const char* sendingId,
                           const char* receivingId, int lineWeightGradations, double maxLineWidth);
/// Copies the whole record into the header record; every text field is terminated within
/// its field. Answers 1.
int api_iges_define_header(IGES_FILE_INFO record);
/// Hands out pointers to the four texts inside the header record (not copies). Answers 1.
int api_iges_get_header_new(char*& author, char*& organisation, char*& sendingId,
                            char*& receivingId);

// ---- Start section ---------------------------------------------------------------------------

/// Defines the Start text of the files written later: a copy of `text`, or the default text
/// "ORMA data in IGES format" for null. Answers 0.
int api_define_iges_start_section(const char* text);
/// Stores a pointer to the defined Start text (the library's copy, not a new one) in *text;
/// leaves *text unchanged when none is defined. Answers 0.
int api_get_iges_start_section(char** text);
/// The Start text of the last file read (iges_options::ir_start_section_str), null when none
/// was read; the option store owns it.
const char* api_get_iges_start_section();

// ---- Writing and dumping ---------------------------------------------------------------------

/// Writes `entities` to a new file at `path` ("wb+"): the write-option log (message 893
/// lines), the file (iges_writeFile), message 876 with `written` and message 899. Answers what
/// the file writer answers; a path that cannot be opened gives message 820 and 0. A file that
/// was not finished (no entity written, a failed write, an abort) is removed. The last
/// argument is not used.
int api_iges_write(const ZEMOFilePath& path, const ZEMODynamicArray<iges_entityHandle>& entities,
                   int& written, int);
/// The same on a stream the caller opened and keeps: `name` (may be null) names the file in
/// the Global section. The stream is neither closed nor removed, also when the write fails.
/// A null stream gives message 820 with "\"Name not known\"" and 0.
int api_iges_write(FILE* out, const char* name, const ZEMODynamicArray<iges_entityHandle>& entities,
                   int& written, int);
/// Writes `entities` to a new file at `path` with the dump writer (iges_dumpWriteFile), with the
/// log and messages of api_iges_write. The last argument is not used.
int api_iges_dump_entity(const char* path, const ZEMODynamicArray<iges_entityHandle>& entities,
                         int& written, int);
/// Rewrites chosen root entities of the IGES file `igesPath`, with everything they reference,
/// into the file named by iges_dumpFileName(igesPath, fromDE). With fromDE <= toDE and toDE
/// not 0 every root whose DE number lies between the two is chosen, otherwise the first root
/// whose DE number is fromDE. The new file repeats the read file's Start text (unless a
/// client defined one) and Global section.
///
/// Answers true when the file was written, and also when no root was chosen (no file is
/// written). Answers false for a null path, a fromDE below 1, a file that cannot be read, an
/// output that cannot be opened (message 820) and a write that fails. A host abort is passed
/// on.
bool api_iges_dump(const char* igesPath, int fromDE, int toDE);
/// The name of the file api_iges_dump writes: igesPath without the extension of its last
/// component (when it has one), then "_DE", fromDE and ".igs"; "part.igs" gives
/// "part_DE5.igs" for fromDE 5.
std::string iges_dumpFileName(const char* igesPath, int fromDE);

// ---- Clearing --------------------------------------------------------------------------------

/// Releases both entity masks and the Start text read from the last file, and sets the
/// translation counters to 0 (see api_refresh_log_data). The defined Start text and the
/// header record stay. Answers 1.
int api_iges_close();
/// Sets to 0 the counters n_entities_processed, n_root_entities_hidden,
/// n_root_entities_nongeom, ir_total_entcount, ir_no_lines, ir_no_lines_scanned, iw_nface,
/// iw_cface, iw_nmsbo, iw_cmsbo, iw_ncurve, iw_ccurve, iw_npt and iw_cpt of iges_options.
/// Answers 1.
int api_refresh_log_data();
/// Answers 1 and does nothing else.
int api_iges_initialize();

// ---- User data -------------------------------------------------------------------------------

/// One machine word of user data, an int or a pointer, kept by the host binding for assembly
/// components.
class ZEMOIgesUserData {
public:
    /// The value is the int 0 (the whole word is cleared).
    ZEMOIgesUserData() { m_value.pointer = nullptr; }
    ZEMOIgesUserData(const ZEMOIgesUserData& other) = default;
    /// Copies the whole word.
    ZEMOIgesUserData& operator=(const ZEMOIgesUserData& other) = default;
    ~ZEMOIgesUserData() = default;

    void SetValue(int value)
    {
        m_value.pointer = nullptr;
        m_value.integer = value;
    }
    void SetValue(void* value) { m_value.pointer = value; }
    void GetValue(int& value) const { value = m_value.integer; }
    void GetValue(void*& value) const { value = m_value.pointer; }

private:
    union Word {
        int integer;
        void* pointer;
    } m_value;
};
