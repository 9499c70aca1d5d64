// Process-wide values of a translation: what is running (read or write), the originating
// system of the file read and the modelling tolerances derived from it.
//
// After a file's Global section has been read, iges_detectSendingSystem recognises the system
// that wrote the file from its native system identification and preprocessor version, and
// iges_setTolerances sets the three tolerances from that system and the file's unit. The
// geometry tags, the face and loop topology and the document read the values. They persist
// between reads: a read sets the ids and the tolerances anew, a header read only the ids;
// nothing resets them to their initial values. One translation runs at a time in a process.
#pragma once

struct IGES_FILE_INFO;

/// The process-wide values; static members only. The enumerations have the underlying type
/// int, so a value outside the named ones (an unrecognised id a client sets) is held as is.
class IGES_Def {
public:
    IGES_Def() = delete;

    /// IGES units flags (Global parameter 14).
    enum IGES_UNIT : int {
        UNIT_INCH = 1,
        UNIT_MILLIMETRE = 2,
        UNIT_NAMED = 3, ///< the unit named by Global parameter 15
        UNIT_FOOT = 4,
        UNIT_MILE = 5,
        UNIT_METRE = 6,
        UNIT_KILOMETRE = 7,
        UNIT_MIL = 8,
        UNIT_MICRON = 9,
        UNIT_CENTIMETRE = 10,
        UNIT_MICROINCH = 11
    };

    /// What the translator is doing. Tests of STATUS_WRITING mean "while writing"; a test of
    /// "not STATUS_READING" treats the initial STATUS_IDLE like writing.
    enum STATUS : int {
        STATUS_READING = 0, ///< a document read has started
        STATUS_WRITING = 1, ///< a writer has built a body
        STATUS_IDLE = 2     ///< no translation yet (the value at load)
    };

    /// Systems recognised from the Global section of the file read.
    enum SENDING_SYSTEM : int {
        SENDING_UNKNOWN = 0,         ///< not recognised
        SENDING_CATIA = 1,           ///< native system "CATIA"
        SENDING_PRO_ENGINEER = 2,    ///< native system "Pro/ENGINEER"
        SENDING_SOLIDWORKS = 3,      ///< native system "SolidWorks"
        SENDING_VELIGES = 4,         ///< preprocessor "Veliges"
        SENDING_ORMA_WRITER = 5,     ///< native system "ORMA"/"orma" with preprocessor "IGES writer"
        SENDING_NORVEL_ORMA = 6,     ///< preprocessor "Norvel ORMA/IGES"
        SENDING_NORVEL_KR = 7,       ///< preprocessor "Norvel KR/IGES" or "Norvel GENERIC/IGES"
        SENDING_AUTODESK = 8,        ///< preprocessor "Autodesk"
        SENDING_Z_LINES = 9,         ///< native system "Z-LINES"
        SENDING_TM_IGES = 10         ///< preprocessor "TM/IGES"
    };

    /// Receiving flavour named by the read option ir_processor.
    enum RECEIVING_SYSTEM : int {
        RECEIVING_NONE = 0,   ///< none named (the value at load)
        RECEIVING_ORMA = 1,   ///< ir_processor contains "ORMA"
        RECEIVING_GENERIC = 2 ///< ir_processor contains "GENERIC"
    };

    /// A units flag; UNIT_MILLIMETRE at load. The library never changes it; a client may.
    static IGES_UNIT unit_id;
    /// STATUS_IDLE at load; set by the document and the writing side.
    static STATUS current_status;
    /// Linear tolerance in the unit of the file read; 0.01 until a read sets it.
    static double tolerance;
    /// Geometric tolerance (degenerate curves, closure tests); 0.001 until a read sets it.
    static double geomtolerance;
    /// Surface tolerance; 0.1 until a read sets it.
    static double surftolerance;
    /// The sending system of the file read; SENDING_UNKNOWN at load.
    static SENDING_SYSTEM sending_system_id;
    /// For SolidWorks files, the release year found in the native system identification
    /// (2008.0 for "SolidWorks 2008"); 0.0 at load; files of other systems do not change it.
    static double sending_system_version;
    /// Receiving flavour from the read option ir_processor; RECEIVING_NONE at load.
    static RECEIVING_SYSTEM receiving_sysytem_id;
};

/// Recognises the sending system of a file from its header record: sets
/// IGES_Def::sending_system_id (and for SolidWorks sending_system_version) from the native
/// system identification N and the preprocessor version P, the first rule that applies:
///   N contains "CATIA" 1; "Pro/ENGINEER" 2; "SolidWorks" 3; "Z-LINES" 9;
///   P contains "Veliges" 4; "Norvel ORMA/IGES" 6; "Norvel KR/IGES" or "Norvel GENERIC/IGES" 7;
///   "Autodesk" 8; "TM/IGES" 10;
///   N contains "ORMA" or "orma" and P contains "IGES writer" 5; otherwise 0.
/// Texts are searched case-sensitively anywhere in the field. For SolidWorks the version is
/// the number that starts at the first run of at least four digits beginning with "20" in N;
/// without one the version keeps its previous value. Then IGES_Def::receiving_sysytem_id
/// becomes RECEIVING_ORMA when the read option ir_processor contains "ORMA", else
/// RECEIVING_GENERIC when it contains "GENERIC", else keeps its value. A null header does
/// nothing.
void iges_detectSendingSystem(IGES_FILE_INFO* header);

/// Sets IGES_Def::tolerance, geomtolerance and surftolerance from IGES_Def::sending_system_id,
/// in millimetres (tolerance, geomtolerance, surftolerance):
///   1 CATIA:                                       0.1,   0.001,    0.1
///   2 Pro/ENGINEER, 9 Z-LINES:                     0.01,  0.001,    0.1
///   3 SolidWorks, 4 Veliges, 7 Norvel KR, 10 TM:   0.001, 0.00001,  0.01
///   5 ORMA writer, 6 Norvel ORMA, 8 Autodesk:      0.001, 0.000001, 0.01
///   0 and any value outside 1 to 10:               0.01,  0.001,    0.1
/// each divided by get_ScaleFactor_From_IGESUnit(unit_flag), the millimetres per unit of the
/// file's units flag, so that they are in the file's unit.
void iges_setTolerances(int unit_flag);
