// The option document: the one place through which the translator's settings are read and
// written.
//
// Each setting lives in one of four places: a host option registered in the host's option
// document when the engine starts, a host option addressed by a path under "/Kiges" (created
// on first use where noted), a field of the option store iges_options, or a static of this
// class. Getters that take a reference fill it; the callers preset it, and an option that is
// not registered leaves it unchanged unless a default is named below. Getters and setters
// answering bool answer true unless stated otherwise.
#pragma once

#include <cstdio>

#include "Hb_Observable.h"
#include "Hb_String.h"
#include "ZEMODynamicArray.h"
#include "ZEMOOption.h"

/// Option document of the host binding. Static members only.
class IGES_OptionDoc {
public:
    /// Date format of the Global section: 0, 1 and 2 select the written formats; any integer
    /// the host gives is kept unchanged.
    using Date = int;
    /// Trim-curve preferences of writing and reading and the 2D-curve preference of writing:
    /// integers passed through unchanged.
    using eWriteTrimCurvePref = int;
    using eWrite2DCurvePref = int;
    using eReadTrimCurvePref = int;

    /// The CAD system a file is read for or written for.
    enum Flavor : int { NoFlavor = 0, AutoCAD = 1, SolidWorks = 2, JAMA = 3 };

    /// How sheets are written.
    enum ExportSheetType : int {
        TrimmedSurface = 0, ///< trimmed surfaces (144)
        BoundedSurface = 1  ///< bounded surfaces (143); any value other than 0 means this
    };

    /// How solids are written.
    enum Kig_OutputType : int {
        SolidAsSolid = 0,  ///< manifold solid B-rep objects (186)
        SolidAsFaces = 1,  ///< trimmed faces
        SolidAsCurves = 2  ///< curves
    };

    IGES_OptionDoc() = delete;

    // ---- Lifecycle ---------------------------------------------------------------------------

    /// Runs at every engine start, so every start resets the registered options to their
    /// defaults. Registers the flavour and face-colour options, the seven phase observables,
    /// the other host options with their defaults; sets the option-store defaults (free
    /// surfaces, trimmed surfaces, solids, free curves and subfigures read; free points
    /// neither read nor written; no trim-curve preference; copious data kept); sets
    /// "/Kiges/Import/Mode/Solid/Trim" and ".../Wire" true; writes solids as trimmed faces and
    /// surfaces not as splines; registers the write trim-curve preferences; sets the date
    /// format and the sheet type to 0 (sheets as trimmed surfaces 144); fills the tables of
    /// IGES_MapUtil. The static flags TransferAttributeFromIges, TransferAttributeToIges,
    /// WritePlanarSheetAsBoundedPlane, CheckReadTrmCrvData and OptimiseAssembly keep their
    /// values.
    static void initialize();

    /// Frees the Start-section text kept from the last file read and sets it to null.
    static void deleteStartSectionStr();

    /// Writes the main read and write options to `file` (nothing for null):
    ///   " IGES READ OPTIONS "
    ///   "ReadSolidsAsFacesFromFile     - 1 " ... (solids, faces, untrimmed surfaces, curves,
    ///   points read)
    ///   "IGES WRITE OPTIONS "
    ///   "ImportSolidsForWrite         - 1, import SolidAsFaces " (only when solids are written)
    ///   "ImportFacesForWrite\t\t  - 1 ", "ImportWiresForWrite\t\t  - 1 "
    static void PrintOptionsToFile(FILE* file);

    /// Every host option under "/Kiges", in registration order.
    static ZEMODynamicArray<Hb_Option*> getOptions();

    // ---- Reading: what is read ---------------------------------------------------------------

    /// ir_read_FreeCrv == 1 (free curves).
    static bool getReadCurvesFromFile();
    static void setReadCurvesFromFile(bool value);
    /// ir_read_TrimSurf == 1 (trimmed and bounded surfaces).
    static bool getReadFacesFromFile();
    static void setReadFacesFromFile(bool value);
    /// ir_read_FreeSurf == 1 (free, untrimmed surfaces).
    static bool getReadUntrimmedSurfacesFromFile();
    static void setReadUntrimmedSurfacesFromFile(bool value);
    /// ir_read_MSBO == 1 (manifold solids).
    static bool getReadSolidsFromFile();
    static void setReadSolidsFromFile(bool value);
    /// ir_read_FreePoint == 1 (free points).
    static bool getReadPointsFromFile();
    static void setReadPointsFromFile(bool value);
    /// ir_read_Wires == 1 (wires).
    static bool getReadWiresFromFile();
    static void setReadWiresFromFile(bool value);
    /// ir_read_Dimension == 1 (annotations).
    static bool getReadAnnotaionsFromFile();
    static bool setReadAnnotaionsFromFile(bool value);
    /// ir_read_HiddenEnt == 1 (blanked entities).
    static bool getReadBlankedEntFromFile();
    static bool setReadBlankedEntFromFile(bool value);
    /// ir_read_FreeText == 1 (free text).
    static bool getReadFreeTextFromFile();
    static bool setReadFreeTextFromFile(bool value);
    /// ir_treat_GroupEntAsSubfig == 1 (groups read as assemblies).
    static bool getReadGroupEntAsAssembly();
    static bool setReadGroupEntAsAssembly(bool value);
    /// ir_read_GroupEnt == 1 (groups).
    static bool getReadGroupEntFromFile();
    static bool setReadGroupEntFromFile(bool value);
    /// ir_read_Subfig == 1 (subfigures).
    static bool getReadSubfigEntFromFile(bool& value);
    static bool setReadSubfigEntFromFile(bool value);
    /// ir_mask_inclusive == 1 (the masks list what is read).
    static bool getReadMaskInclusive(bool& value);
    static bool setReadMaskInclusive(bool value);
    /// ir_copious_to_many == 1 (copious data read as many curves).
    static void getCopiousToMany(bool& value);
    static void setCopiousToMany(bool value);
    /// ir_copious_to_str == 1 (copious data read as straight lines).
    static void getCopiousToStraight(bool& value);
    static void setCopiousToStraight(bool value);

    // ---- Reading: how it is read ---------------------------------------------------------------

    /// ir_scale_to_mm == 1.
    static bool getReadScaleToMM(bool& value);
    static bool setReadScaleToMM(bool value);
    /// ir_user_scale.
    static bool getReadUserScale(double& value);
    static bool setReadUserScale(double value);
    /// ir_read_UnboundPlnBnd, the size of an unbounded plane.
    static bool getIGESPlaneBound(double& value);
    static bool setIGESPlaneBound(double value);
    /// ir_unit_id.
    static bool getIGESUnitForRead(int& value);
    /// ir_Trimcrv_preference.
    static void getTrimCurvesPrefRead(eReadTrimCurvePref& value);
    static void setTrimCurvesPrefRead(eReadTrimCurvePref value);
    /// Whether texts read from the file are in the local code page (ir_strings_are_locale).
    static bool getReadStringsAreLocale();
    static bool setReadStringsAreLocale(bool value);
    /// The sending processor: ir_processor when set and not empty, else the text of the
    /// ReadProcessor option (empty before it is registered).
    static Hb_String getReadProcessor();
    /// Sets ir_processor (at most 31 characters kept) and the ReadProcessor option (when
    /// registered); a null name is the empty text.
    static void setReadProcessor(const char* name);
    /// 1 when the AutoCAD flavour option (created when missing) is on, else 0.
    static void getReadFlavor(Flavor& value);
    /// Flavour 1 re-registers AutoCAD on, SolidWorks and JAMA off; any other value does nothing.
    static void setReadFlavor(Flavor value);
    /// CheckReadTrmCrvData: check trim-curve data when reading.
    static bool getOptCheckReadTrmCrvData(bool& value);
    static bool setOptCheckReadTrmCrvData(bool value);
    /// TransferAttributeFromIges; the setter also sets ir_attrib_transfer.
    static bool getOptTransferAttribFromIges(bool& value);
    static bool setOptTransferAttribFromIges(bool value);
    /// The option "/Kiges/Import/Mode/Solid/Tplgy.false/Trim.true/Stitch" (created when
    /// missing): solids read as trimmed faces; false when it holds no value.
    static void getOptImportTopolAsTrim(bool& value);
    static bool setOptImportTopolAsTrim(bool value);
    /// OptimiseAssembly: optimise assemblies when reading.
    static void getReadAssemblyOptimise(bool& value);
    static void setReadAssemblyOptimise(bool value);
    /// The LoopCorrection option; false before it is registered (the setter then does nothing).
    static void getLoopCorrection(bool& value);
    static void setLoopCorrection(bool value);
    /// The FixCurveDegeneracy option; false before it is registered (the setter then does
    /// nothing).
    static void getFixCurveDegeneracy(bool& value);
    static void setFixCurveDegeneracy(bool value);

    // ---- Reading: counters -------------------------------------------------------------------

    /// ir_total_entcount.
    static void getEntityCount(int& value);
    static void getFileLineCount(long& value);
    static void getNumLinesScanned(long& value);
    static void getNumEntitiesHidden(long& value);
    static void getNumEntitiesNonGeom(long& value);
    static void getNumEntitiesProcessed(long& value);

    // ---- Writing: what is written ------------------------------------------------------------

    /// "/Kiges/Import/Mode/Solid/Trim" (created when missing): sheets are written.
    static bool getImportFacesForWrite();
    static void setImportFacesForWrite(bool value);
    /// "/Kiges/Import/Mode/Solid/Wire" (created when missing): wires are written.
    static bool getImportWiresForWrite();
    static void setImportWiresForWrite(bool value);
    /// Solid output mode: looks at "/Kiges/Import/Mode/Solid/Tplgy", ".../Tplgy.false/Trim"
    /// and ".../Tplgy.false/Wire" in that order (each created when missing); `on` receives
    /// each value read. The first that is on gives `type` 0, 1 or 2 and the answer true; when
    /// none is on the answer is false and `type` is left.
    static bool getImportSolidsForWrite(bool& on, Kig_OutputType& type);
    /// Solid output mode on the same three paths (created when missing). On with type 0, 1 or
    /// 2 selects solids, trimmed faces or curves and sets iw_Solid_as_Solid,
    /// iw_Solid_as_Faces and iw_Solid_as_Wires accordingly; on with another type does nothing;
    /// off sets the three paths false and leaves the option store alone.
    static void setImportSolidsForWrite(bool on, Kig_OutputType type);
    /// iw_write_FreePoint == 1 (free points).
    static bool getWritePointsToFile();
    static void setWritePointsToFile(bool value);
    /// The sheet type: IgesSheet; the setter also sets iw_Sheet_as_144 (type 0) and
    /// iw_Sheet_as_143 (any other type).
    static void getExportSheetType(ExportSheetType& value);
    static void setExportSheetType(ExportSheetType value);

    // ---- Writing: how it is written ----------------------------------------------------------

    /// "/Kiges/Write/Splines" (created when missing): surfaces written as splines; the setter
    /// also sets iw_Surf_as_NURBs. The getter gives false and answers false when the option
    /// holds no boolean.
    static bool getOptWriteAsSplines(bool& value);
    static bool setOptWriteAsSplines(bool value);
    /// The option "/Kiges/Write/Curves/Splines" (not created): curves written as splines;
    /// the setter also sets iw_Curve_as_NURBs. False when the option is missing.
    static bool getOptWriteCurvesAsSplines(bool& value);
    static bool setOptWriteCurvesAsSplines(bool value);
    /// The option "/Kiges/Write/Curves/SplineBody" (not created): curves written as splines
    /// in spline bodies; the setter also sets iw_Curve_as_NURBs. False when it is missing.
    static bool getOptWriteCurvesAsSplineinSplineBody(bool& value);
    static bool setOptWriteCurvesAsSplineinSplineBody(bool value);
    /// "/Kiges/WriteTrimCurvePreference": the getter gives 2 when it is missing; the setter
    /// creates it.
    static bool getOptWriteTrimCurvePref(eWriteTrimCurvePref& value);
    static bool setOptWriteTrimCurvePref(eWriteTrimCurvePref value);
    /// "/Kiges/WriteTrim2DCurvePreference": the getter gives 0 when it is missing; the setter
    /// creates it.
    static bool getOptWrite2DCurvePref(eWrite2DCurvePref& value);
    static bool setOptWrite2DCurvePref(eWrite2DCurvePref value);
    /// WritePlanarSheetAsBoundedPlane: a planar sheet is written as a bounded plane.
    static bool getOptWritePlanarSheetAsBoundedPlane(bool& value);
    static bool setOptWritePlanarSheetAsBoundedPlane(bool value);
    /// TransferAttributeToIges; the setter also sets iw_attrib_transfer.
    static bool getOptTransferAttribToIges(bool& value);
    static bool setOptTransferAttribToIges(bool value);
    /// The TransferLayer option; false before it is registered (the setter then does nothing).
    static bool getOptTransferLayer(bool& value);
    static bool setOptTransferLayer(bool value);
    /// iw_wire_as_copious == 1 (wires written as copious data).
    static bool getWriteWireAsCopious(bool& value);
    static bool setWriteWireAsCopious(bool value);
    /// iw_MSBO_param == 1 (solid surfaces written as parametric surfaces).
    static bool getWriteMSBOSurfAsParam(bool& value);
    static bool setWriteMSBOSurfAsParam(bool value);
    /// The CAD system written for: 1, 2 or 3 for the first of the AutoCAD, SolidWorks and JAMA
    /// options (created when missing) that is on, else 0.
    static void getWriteFlavor(Flavor& value);
    /// Re-registers the three flavour options with the one of `value` on (all off for 0) and
    /// sets iw_write_for_AutoCAD, iw_write_for_SolidWorks and iw_write_for_JAMA. Flavour 3 also
    /// writes solids as trimmed faces, the trim-curve preference 2, the 2D-curve preference 0
    /// and surfaces as splines. Any value outside 0 to 3 does nothing.
    static void setWriteFlavor(Flavor value);
    /// iw_EndLineChar_Len.
    static bool getEOLcharLenForWrite(int& value);
    static bool setEOLcharLenForWrite(int value);
    /// The write unit's IGES name as a new text (new[]; the caller frees it with delete[]).
    /// When the write unit has no name (flag 3) `name` becomes null and the answer is false.
    static bool getIGESUnitForWrite(char*& name);
    /// Sets the write unit by its name (iges_options::set_iw_write_unit_str) and then the
    /// option "/Kiges/WritePhase/SetNewUnit" true when it exists.
    static bool setIGESUnitForWrite(const char* name);
    /// A new copy of the temporary-file folder (new[]; the caller frees it with delete[]),
    /// null when the folder is unset or empty.
    static void getTempDirectory(char*& path);
    /// Sets the temporary-file folder; a null or empty text leaves the one set before.
    static void setTempDirectory(const char* path);
    /// Whether texts written to the file are in the local code page (iw_strings_are_locale).
    static bool getWriteStringsAreLocale();
    static bool setWriteStringsAreLocale(bool value);
    /// The write tolerance in millimetres held by the WriteTolInMm option; 0 when the option
    /// holds no number. Before initialize registers the option, the option store's
    /// iw_tol_in_mm.
    static double getWriteTolInMM();
    /// Sets iw_tol_in_mm and the WriteTolInMm option (when registered).
    static void setWriteTolInMM(double tolerance);
    /// The writing processor: iw_processor when set and not empty, else the text of the
    /// WriteProcessor option.
    static Hb_String getWriteProcessor();
    /// Sets iw_processor (at most 31 characters kept) and the WriteProcessor option (when
    /// registered) to `name`; a null name is the empty text.
    static void setWriteProcessor(const char* name);
    /// Sets the date format of the Global section.
    static void setIgesDate(Date date);
    /// The write counters, in order: faces attempted and written, solids attempted and
    /// written, curves attempted and written, points attempted and written.
    static void getExportStats(int& facesTried, int& facesWritten, int& solidsTried, int& solidsWritten,
                               int& curvesTried, int& curvesWritten, int& pointsTried, int& pointsWritten);

    // ---- Options of another component's root -------------------------------------------------
    //
    // These work on "/root/relative" paths of the options of the host exporter a write takes
    // its bodies from ("/Root/Import/Mode/Solid/Trim" for the root "Root"); a root of any
    // length is accepted. An option that does not exist is skipped; none is created.

    /// "/root/Import/Repair" into `value`; false when it does not exist.
    static bool getExportHealBodies(const char* root, bool& value);
    /// Sets "/root/Import/Repair" and ir_heal (1 or 0); false (and nothing set) when the
    /// option does not exist.
    static bool setExportHealBodies(const char* root, bool value);
    /// On: ".../Solid/Trim" true and ".../Solid/Tplgy", ".../Tplgy.false/Trim",
    /// ".../Tplgy.false/Wire", ".../Solid/Wire" false. Off: ".../Solid/Trim" false. True.
    static bool setExportFaces(const char* root, bool on);
    /// On: ".../Solid/Wire" true and ".../Solid/Tplgy", ".../Tplgy.false/Trim",
    /// ".../Tplgy.false/Wire", ".../Solid/Trim" false. Off: ".../Solid/Wire" false. True.
    static bool setExportWires(const char* root, bool on);
    /// As setImportSolidsForWrite on the root's ".../Solid/Tplgy", ".../Tplgy.false/Trim" and
    /// ".../Tplgy.false/Wire" (without the stitch option); answers false.
    static bool setExportSolids(const char* root, bool on, Kig_OutputType type);
    /// Sets the root's ".../Solid/Trim.true/Stitch" and ".../Tplgy.false/Trim.true/Stitch";
    /// answers false.
    static bool setExportSewBodies(const char* root, bool on);

    // ---- Host options registered by initialize (null before the first initialize) ------------

    static Hb_Option* AutoCADFlavor;
    static Hb_Option* SolidWorksFlavor;
    static Hb_Option* JAMAFlavor;
    static Hb_Option* WriteSetNewUnit;
    /// Boolean, default false: faces take the colour of their body. Read by the solid's
    /// colour propagation, which takes false while this is null.
    static Hb_Option* OverrideFaceColorWithBodyColor;
    static Hb_Option* IgnoreInvalidfaces;
    static Hb_Option* LoopCorrection;
    /// Text, default empty: the writing processor, printed in the Global section after
    /// "Norvel ".
    static Hb_Option* WriteProcessor;
    static Hb_Option* ReadProcessor;
    /// Double, default 0.001: the write tolerance in millimetres.
    static Hb_Option* WriteTolInMm;
    /// Double, default 1.0: millimetres per unit of the written file.
    static Hb_Option* DefaultWriteScaleFactor;
    static Hb_Option* FixCurveDegeneracy;
    static Hb_Option* TransferLayer;

    // ---- Other settings ----------------------------------------------------------------------

    /// Date format of the Global section; 0 at load and after initialize.
    static Date IgesDate;
    /// Sheet output type; 0 (trimmed surfaces) at load and after initialize.
    static ExportSheetType IgesSheet;
    /// False at load; not reset by initialize.
    static bool TransferAttributeFromIges;
    static bool TransferAttributeToIges;
    static bool WritePlanarSheetAsBoundedPlane;
    static bool CheckReadTrmCrvData;
    /// Optimise assemblies when reading; true from load, never reset.
    static bool OptimiseAssembly;

    // ---- Progress observers of the phases the importers and the document report ---------------
    //
    // Wrappers on no observable with an empty name at load; initialize assigns them at every
    // engine start.

    static Hb_ObsWraper ImportCurvePhase;
    static Hb_ObsWraper ImportPhase;
    static Hb_ObsWraper ImportPCurvePhase;
    static Hb_ObsWraper ImportSurfacePhase;
    static Hb_ObsWraper ReadPhase;
    static Hb_ObsWraper ImportAttribPhase;
    static Hb_ObsWraper WritePhase;
};
