// The option document: the one place through which the translator's settings are read and
// written.
//
// Each setting lives in one of four places: a host option registered in the host's option
// document when the engine starts, a host option addressed by a path under "/Kiges" and
// created on first use, a field of the option store iges_options, or a static of this class.
#pragma once

#include "ZEMOOption.h"

/// Option document of the host binding. Static members only.
class IGES_OptionDoc {
public:
    /// Date format of the Global section: 0, 1 and 2 select the written formats; any integer
    /// the host gives is kept unchanged.
    using Date = int;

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

    /// Runs at every engine start. Registers the translator's host options with their defaults
    /// (so every start resets them), sets "/Kiges/Import/Mode/Solid/Trim" and
    /// "/Kiges/Import/Mode/Solid/Wire" true, sets the option-store defaults (free surfaces,
    /// trimmed surfaces, solids, free curves and subfigures read; free points neither read nor
    /// written; no trim-curve preference; copious data kept), writes solids as trimmed faces
    /// and surfaces not as splines, and sets the date format and the sheet type to 0 (sheets
    /// as trimmed surfaces 144).
    static void initialize();

    /// Frees the Start-section text kept from the last file read and sets it to null.
    static void deleteStartSectionStr();

    /// Whether texts read from the file are in the local code page (ir_strings_are_locale).
    static bool getReadStringsAreLocale();
    /// Sets ir_strings_are_locale; answers true.
    static bool setReadStringsAreLocale(bool value);
    /// Whether texts written to the file are in the local code page (iw_strings_are_locale).
    static bool getWriteStringsAreLocale();
    /// Sets iw_strings_are_locale; answers true.
    static bool setWriteStringsAreLocale(bool value);

    /// The write tolerance in millimetres held by the WriteTolInMm option; 0 when the option
    /// holds no number. Before initialize registers the option, the option store's
    /// iw_tol_in_mm.
    static double getWriteTolInMM();
    /// Sets iw_tol_in_mm and the WriteTolInMm option (when registered).
    static void setWriteTolInMM(double tolerance);

    /// Sets iw_processor (at most 31 characters kept) and the WriteProcessor option (when
    /// registered) to `name`; a null name is the empty text.
    static void setWriteProcessor(const char* name);

    /// Sets the date format of the Global section.
    static void setIgesDate(Date date);

    /// Solid output mode on the three paths "/Kiges/Import/Mode/Solid/Tplgy",
    /// ".../Tplgy.false/Trim" and ".../Tplgy.false/Wire" (created when missing). On with
    /// type 0, 1 or 2 selects solids, trimmed faces or curves and sets iw_Solid_as_Solid,
    /// iw_Solid_as_Faces and iw_Solid_as_Wires accordingly; on with another type does nothing;
    /// off sets the three paths false and leaves the option store alone.
    static void setImportSolidsForWrite(bool on, Kig_OutputType type);
    /// Sets "/Kiges/Write/Splines" (created when missing) and iw_Surf_as_NURBs; answers false
    /// when the option cannot be had.
    static bool setOptWriteAsSplines(bool value);

    /// Host options registered by initialize; null before the first initialize.
    static ZEMOOption* AutoCADFlavor;
    static ZEMOOption* SolidWorksFlavor;
    static ZEMOOption* JAMAFlavor;
    /// Boolean, default false: faces take the colour of their body. Read by the solid's
    /// colour propagation, which takes false while this is null.
    static ZEMOOption* OverrideFaceColorWithBodyColor;
    static ZEMOOption* WriteSetNewUnit;
    static ZEMOOption* IgnoreInvalidfaces;
    static ZEMOOption* LoopCorrection;
    /// Text, default empty: the writing processor, printed in the Global section after
    /// "Norvel ".
    static ZEMOOption* WriteProcessor;
    static ZEMOOption* ReadProcessor;
    /// Double, default 0.001: the write tolerance in millimetres.
    static ZEMOOption* WriteTolInMm;
    static ZEMOOption* DefaultWriteScaleFactor;
    static ZEMOOption* FixCurveDegeneracy;
    static ZEMOOption* TransferLayer;

    /// Date format of the Global section; 0 at load and after initialize.
    static Date IgesDate;
    /// Sheet output type; 0 (trimmed surfaces) at load and after initialize.
    static ExportSheetType IgesSheet;
};
