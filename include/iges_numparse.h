// Number and Hollerith parsing of IGES texts.
//
// The one place where the translator turns the characters of an IGES file into numbers: reals
// with E or D exponents, decimal integers and the count of a Hollerith string. Every function
// works on a range [text, end) and never looks at a character at or after `end`; a null `end`
// means the text ends at its terminating NUL. A NUL met inside the range ends the text as well.
// The conversions do not depend on the C locale: the decimal point is always ".".
#pragma once

#include <cstddef>

/// Reads the real number at the start of [text, end): optional leading blanks, an optional
/// sign, digits with an optional decimal point (at least one digit before or after it), and an
/// optional exponent introduced by E, e, D or d with an optional sign and at least one digit.
/// An exponent letter without digits is not taken. Answers true when a number was formed:
/// `value` receives it (correctly rounded) and `stop`, when given, the first character not taken.
/// Answers false, with `value` 0.0 and `stop` at `text`, when no digit starts the text, and
/// also when the number is beyond the range of a double (a value that would be infinite);
/// a number too small for a double reads as 0.0.
bool iges_parseReal(const char* text, const char* end, double& value, const char** stop = nullptr);

/// iges_parseReal for the text of a parameter, where any ASCII letter (not only E or D) marks
/// the exponent: "1.5F3" reads as 1500.
bool iges_parseParamReal(const char* text, const char* end, double& value,
                         const char** stop = nullptr);

/// Reads the decimal integer at the start of [text, end): optional leading blanks, an optional
/// sign, then digits up to the first other character. Answers true when at least one digit was
/// read and the number fits an int: `value` receives it and `stop`, when given, the first
/// character not taken. Answers false, with `value` 0 and `stop` at `text`, otherwise.
bool iges_parseInt(const char* text, const char* end, int& value, const char** stop = nullptr);

/// Reads the count of a Hollerith string that starts exactly at `text`: one or more digits
/// followed directly by H. Answers true when that form is there and the count fits an
/// int: `count` receives it and `body`, when given, the position after the H. Answers false,
/// with `count` 0, otherwise. The characters of the string are not looked at.
bool iges_parseHollerithCount(const char* text, const char* end, int& count,
                              const char** body = nullptr);

/// Number of characters of `text` up to `end` or its first NUL, whichever comes first.
std::size_t iges_boundedLength(const char* text, const char* end);

/// Makes the calling thread format numbers in the "C" locale while the object lives, so the
/// decimal point of a written number is always ".".
class iges_ClassicLocaleScope {
public:
    iges_ClassicLocaleScope();
    ~iges_ClassicLocaleScope();
    iges_ClassicLocaleScope(const iges_ClassicLocaleScope&) = delete;
    iges_ClassicLocaleScope& operator=(const iges_ClassicLocaleScope&) = delete;

private:
    void* m_previous = nullptr; // the thread's locale before the scope (a locale_t)
};
