// Decimal texts of numbers: the exact digits behind CStr, CDbl, CCur and
// Format. Used by the conversion and formatting code of this folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vb/convert.h"

namespace vb::numtext {

// |value| = digits x 10^exponent. digits has no leading or trailing zeros;
// it is empty for zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
    bool isZero() const { return digits.empty(); }
};

enum class ParseStatus { Ok, NotNumber, Overflow };

// Reads a text as CDbl does: blanks around, a sign, digits with optional
// thousands separators, the decimal separator, an exponent (E or D), or
// "&H" / "&O" whole numbers (up to &HFFFF they are 16-bit, so &HFFFF is -1).
ParseStatus Parse(std::string_view s, const Locale& locale, Decimal& out);

// The double nearest to a decimal; nullopt when it is too large.
std::optional<double> ToDouble(const Decimal& d);

// The decimal of a double to at most significantDigits digits, rounded to
// nearest; trailing zeros dropped.
Decimal FromDouble(double d, int significantDigits);
Decimal FromInteger(int64_t v, int exponent = 0);

// Currency (value x 10000) of a decimal, rounding half to even at the fourth
// decimal; nullopt when outside the range of Currency.
std::optional<int64_t> ToCurrency(const Decimal& d);

// Rounds |d| half away from zero to `decimals` places: the whole digits
// (no leading zeros, empty for zero) and exactly `decimals` fraction digits.
void RoundHalfAway(const Decimal& d, int decimals, std::string& whole, std::string& fraction);

// Groups whole digits by thousands with the separator.
std::string GroupThousands(const std::string& whole, char separator);

// The value a conversion works on: follows a by-reference link and takes an
// object's default member (Nothing raises 91, an object without a default
// member raises 438). `holder` keeps a computed value alive.
const com::Variant& Resolve(const com::Variant& v, com::Variant& holder);

}  // namespace vb::numtext
