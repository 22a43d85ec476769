/*
 * Converts VB Variants to whole numbers, Double, Single, Currency, Boolean, text and dates, and
 * provides Val, IsNumeric, IsDate and number-to-text formatting. Most conversions first resolve
 * the variant into a local holder with Resolve and then switch on its type. Empty gives zero,
 * False or an empty value; Null raises InvalidUseOfNull; unsupported types raise TypeMismatch;
 * out-of-range results raise Overflow. Text is parsed with numtext::Parse against the single
 * CurrentLocale, whose decimal separator also shapes number and Currency text output. Whole-number
 * results are rounded half to even. Currency is an int64 scaled by 10000.
 */
#include "vb/convert.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "com/object.h"
#include "vb/datetime.h"
#include "vb/number_text.h"
#include "vb/strings.h"

namespace vb {

using com::VarType;

namespace {

using numtext::Resolve;

// Ok gives the parsed value as a double. Overflow raises Overflow, and every other status raises
// TypeMismatch.
double ParseOrRaise(std::string_view s) {
    numtext::Decimal d;
    switch (numtext::Parse(s, CurrentLocale(), d)) {
        case numtext::ParseStatus::Ok: return *numtext::ToDouble(d);
        case numtext::ParseStatus::Overflow: com::Raise(com::err::Overflow);
        default: com::Raise(com::err::TypeMismatch);
    }
}

// Same statuses as ParseOrRaise, but the decimal is kept as parsed, so CCur converts text without
// going through a double.
numtext::Decimal ParseDecimalOrRaise(std::string_view s) {
    numtext::Decimal d;
    switch (numtext::Parse(s, CurrentLocale(), d)) {
        case numtext::ParseStatus::Ok: return d;
        case numtext::ParseStatus::Overflow: com::Raise(com::err::Overflow);
        default: com::Raise(com::err::TypeMismatch);
    }
}

// NaN and infinities both raise Overflow, since infinity survives rounding and fails the range
// check. For example, 2.5 rounds to 2 and 3.5 to 4, and with CInt's range 32767.5 rounds to 32768
// and overflows.
int64_t RoundToRange(double d, int64_t lo, int64_t hi) {
    if (std::isnan(d)) com::Raise(com::err::Overflow);
    const double r = RoundHalfEven(d);
    if (r < static_cast<double>(lo) || r > static_cast<double>(hi)) com::Raise(com::err::Overflow);
    return static_cast<int64_t>(r);
}

// A Currency to a whole number, half to even.
int64_t CurrencyToWhole(int64_t scaled) {
    // Division truncates toward zero, so r carries the sign of scaled. Examples: 25000 (2.5) gives
    // q=2, r=5000, and q is even, so the result is 2. 35000 gives 4. -35000 gives q=-3, r=-5000,
    // so the result is -4.
    int64_t q = scaled / 10000;
    int64_t r = scaled % 10000;
    if (r > 5000 || (r == 5000 && (q % 2 != 0))) ++q;
    else if (r < -5000 || (r == -5000 && (q % 2 != 0))) --q;
    return q;
}

// Integer, Long, Boolean (True as -1) and Currency values are range-checked after the switch.
// Floating, Date and String values are rounded and checked in RoundToRange.
int64_t ToWhole(const Variant& v, int64_t lo, int64_t hi) {
    Variant holder;
    const Variant& x = Resolve(v, holder);
    int64_t r = 0;
    switch (x.type()) {
        case VarType::Empty: return 0;
        case VarType::Null: com::Raise(com::err::InvalidUseOfNull);
        case VarType::Integer: r = x.integer(); break;
        case VarType::Long: r = x.lng(); break;
        case VarType::Boolean: r = x.boolean() ? -1 : 0; break;
        case VarType::Single: return RoundToRange(x.single(), lo, hi);
        case VarType::Double: return RoundToRange(x.dbl(), lo, hi);
        case VarType::Date: return RoundToRange(x.date().value, lo, hi);
        case VarType::Currency: r = CurrencyToWhole(x.currency().scaled); break;
        case VarType::String: return RoundToRange(ParseOrRaise(x.str()), lo, hi);
        default: com::Raise(com::err::TypeMismatch);
    }
    if (r < lo || r > hi) com::Raise(com::err::Overflow);
    return r;
}

// Example: scaled 15000 gives fraction "5000", trimmed to "5", and the result is "1.5" with a '.'
// separator. 30000 loses its whole fraction and gives "3". An empty whole part is written as "0".
std::string CurrencyToString(int64_t scaled) {
    numtext::Decimal d = numtext::FromInteger(scaled, -4);
    std::string whole, fraction;
    numtext::RoundHalfAway(d, 4, whole, fraction);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    std::string out = d.negative ? "-" : "";
    out += whole.empty() ? "0" : whole;
    if (!fraction.empty()) {
        out += CurrentLocale().decimal;
        out += fraction;
    }
    return out;
}

}  // namespace

// One locale is shared by every conversion, so changing it affects all later parsing and
// formatting.
Locale& CurrentLocale() {
    static Locale locale;
    return locale;
}

// Examples: 2.5 has floor 2 with diff 0.5, and 2 is even, so the result is 2. -2.5 has floor -3,
// and fmod(-3, 2) is -1, so the result is -2. NaN and infinities are returned unchanged.
double RoundHalfEven(double d) {
    if (!std::isfinite(d)) return d;
    const double f = std::floor(d);
    const double diff = d - f;
    if (diff < 0.5) return f;
    if (diff > 0.5) return f + 1;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

int16_t CInt(const Variant& v) { return static_cast<int16_t>(ToWhole(v, INT16_MIN, INT16_MAX)); }

// Values within the int32 range become a Long. 2147483648, for example, becomes a Double.
Variant LongOrDouble(int64_t n) {
    if (n >= INT32_MIN && n <= INT32_MAX) return Variant(static_cast<int32_t>(n));
    return Variant(static_cast<double>(n));
}

int32_t CLng(const Variant& v) { return static_cast<int32_t>(ToWhole(v, INT32_MIN, INT32_MAX)); }

// True gives -1. Currency is divided back by 10000. Text is parsed with the current locale and
// raises TypeMismatch or Overflow.
double CDbl(const Variant& v) {
    Variant holder;
    const Variant& x = Resolve(v, holder);
    switch (x.type()) {
        case VarType::Empty: return 0;
        case VarType::Null: com::Raise(com::err::InvalidUseOfNull);
        case VarType::Integer: return x.integer();
        case VarType::Long: return x.lng();
        case VarType::Boolean: return x.boolean() ? -1 : 0;
        case VarType::Single: return x.single();
        case VarType::Double: return x.dbl();
        case VarType::Date: return x.date().value;
        case VarType::Currency: return static_cast<double>(x.currency().scaled) / 10000.0;
        case VarType::String: return ParseOrRaise(x.str());
        default: com::Raise(com::err::TypeMismatch);
    }
}

// A Single is returned as it is. Anything else goes through CDbl and overflows when its magnitude
// exceeds the largest float.
float CSng(const Variant& v) {
    Variant holder;
    const Variant& x = Resolve(v, holder);
    if (x.type() == VarType::Single) return x.single();
    const double d = CDbl(x);
    if (std::fabs(d) > std::numeric_limits<float>::max()) com::Raise(com::err::Overflow);
    return static_cast<float>(d);
}

// Integer types are scaled exactly. Floating values first become decimals of 7 or 15 significant
// digits, so 0.1 becomes scaled 1000 and not its binary expansion. ToCurrency failing, as for
// values beyond the Currency range, raises Overflow.
com::Currency CCur(const Variant& v) {
    Variant holder;
    const Variant& x = Resolve(v, holder);
    numtext::Decimal d;
    switch (x.type()) {
        case VarType::Empty: return {};
        case VarType::Null: com::Raise(com::err::InvalidUseOfNull);
        case VarType::Currency: return x.currency();
        case VarType::Integer: return {static_cast<int64_t>(x.integer()) * 10000};
        case VarType::Long: return {static_cast<int64_t>(x.lng()) * 10000};
        case VarType::Boolean: return {x.boolean() ? -10000 : 0};
        case VarType::Single: d = numtext::FromDouble(x.single(), 7); break;
        case VarType::Double: d = numtext::FromDouble(x.dbl(), 15); break;
        case VarType::Date: d = numtext::FromDouble(x.date().value, 15); break;
        case VarType::String: d = ParseDecimalOrRaise(x.str()); break;
        default: com::Raise(com::err::TypeMismatch);
    }
    std::optional<int64_t> scaled = numtext::ToCurrency(d);
    if (!scaled) com::Raise(com::err::Overflow);
    return {*scaled};
}

bool CBool(const Variant& v) {
    Variant holder;
    const Variant& x = Resolve(v, holder);
    switch (x.type()) {
        case VarType::Empty: return false;
        case VarType::Null: com::Raise(com::err::InvalidUseOfNull);
        case VarType::Boolean: return x.boolean();
        case VarType::Integer: return x.integer() != 0;
        case VarType::Long: return x.lng() != 0;
        case VarType::Single: return x.single() != 0;
        case VarType::Double: return x.dbl() != 0;
        case VarType::Date: return x.date().value != 0;
        case VarType::Currency: return x.currency().scaled != 0;
        // "True" and "False" are matched ignoring case and surrounding blanks. Any other text must
        // parse as a number, which is true when non-zero, or it raises.
        case VarType::String: {
            std::string_view s = TrimBlanks(x.str());
            if (EqualsNoCaseAscii(s, "true")) return true;
            if (EqualsNoCaseAscii(s, "false")) return false;
            return ParseOrRaise(x.str()) != 0;
        }
        default: com::Raise(com::err::TypeMismatch);
    }
}

// Single is written with 7 significant digits and Double with 15, through NumberToString and the
// locale separator.
std::string CStr(const Variant& v) {
    Variant holder;
    const Variant& x = Resolve(v, holder);
    switch (x.type()) {
        case VarType::Empty: return {};
        case VarType::Null: com::Raise(com::err::InvalidUseOfNull);
        case VarType::Boolean: return x.boolean() ? "True" : "False";
        case VarType::Integer: return std::to_string(x.integer());
        case VarType::Long: return std::to_string(x.lng());
        case VarType::Single: return NumberToString(x.single(), 7);
        case VarType::Double: return NumberToString(x.dbl(), 15);
        case VarType::Currency: return CurrencyToString(x.currency().scaled);
        case VarType::Date: return DateToString(x.date());
        case VarType::String: return x.str();
        // An Error variant that is not a missing argument reads as "Error " followed by its own
        // code.
        case VarType::Error: {
            // A missing argument reads as "Error 448" (named argument not found).
            int32_t code = x.error();
            return "Error " + std::to_string(code == com::DISP_E_PARAMNOTFOUND ? 448 : code);
        }
        default: com::Raise(com::err::TypeMismatch);
    }
}

// Numeric types go through CDbl and are then checked by CheckedDate. Text that ParseDateText
// rejects raises TypeMismatch.
com::Date CDate(const Variant& v) {
    Variant holder;
    const Variant& x = Resolve(v, holder);
    switch (x.type()) {
        case VarType::Empty: return {};
        case VarType::Null: com::Raise(com::err::InvalidUseOfNull);
        case VarType::Date: return CheckedDate(x.date().value);
        case VarType::String: {
            std::optional<com::Date> d = ParseDateText(x.str());
            if (!d) com::Raise(com::err::TypeMismatch);
            return *d;
        }
        case VarType::Integer:
        case VarType::Long:
        case VarType::Boolean:
        case VarType::Single:
        case VarType::Double:
        case VarType::Currency: return CheckedDate(CDbl(x));
        default: com::Raise(com::err::TypeMismatch);
    }
}

// Only dereferences. Unlike the other conversions, it does not Resolve the variant.
Variant CVar(const Variant& v) { return v.deref(); }

double Val(std::string_view text) {
    // Blanks, tabs and line feeds are ignored wherever they stand.
    std::string s;
    s.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n') s += c;

    size_t pos = 0;
    // "&H" or "&O" start a hex or octal literal. A '&' followed by anything else gives 0.
    if (pos < s.size() && s[pos] == '&') {
        ++pos;
        int radix = 0;
        if (pos < s.size() && (s[pos] == 'H' || s[pos] == 'h')) radix = 16, ++pos;
        else if (pos < s.size() && (s[pos] == 'O' || s[pos] == 'o')) radix = 8, ++pos;
        else return 0;
        uint64_t value = 0;
        size_t start = pos;
        for (; pos < s.size(); ++pos) {
            char c = s[pos];
            int d = (c >= '0' && c <= '9') ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : 99;
            // Non-digit characters map to 99, so the first character that is invalid for the radix
            // ends the literal.
            if (d >= radix) break;
            value = value * radix + d;
            // The check runs after every digit, so anything beyond 32 bits overflows before value
            // can wrap.
            if (value > 0xFFFFFFFFull) com::Raise(com::err::Overflow);
        }
        if (pos == start) return 0;
        // A trailing '&' marks a Long: &HFFFF is -1, &HFFFF& is 65535.
        if (pos < s.size() && s[pos] == '&') return static_cast<int32_t>(static_cast<uint32_t>(value));
        // Without the trailing '&', values up to 0xFFFF are read as 16-bit Integers, so &HFFFF
        // gives -1, and larger values as 32-bit.
        if (value <= 0xFFFF) return static_cast<int16_t>(value);
        return static_cast<int32_t>(value);
    }

    std::string number;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        if (s[pos] == '-') number += '-';
        ++pos;
    }
    size_t digits = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') number += s[pos++], ++digits;
    if (pos < s.size() && s[pos] == '.') {
        number += s[pos++];
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') number += s[pos++], ++digits;
    }
    // No digits on either side of the point gives 0, as for "abc" or "-.".
    if (digits == 0) return 0;
    // D works like E. At most 6 exponent digits are read, and an exponent letter without digits is
    // dropped, so "1e" gives 1.
    if (pos < s.size() && (s[pos] == 'E' || s[pos] == 'e' || s[pos] == 'D' || s[pos] == 'd')) {
        size_t p = pos + 1;
        std::string exponent = "e";
        if (p < s.size() && (s[p] == '+' || s[p] == '-')) exponent += s[p++];
        size_t expDigits = 0;
        while (p < s.size() && s[p] >= '0' && s[p] <= '9' && expDigits < 6) exponent += s[p++], ++expDigits;
        if (expDigits > 0) number += exponent;
    }
    double value = 0;
    const char* first = number.data();
    // The sign is left out of the parse and applied again at the end from number[0].
    if (*first == '-') ++first;
    auto [ptr, ec] = std::from_chars(first, number.data() + number.size(), value);
    // A result that is out of range but tiny, from a negative exponent, reads as 0. Anything else
    // out of range overflows.
    if (ec == std::errc::result_out_of_range) {
        // Too small reads as 0; too large overflows.
        if (std::abs(value) > 1 || number.find("e-") == std::string::npos) com::Raise(com::err::Overflow);
        value = 0;
    }
    if (std::isinf(value)) com::Raise(com::err::Overflow);
    return number[0] == '-' ? -value : value;
}

double Val(const Variant& v) {
    const Variant& x = v.deref();
    switch (x.type()) {
        case VarType::String: return Val(std::string_view(x.str()));
        case VarType::Empty: return 0;
        case VarType::Null: com::Raise(com::err::InvalidUseOfNull);
        // Anything else is first made a text with CStr, as the run time
        // does: with a decimal comma, Val(1.5) reads "1,5" and gives 1.
        default: return Val(std::string_view(CStr(x)));
    }
}

// Empty and Boolean count as numeric. Date falls to the default and does not. Text counts only
// when it parses completely with the current locale.
bool IsNumeric(const Variant& v) {
    const Variant& x = v.deref();
    switch (x.type()) {
        case VarType::Empty:
        case VarType::Integer:
        case VarType::Long:
        case VarType::Single:
        case VarType::Double:
        case VarType::Currency:
        case VarType::Boolean: return true;
        case VarType::String: {
            numtext::Decimal d;
            return numtext::Parse(x.str(), CurrentLocale(), d) == numtext::ParseStatus::Ok;
        }
        // An object counts when its resolved value is numeric. A COM error while resolving it
        // counts as not numeric.
        case VarType::Object: {
            try {
                Variant holder;
                const Variant& r = Resolve(x, holder);
                return IsNumeric(r);
            } catch (const com::Error&) {
                return false;
            }
        }
        default: return false;
    }
}

// A Date must also pass IsDateValue. Text must be accepted by ParseDateText. Every other type is
// false.
bool IsDate(const Variant& v) {
    const Variant& x = v.deref();
    if (x.type() == VarType::Date) return IsDateValue(x.date().value);
    if (x.type() == VarType::String) return ParseDateText(x.str()).has_value();
    return false;
}

// Any status other than Ok gives nullopt, including Overflow.
std::optional<double> ParseNumber(std::string_view s) {
    numtext::Decimal d;
    if (numtext::Parse(s, CurrentLocale(), d) != numtext::ParseStatus::Ok) return std::nullopt;
    return numtext::ToDouble(d);
}

// e is the power of ten of the first digit. For digits "12345" and exponent -1, n=5 and e=3, which
// gives "1234.5".
std::string NumberToString(double d, int significantDigits) {
    if (d == 0) return "0";
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d < 0 ? "-Inf" : "Inf";
    if (significantDigits < 1) significantDigits = 1;
    const numtext::Decimal dec = numtext::FromDouble(d, significantDigits);
    const char sep = CurrentLocale().decimal;
    const int n = static_cast<int>(dec.digits.size());
    const int e = n - 1 + dec.exponent;  // exponent of the first digit
    std::string out = dec.negative ? "-" : "";
    // Scientific form is used when e < -4 or e >= significantDigits. Digits "1" with exponent -5
    // give "1E-05", with the exponent padded to two digits.
    if (e < -4 || e >= significantDigits) {
        out += dec.digits[0];
        if (n > 1) {
            out += sep;
            out += dec.digits.substr(1);
        }
        out += 'E';
        out += e < 0 ? '-' : '+';
        std::string exp = std::to_string(std::abs(e));
        if (exp.size() < 2) exp = "0" + exp;
        out += exp;
    } else if (e < 0) {
        out += '0';
        out += sep;
        out += std::string(-e - 1, '0');
        out += dec.digits;
    } else if (e + 1 >= n) {
        out += dec.digits;
        out += std::string(e + 1 - n, '0');
    } else {
        out += dec.digits.substr(0, e + 1);
        out += sep;
        out += dec.digits.substr(e + 1);
    }
    return out;
}

}  // namespace vb
