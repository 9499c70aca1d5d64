// The file header record: the Global section of an IGES file.
//
// iges_scan::read_header fills it from a file; the writer prints it as the Global section of a
// new file; the document keeps it for the host. Every field has a default that stays when the
// file leaves the parameter empty (iges_setDefaultFileInfo).
//
// A Global parameter that is empty or holds only blanks leaves its field at the default.
//
// Texts longer than their field: a text parameter read from the file keeps its first
// (field size - 1) characters and is always terminated; the rest is dropped. So a 300-character
// sender product name becomes its first 255 characters.
#pragma once

/// The Global-section record. The comments give the Global parameter of each field and its
/// default.
struct IGES_FILE_INFO {
    int version_flag;                 ///< 23, version flag; 10 (IGES 5.2)
    int unit_flag;                    ///< 14, units flag; 0
    double model_scale;               ///< 13, model space scale; 1.0
    double max_coordinate;            ///< 20, approximate maximum coordinate; 1000.0
    double min_resolution;            ///< 19, minimum resolution; 1.0e-6
    char unit_name[32];               ///< 15, units name; "Unspecified"
    char sender_product_id[256];      ///< 3, product identification from the sender; "Unspecified"
    char file_name[150];              ///< 4, file name; "Unspecified"
    char native_system_id[150];       ///< 5, native system identification; "Unspecified"
    char preprocessor_version[150];   ///< 6, preprocessor version; "Unspecified"
    char author[150];                 ///< 21, name of author; "Unspecified"
    char organization[150];           ///< 22, author's organisation; "Unspecified"
    char file_date[16];               ///< 18, date and time of file generation; "Unspecified"
    char receiver_product_id[258];    ///< 12, product identification for the receiver; "Unspecified"
    int line_weight_grades;           ///< 16, line weight gradations; 1
    double max_line_width;            ///< 17, width of maximum line weight; 1.0
};

/// Writes the default of every field into `info`.
void iges_setDefaultFileInfo(IGES_FILE_INFO& info);

/// Removes a Hollerith prefix in place and answers `text`: when the text starts with blanks and
/// digits followed by H, those characters and the H are removed and the rest stays, whatever
/// its length. Any other text (and null) is left unchanged.
char* iges_stripHollerith(char* text);

/// A new copy of `text` without its leading white space, allocated with new[] (the caller
/// releases it with delete[]); null for null.
char* iges_trimLeadingBlanks(const char* text);

/// The IGES version named by a Global version flag: 1 "1.0", 2 "ANSI Y14.26M - 1981", 3 "2.0",
/// 4 "3.0", 5 "ASME/ANSI Y14.26M - 1987", 6 "4.0", 7 "ASME Y14.26M - 1989", 8 "5.0", 9 "5.1",
/// 10 "5.2", any other value "5.3".
const char* iges_versionName(int versionFlag);
