// Process-wide store of the translator's read options (ir_), write options (iw_) and the
// counters that reads and writes leave behind.
//
// Every member is static and lives for the life of the process. The option document of the
// host binding copies the host's options into the store before a read or a write; the
// scanner, the read driver, the entity classes and the writer consult it through the static
// accessors. A small text file, "iges_opt.opt", saves and restores twenty of the options.
#pragma once

#include <cstdio>

/// The option store: static members only, each reached through a static get and set accessor.
class iges_options {
public:
    /// Length of the fixed processor-name fields, terminator included (31 characters kept).
    static constexpr int kProcessorNameSize = 32;

    iges_options() = delete;

    // ---- Read options ------------------------------------------------------------------

    /// Read trimmed and bounded surfaces (144, 143). Load 1, reset 1.
    static int ir_read_TrimSurf;
    /// Read manifold solid B-rep objects (186). Load 1, reset 1.
    static int ir_read_MSBO;
    /// Read surfaces that nothing references. Load 1, reset 1.
    static int ir_read_FreeSurf;
    /// Read curves that nothing references (together with ir_read_Wires). Load 1, reset 1.
    static int ir_read_FreeCrv;
    /// Read free curves as wires. Load 1, reset 1.
    static int ir_read_Wires;
    /// Read blanked entities. Load 1, reset 1.
    static int ir_read_HiddenEnt;
    /// Read associativity groups (402) and logically dependent entities. Load 1, reset 1.
    static int ir_read_GroupEnt;
    /// Read subfigure instances (408, 412, 414). Load 1, reset 1.
    static int ir_read_Subfig;
    /// Read points (116) that nothing references. Load 0, reset 0.
    static int ir_read_FreePoint;
    /// Read annotation (dimension) entities. Load 0.
    static int ir_read_Dimension;
    /// Read free text. Load 0.
    static int ir_read_FreeText;
    /// Treat groups (402) as subfigures, that is as assemblies. Load 0, reset 0.
    static int ir_treat_GroupEntAsSubfig;
    /// Turn copious data (106) into composite curves. Load 0, reset 0.
    static int ir_copious_to_many;
    /// With ir_copious_to_many, build the composite from straight lines. Load 0, reset 0.
    static int ir_copious_to_str;
    /// Preference between the 3D and the parameter-space curves of a curve on a surface.
    /// Load 0, reset 0.
    static int ir_TrimCrv_Pref;
    /// The entity masks name what is read (1) or what is skipped (0). Load 0, reset 0.
    static int ir_mask_inclusive;
    /// Scale read geometry to millimetres. Load 0, reset 1.
    static int ir_scale_to_mm;
    /// Transfer display attributes when reading. Load 0.
    static int ir_attrib_transfer;
    /// The file comes from AutoCAD: cone semi-angles are in degrees. Load 0.
    static int ir_read_for_AutoCAD;
    /// Healing switch. Load 1; nothing sets it.
    static int ir_heal;
    /// User scale factor for reading. Load 1.0.
    static double ir_user_scale;
    /// Units flag of the file being read. Load 2.
    static int ir_unit_id;
    /// Bound given to unbounded planes. Load 0.0.
    static double ir_read_UnboundPlnBnd;
    /// Name of the sending processor flavour, at most 31 characters. Load empty.
    static char ir_processor[kProcessorNameSize];
    /// The strings of the file read are in the local code page. Load false.
    static bool ir_strings_are_locale;
    /// The Start-section text of the last file read, allocated with new[]; null when none.
    /// Released (and set to null) by reset_all_options.
    static char* ir_start_section_str;

    // ---- Write options -----------------------------------------------------------------

    /// End-of-line characters per written line. Load 2, reset 2.
    static int iw_EndLineChar_Len;
    /// Trim-curve preference for writing. Load 3, reset 3.
    static int iw_TrimCrv_Pref;
    /// Write trimmed surfaces as B-splines. Load 0, reset 0.
    static int iw_TrimSurf_as_NURBs;
    /// Write wires as copious data (106). Load 0, reset 0.
    static int iw_wire_as_copious;
    /// Write with the AutoCAD flavour. Load 0, reset 0.
    static int iw_write_for_AutoCAD;
    /// Follow the JAMA-IS subset. Load 0, reset 0.
    static int iw_write_for_JAMA;
    /// Write with the SolidWorks flavour. Load 0, reset 0.
    static int iw_write_for_SolidWorks;
    /// Write solids. Load 1, reset 1.
    static int iw_write_MSBOs;
    /// Write-Global-section switch. Load 0, reset 0.
    static int iw_write_GlobalSection;
    /// Write free points. Load 0, reset 0.
    static int iw_write_FreePoint;
    /// Write solids as sheets of faces. Load 1.
    static int iw_Solid_as_Faces;
    /// Write solids as manifold solid B-rep objects (186). Load 0.
    static int iw_Solid_as_Solid;
    /// Write solids as wires. Load 0.
    static int iw_Solid_as_Wires;
    /// Write sheets as trimmed surfaces (144). Load 1.
    static int iw_Sheet_as_144;
    /// Write sheets as bounded surfaces (143). Load 0.
    static int iw_Sheet_as_143;
    /// Write surfaces as B-spline surfaces. Load 0.
    static int iw_Surf_as_NURBs;
    /// Write curves as B-spline curves. Load 0.
    static int iw_Curve_as_NURBs;
    /// Write the surfaces of solids in parametric form. Load 1.
    static int iw_MSBO_param;
    /// Transfer display attributes when writing. Load 0.
    static int iw_attrib_transfer;
    /// Units flag of the written file; 0 means unspecified (written as 2). Load 0.
    static int iw_write_unit;
    /// Write tolerance in millimetres. Load 0.001.
    static double iw_tol_in_mm;
    /// Name of the writing processor, at most 31 characters. Load empty.
    static char iw_processor[kProcessorNameSize];
    /// Strings to write are in the local code page. Load false.
    static bool iw_strings_are_locale;
    /// Folder for the writer's temporary files, allocated with new[]; null when unset.
    static char* temp_path_name;

    // ---- Counters ----------------------------------------------------------------------

    /// Entities of the last file read, or entities written at top level by the last write.
    static int ir_total_entcount;
    /// One more for every directory entry read or written.
    static long n_entities_processed;
    /// Hidden root entities met by the read driver.
    static long n_root_entities_hidden;
    /// Non-geometric root entities.
    static long n_root_entities_nongeom;
    /// Entity types of the last scan that are not supported.
    static int ir_unsupported_entcount;
    /// Lines of the file read.
    static long ir_no_lines;
    /// Lines walked by the scanner.
    static long ir_no_lines_scanned;
    /// End-of-line length detected in the file read.
    static int ir_eol_char_length;
    /// Sheets the write-side creators attempted and completed.
    static int iw_nface;
    static int iw_cface;
    /// Solids attempted and completed.
    static int iw_nmsbo;
    static int iw_cmsbo;
    /// Free curves attempted and completed.
    static int iw_ncurve;
    static int iw_ccurve;
    /// Free points attempted and completed.
    static int iw_npt;
    static int iw_cpt;

    // ---- Read option accessors ---------------------------------------------------------

    static int get_ir_read_TrimSurf() { return ir_read_TrimSurf; }
    static void set_ir_read_TrimSurf(int value) { ir_read_TrimSurf = value; }
    static int get_ir_read_MSBO() { return ir_read_MSBO; }
    static void set_ir_read_MSBO(int value) { ir_read_MSBO = value; }
    static int get_ir_read_FreeSurf() { return ir_read_FreeSurf; }
    static void set_ir_read_FreeSurf(int value) { ir_read_FreeSurf = value; }
    static int get_ir_read_FreeCrv() { return ir_read_FreeCrv; }
    static void set_ir_read_FreeCrv(int value) { ir_read_FreeCrv = value; }
    static int get_ir_read_Wires() { return ir_read_Wires; }
    static void set_ir_read_Wires(int value) { ir_read_Wires = value; }
    static int get_ir_read_HiddenEnt() { return ir_read_HiddenEnt; }
    static void set_ir_read_HiddenEnt(int value) { ir_read_HiddenEnt = value; }
    static int get_ir_read_GroupEnt() { return ir_read_GroupEnt; }
    static void set_ir_read_GroupEnt(int value) { ir_read_GroupEnt = value; }
    static int get_ir_read_Subfig() { return ir_read_Subfig; }
    static void set_ir_read_Subfig(int value) { ir_read_Subfig = value; }
    static int get_ir_read_FreePoint() { return ir_read_FreePoint; }
    static void set_ir_read_FreePoint(int value) { ir_read_FreePoint = value; }
    static int get_ir_read_Dimension() { return ir_read_Dimension; }
    static void set_ir_read_Dimension(int value) { ir_read_Dimension = value; }
    static int get_ir_read_FreeText() { return ir_read_FreeText; }
    static void set_ir_read_FreeText(int value) { ir_read_FreeText = value; }
    static int get_ir_treat_GroupEntAsSubfig() { return ir_treat_GroupEntAsSubfig; }
    static void set_ir_treat_GroupEntAsSubfig(int value) { ir_treat_GroupEntAsSubfig = value; }
    static int get_ir_copious_to_many() { return ir_copious_to_many; }
    static void set_ir_copious_to_many(int value) { ir_copious_to_many = value; }
    static int get_ir_copious_to_str() { return ir_copious_to_str; }
    static void set_ir_copious_to_str(int value) { ir_copious_to_str = value; }
    /// Accessors of ir_TrimCrv_Pref.
    static int get_ir_Trimcrv_preference() { return ir_TrimCrv_Pref; }
    static void set_ir_Trimcrv_preference(int value) { ir_TrimCrv_Pref = value; }
    static int get_ir_mask_inclusive() { return ir_mask_inclusive; }
    static void set_ir_mask_inclusive(int value) { ir_mask_inclusive = value; }
    static int get_ir_scale_to_mm() { return ir_scale_to_mm; }
    static void set_ir_scale_to_mm(int value) { ir_scale_to_mm = value; }
    static int get_ir_attrib_transfer() { return ir_attrib_transfer; }
    static void set_ir_attrib_transfer(int value) { ir_attrib_transfer = value; }
    static int get_ir_read_for_AutoCAD() { return ir_read_for_AutoCAD; }
    static void set_ir_read_for_AutoCAD(int value) { ir_read_for_AutoCAD = value; }
    /// The healing switch.
    static int get_ir_heal_option() { return ir_heal; }
    static int get_ir_heal() { return ir_heal; }
    static void set_ir_heal(int value) { ir_heal = value; }
    static double get_ir_user_scale() { return ir_user_scale; }
    static void set_ir_user_scale(double value) { ir_user_scale = value; }
    static int get_ir_unit_id() { return ir_unit_id; }
    static void set_ir_unit_id(int value) { ir_unit_id = value; }
    static double get_ir_read_UnboundPlnBnd() { return ir_read_UnboundPlnBnd; }
    static void set_ir_read_UnboundPlnBnd(double value) { ir_read_UnboundPlnBnd = value; }
    /// The sending processor name; never null (empty when unset).
    static const char* get_ir_processor() { return ir_processor; }
    /// Copies at most 31 characters of `name` and ends the text; null stores the empty text.
    static void set_ir_processor(const char* name);
    static bool get_ir_strings_are_locale() { return ir_strings_are_locale; }
    static void set_ir_strings_are_locale(bool value) { ir_strings_are_locale = value; }

    // ---- Write option accessors --------------------------------------------------------

    static int get_iw_EndLineChar_Len() { return iw_EndLineChar_Len; }
    static void set_iw_EndLineChar_Len(int value) { iw_EndLineChar_Len = value; }
    static int get_iw_TrimCrv_Pref() { return iw_TrimCrv_Pref; }
    static void set_iw_TrimCrv_Pref(int value) { iw_TrimCrv_Pref = value; }
    static int get_iw_TrimSurf_as_NURBs() { return iw_TrimSurf_as_NURBs; }
    static void set_iw_TrimSurf_as_NURBs(int value) { iw_TrimSurf_as_NURBs = value; }
    static int get_iw_wire_as_copious() { return iw_wire_as_copious; }
    static void set_iw_wire_as_copious(int value) { iw_wire_as_copious = value; }
    static int get_iw_write_for_AutoCAD() { return iw_write_for_AutoCAD; }
    static void set_iw_write_for_AutoCAD(int value) { iw_write_for_AutoCAD = value; }
    static int get_iw_write_for_JAMA() { return iw_write_for_JAMA; }
    static void set_iw_write_for_JAMA(int value) { iw_write_for_JAMA = value; }
    static int get_iw_write_for_SolidWorks() { return iw_write_for_SolidWorks; }
    static void set_iw_write_for_SolidWorks(int value) { iw_write_for_SolidWorks = value; }
    static int get_iw_write_MSBOs() { return iw_write_MSBOs; }
    static void set_iw_write_MSBOs(int value) { iw_write_MSBOs = value; }
    /// Accessors of iw_write_GlobalSection.
    static int get_iw_write_global_section() { return iw_write_GlobalSection; }
    static void set_iw_write_global_section(int value) { iw_write_GlobalSection = value; }
    static int get_iw_write_FreePoint() { return iw_write_FreePoint; }
    static void set_iw_write_FreePoint(int value) { iw_write_FreePoint = value; }
    static int get_iw_Solid_as_Faces() { return iw_Solid_as_Faces; }
    static void set_iw_Solid_as_Faces(int value) { iw_Solid_as_Faces = value; }
    static int get_iw_Solid_as_Solid() { return iw_Solid_as_Solid; }
    static void set_iw_Solid_as_Solid(int value) { iw_Solid_as_Solid = value; }
    static int get_iw_Solid_as_Wires() { return iw_Solid_as_Wires; }
    static void set_iw_Solid_as_Wires(int value) { iw_Solid_as_Wires = value; }
    static int get_iw_Sheet_as_144() { return iw_Sheet_as_144; }
    static void set_iw_Sheet_as_144(int value) { iw_Sheet_as_144 = value; }
    static int get_iw_Sheet_as_143() { return iw_Sheet_as_143; }
    static void set_iw_Sheet_as_143(int value) { iw_Sheet_as_143 = value; }
    static int get_iw_Surf_as_NURBs() { return iw_Surf_as_NURBs; }
    static void set_iw_Surf_as_NURBs(int value) { iw_Surf_as_NURBs = value; }
    static int get_iw_Curve_as_NURBs() { return iw_Curve_as_NURBs; }
    static void set_iw_Curve_as_NURBs(int value) { iw_Curve_as_NURBs = value; }
    static int get_iw_MSBO_param() { return iw_MSBO_param; }
    static void set_iw_MSBO_param(int value) { iw_MSBO_param = value; }
    static int get_iw_attrib_transfer() { return iw_attrib_transfer; }
    static void set_iw_attrib_transfer(int value) { iw_attrib_transfer = value; }
    static int get_iw_write_unit() { return iw_write_unit; }
    static void set_iw_write_unit(int value) { iw_write_unit = value; }
    /// Sets iw_write_unit from a unit name, compared whole without regard to case:
    /// "UNSPECIFIED" 0, "IN" or "INCH" 1, "MM" 2, "FT" 4, "MI" 5, "M" 6, "KM" 7, "MIL" 8,
    /// "UM" 9, "CM" 10, "UIN" 11; a null, empty or other name gives 0.
    static void set_iw_write_unit_str(const char* name);
    /// The IGES units name of iw_write_unit ("Unspecified" for 0, "INCH" for 1, "MM" for 2,
    /// ...); null for 3 and for any value that names no unit.
    static const char* get_iw_write_unitName();
    static double get_iw_tol_in_mm() { return iw_tol_in_mm; }
    static void set_iw_tol_in_mm(double value) { iw_tol_in_mm = value; }
    /// The writing processor name; never null (empty when unset).
    static const char* get_iw_processor() { return iw_processor; }
    /// Copies at most 31 characters of `name` and ends the text; null stores the empty text.
    static void set_iw_processor(const char* name);
    static bool get_iw_strings_are_locale() { return iw_strings_are_locale; }
    static void set_iw_strings_are_locale(bool value) { iw_strings_are_locale = value; }
    /// The temporary-file folder; null when it is unset or empty.
    static const char* get_iw_temp_path();
    /// Keeps a copy of `path`; a null or empty text leaves the folder set before in place.
    static void set_iw_temp_path(const char* path);

    // ---- Counter accessors -------------------------------------------------------------

    static int get_ir_total_entcount() { return ir_total_entcount; }
    static void set_ir_total_entcount(int value) { ir_total_entcount = value; }
    static long get_n_entities_processed() { return n_entities_processed; }
    static long get_n_entities_hidden() { return n_root_entities_hidden; }
    static long get_n_entities_nongeom() { return n_root_entities_nongeom; }
    static int get_n_entities_unsupported() { return ir_unsupported_entcount; }
    static int get_ir_unsupported_entcount() { return ir_unsupported_entcount; }
    static void set_ir_unsupported_entcount(int value) { ir_unsupported_entcount = value; }
    static long get_n_lines_file() { return ir_no_lines; }
    static long get_n_lines_scanned() { return ir_no_lines_scanned; }

    // ---- Reset and the option file -----------------------------------------------------

    /// Reads the option file "iges_opt.opt" of the current folder when it can be opened for
    /// reading (see read_default_from_file); otherwise calls reset_all_options.
    static void initialize_all_options();
    /// Gives every option that has a reset value that value, sets ir_total_entcount to 0 and
    /// releases ir_start_section_str.
    static void reset_all_options();
    /// Reads option values from an open stream, from its beginning. On every line the text
    /// after the first blank (further blanks skipped) up to the line feed is the line's value,
    /// converted as a decimal integer (a text that is not a number gives 0); a line without a
    /// blank gives no value. The first twenty values go, in order, to iw_EndLineChar_Len,
    /// iw_TrimCrv_Pref, iw_TrimSurf_as_NURBs, iw_wire_as_copious, iw_write_for_AutoCAD,
    /// iw_write_for_JAMA, iw_write_for_SolidWorks, iw_write_MSBOs, ir_copious_to_many,
    /// ir_copious_to_str, ir_read_FreeCrv, ir_read_FreePoint, ir_read_FreeSurf,
    /// ir_read_HiddenEnt, ir_read_MSBO, ir_read_GroupEnt, ir_read_TrimSurf, ir_scale_to_mm,
    /// ir_TrimCrv_Pref and ir_mask_inclusive; further values are ignored. An option that the
    /// stream holds no value for takes its reset value. A null stream does nothing.
    static void read_default_from_file(FILE* stream);
    /// Writes the option file (22 lines: "iw_write_unit%d", the twenty file options as
    /// "name value", "iw_write_FreePoint value") on an open stream and flushes it. A null
    /// stream does nothing. The caller opens and closes the stream.
    static void write_default_to_file(FILE*& stream);

    /// Name of the option file in the current folder.
    static constexpr const char* kOptionFileName = "iges_opt.opt";
};
