// Locale services of the host framework: the numeric locale switched to the C conventions
// around a write, and the conversion of 16-bit host text into the locale's multibyte encoding.
#pragma once

#include <cstddef>

class ZEMOString;

/// The process's numeric locale (LC_NUMERIC) set to "C" and back.
///
/// SetNumericC remembers the numeric locale in force and sets "C", so that reals print with a
/// decimal point whatever the user's locale; RestoreNumeric sets the remembered locale again.
/// Calls nest: every SetNumericC sets "C", only the outermost one remembers, and only the
/// matching outermost RestoreNumeric restores; a RestoreNumeric without a SetNumericC does nothing. The state is
/// process-wide and unguarded, like the C locale itself (one write at a time).
class ZEMOLocale {
public:
    static void SetNumericC();
    static void RestoreNumeric();
    /// How many SetNumericC calls wait for their RestoreNumeric.
    static int Depth();

    /// Sets "C" for the life of the object (SetNumericC, then RestoreNumeric on destruction).
    class NumericC {
    public:
        NumericC() { SetNumericC(); }
        ~NumericC() { RestoreNumeric(); }
        NumericC(const NumericC&) = delete;
        NumericC& operator=(const NumericC&) = delete;
    };
};

/// The value krt_wcstombs answers on failure: -1 as an unsigned size.
constexpr std::size_t krt_conversionFailed = static_cast<std::size_t>(-1);

/// Converts `text` (UTF-16: surrogate pairs give one character) into the multibyte encoding of
/// the current LC_CTYPE locale, writing at most `capacity` bytes into `buffer`, the closing
/// null included. Answers the number of bytes written before the null, or krt_conversionFailed
/// when a character cannot be represented in the locale (every non-ASCII character in the "C"
/// locale), a surrogate is unpaired, the buffer is too small, or `buffer` is null; on failure
/// the buffer holds the empty text when it has room for it. Four bytes per 16-bit unit plus
/// one always suffice for UTF-8.
std::size_t krt_wcstombs(char* buffer, const ZEMOString& text, std::size_t capacity);
