/*
 * Builds English date text from a month name, day and year, and defines the control panel's unit
 * callback, initially null. GetMonthStr() gives an empty string outside 1 to 12, which
 * FormatDate() rejects.
 */
#include "ZEMODate.h"

#include <string>

#include "ZEMOUtlControlPanel.h"

ZEMOUtlControlPanel::UnitCallback ZEMOUtlControlPanel::readUnitCallback = nullptr;

ZEMOString ZEMODate::GetMonthStr(int month)
{
    static const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
    if (month < 1 || month > 12)
        return ZEMOString();
    return ZEMOString::fromUtf8(names[month - 1]);
}

bool ZEMODate::FormatDate(const ZEMOString& month, int day, int year, ZEMOString& value)
{
    // On failure value keeps its previous content. Day and year are not range-checked.
    if (month.length() == 0)
        return false;
    const std::string text = month.toUtf8() + " " + std::to_string(day) + ", " + std::to_string(year);
    value = ZEMOString::fromUtf8(text.c_str());
    return true;
}
