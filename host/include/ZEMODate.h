// Date texts of the host framework.
#pragma once

#include "Hb_String.h"

class ZEMODate {
public:
    ZEMODate() = delete;

    /// The English name of `month` ("January" for 1 to "December" for 12); an empty text
    /// outside 1 to 12.
    static ZEMOString GetMonthStr(int month);
    /// Writes the date as "<month> <day>, <year>" into `value` (for example "April 26, 2022").
    /// An empty month name leaves `value` unchanged and answers false; otherwise true. The
    /// year is written as given (a two-digit year stays two digits).
    static bool FormatDate(const ZEMOString& month, int day, int year, ZEMOString& value);
};
