// Format: values to text through a pattern, as the run time's Format does.
//
// Date patterns: d dd ddd dddd ddddd dddddd, m mm mmm mmmm, yy yyyy, y (day
// of the year), q, w, ww, h hh, n nn, s ss, AM/PM am/pm A/P a/p, c, ttttt,
// with any other character copied. "m"/"mm" right after an hour or right
// before a second means minutes ("hh:mm", "mm:ss"). "/" and ":" are copied as
// they stand. Names of months and days are Portuguese.
//
// Number patterns: "0" (a digit, always shown), "#" (a digit, shown when
// significant), "." (the decimal point, shown as the locale's decimal
// separator, even with no digit after it), "," between digit placeholders
// (thousands, shown as the locale's thousands separator), "," just before the
// decimal point or the end (divides by 1000), "%" (times 100), quoted text and
// "\x" literals, and up to three sections "positive;negative;zero". Rounding
// is half away from zero on the decimal digits of the value.
//
// Named patterns: "General Number", "Currency", "Fixed", "Standard",
// "Percent", "General Date", "Long Date", "Medium Date", "Short Date",
// "Long Time", "Medium Time", "Short Time", "Yes/No", "True/False", "On/Off".
//
// The pattern decides how the value is read: a date pattern reads numbers as
// date serials and texts as dates; a number pattern reads dates as their
// serials and numeric texts as numbers. A value that cannot be read so is
// returned as CStr gives it; Null gives ""; an empty pattern gives CStr.
#pragma once

#include <string>
#include <string_view>

#include "com/variant.h"

namespace vb {

std::string Format(const com::Variant& value, std::string_view pattern = {});

// A number with exactly `decimals` decimals (half away from zero), the
// locale's decimal separator, no thousands separator: (1234.5, 2) -> "1234,50".
std::string FormatNumberFixed(double value, int decimals);
// FormatNumber: as above with a leading zero and, when grouping, thousands
// separators: (1234.5, 2) -> "1.234,50".
std::string FormatNumber(double value, int decimals = 2, bool groupDigits = true);

}  // namespace vb
