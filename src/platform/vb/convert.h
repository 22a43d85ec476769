// Conversions with the run time's rules and errors.
//
// Numbers to whole numbers round half to even (banker's rounding); a value
// outside the target's range raises 6 (overflow); a text that is not a
// number (also "") raises 13 (type mismatch); Null raises 94 (invalid use of
// Null); Empty converts to 0 / "" / False. Texts are read as numbers with the
// machine's decimal separator (see Locale).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "com/variant.h"

namespace vb {

using com::Variant;

// Number formatting and parsing settings of the machine. The system was used
// with Portuguese settings: decimal comma, full stop for thousands.
struct Locale {
    char decimal = ',';
    char thousands = '.';
};
Locale& CurrentLocale();

// A whole number as a Long when it fits in 32 bits, else as a Double (the
// type a count, a sum or a literal takes beyond a Long's range).
Variant LongOrDouble(int64_t n);

int16_t CInt(const Variant& v);
int32_t CLng(const Variant& v);
float CSng(const Variant& v);
double CDbl(const Variant& v);
com::Currency CCur(const Variant& v);
bool CBool(const Variant& v);
std::string CStr(const Variant& v);
com::Date CDate(const Variant& v);
// CVar-like normalisation: follows a by-reference link.
Variant CVar(const Variant& v);

// Val: reads the leading number of a text with "." as the decimal point,
// skipping blanks, tabs and line feeds; 0 when there is none. Also &H / &O.
double Val(std::string_view s);
double Val(const Variant& v);

// IsNumeric: True for numbers, Booleans, Empty and texts that CDbl accepts.
bool IsNumeric(const Variant& v);
// IsDate: True for a Date that is a date (vb::IsDateValue, the rule CDate
// raises 6 by) and a text CDate reads as a date; False for anything else,
// numbers included.
bool IsDate(const Variant& v);

// Parses a text as CDbl does; nullopt when it is not a number.
std::optional<double> ParseNumber(std::string_view s);

// Shortest text of a number as CStr gives it: Double up to 15 significant
// digits, Single up to 7, with the locale's decimal separator.
std::string NumberToString(double d, int significantDigits = 15);

// Banker's rounding to a whole number (half to even), as CInt/CLng/Round do.
double RoundHalfEven(double d);

}  // namespace vb
