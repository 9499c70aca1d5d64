// The standard table of numbered messages, shared by the message manager and by the
// host-installable manager of the translator's exception.
#pragma once

/// One row of the standard message table.
struct trax_MesgTableRow {
    int severity;
    int id;
    const char* text;
};

/// The rows of the standard message table in table order; `*count` receives their number.
const trax_MesgTableRow* trax_standardMesgTable(int* count);

#include <cstdarg>
#include <string>

/// `format` formatted with `arguments` by printf rules, whole: the text is sized from the
/// result, so no length of arguments can overflow it. An encoding error answers the format
/// unchanged. `arguments` is left untouched (the caller may format with it again).
std::string trax_formatMesgV(const char* format, va_list arguments);
/// The variadic form of trax_formatMesgV.
std::string trax_formatMesg(const char* format, ...);
