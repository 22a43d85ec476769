#include "vb/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "com/object.h"
#include "vb/strings.h"

namespace vb::numtext {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
using vb::IsDigit;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Leading zeros go and trailing zeros move into the exponent: "01200" with exponent -3 becomes
// "12" with exponent -1, both 1.2; an all-zero value has no digits and exponent 0.
void Normalise(Decimal& d) {
    size_t lead = d.digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    d.digits.erase(0, lead);
    size_t last = d.digits.find_last_not_of('0');
    d.exponent += static_cast<int>(d.digits.size() - 1 - last);
    d.digits.erase(last + 1);
}

// "&H1F", "&O17", "&17": whole numbers of 16 bits up to FFFF, else 32 bits.
ParseStatus ParseRadix(std::string_view s, size_t pos, bool negative, Decimal& out) {
    ++pos;  // '&'
    int radix = 8;
    if (pos < s.size() && (s[pos] == 'H' || s[pos] == 'h')) {
        radix = 16;
        ++pos;
    } else if (pos < s.size() && (s[pos] == 'O' || s[pos] == 'o')) {
        ++pos;
    }
    uint64_t value = 0;
    size_t start = pos;
    while (pos < s.size()) {
        int v = HexValue(s[pos]);
        if (v < 0 || v >= radix) break;
        value = value * radix + v;
        if (value > 0xFFFFFFFFull) return ParseStatus::Overflow;
        ++pos;
    }
    // Without a letter the radix is 8, and any character left over, such as an '8' in octal, makes
    // the text not a number.
    if (pos == start || pos != s.size()) return ParseStatus::NotNumber;
    // Values up to FFFF are read as 16 bits and larger ones as 32: "&HFFFF" is -1, "&H10000" is
    // 65536, "&HFFFFFFFF" is -1; a leading '-' negates afterwards, so "-&HFFFF" gives 1.
    int64_t signedValue = value <= 0xFFFF ? static_cast<int16_t>(value) : static_cast<int32_t>(value);
    if (negative) signedValue = -signedValue;
    out = FromInteger(signedValue);
    return ParseStatus::Ok;
}

}  // namespace

ParseStatus Parse(std::string_view s, const Locale& locale, Decimal& out) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    if (s.empty()) return ParseStatus::NotNumber;

    size_t pos = 0;
    bool negative = false;
    if (s[pos] == '+' || s[pos] == '-') {
        negative = s[pos] == '-';
        ++pos;
        while (pos < s.size() && IsSpace(s[pos])) ++pos;
    }
    if (pos < s.size() && s[pos] == '&') return ParseRadix(s, pos, negative, out);

    std::string whole, fraction;
    // A thousands separator is skipped only after a digit, before a digit and when it differs from
    // the decimal separator: with '.' and ',', "1.234,5" reads as 1234.5.
    while (pos < s.size()) {
        char c = s[pos];
        if (IsDigit(c)) {
            whole += c;
            ++pos;
        } else if (c == locale.thousands && c != locale.decimal && !whole.empty() && pos + 1 < s.size() &&
                   IsDigit(s[pos + 1])) {
            ++pos;  // grouping is not checked, as the run time does not check it
        } else {
            break;
        }
    }
    if (pos < s.size() && s[pos] == locale.decimal) {
        ++pos;
        while (pos < s.size() && IsDigit(s[pos])) fraction += s[pos++];
    }
    if (whole.empty() && fraction.empty()) return ParseStatus::NotNumber;

    long exponent = 0;
    if (pos < s.size() && (s[pos] == 'E' || s[pos] == 'e' || s[pos] == 'D' || s[pos] == 'd')) {
        ++pos;
        bool expNegative = false;
        if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
            expNegative = s[pos] == '-';
            ++pos;
        }
        size_t start = pos;
        while (pos < s.size() && IsDigit(s[pos])) {
            if (exponent < 100000) exponent = exponent * 10 + (s[pos] - '0');
            ++pos;
        }
        if (pos == start) return ParseStatus::NotNumber;
        if (expNegative) exponent = -exponent;
    }
    if (pos != s.size()) return ParseStatus::NotNumber;

    Decimal d;
    d.negative = negative;
    d.digits = whole + fraction;
    // The fraction's digits shift the exponent: "12,5e2" gives digits "125" and exponent 1, that
    // is 1250.
    d.exponent = static_cast<int>(exponent - static_cast<long>(fraction.size()));
    Normalise(d);
    // The double is built only to test the range: too large gives Overflow, while a value too
    // small becomes zero and passes.
    if (!ToDouble(d)) return ParseStatus::Overflow;
    out = std::move(d);
    return ParseStatus::Ok;
}

std::optional<double> ToDouble(const Decimal& d) {
    if (d.isZero()) return 0.0;
    // magnitude is the count of digits before the decimal point, so above 310 the value is surely
    // beyond the double range and below -330 surely under it.
    const long magnitude = static_cast<long>(d.digits.size()) + d.exponent;
    if (magnitude > 310) return std::nullopt;
    if (magnitude < -330) return d.negative ? -0.0 : 0.0;
    std::string text = d.digits + "e" + std::to_string(d.exponent);
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // On out_of_range the magnitude tells overflow from underflow, and underflow becomes zero.
    if (ec == std::errc::result_out_of_range) {
        if (magnitude > 0) return std::nullopt;
        value = 0;
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    if (std::isinf(value)) return std::nullopt;
    return d.negative ? -value : value;
}

Decimal FromDouble(double v, int significantDigits) {
    Decimal d;
    if (v == 0 || !std::isfinite(v)) return d;
    d.negative = v < 0;
    char buf[64];
    // The scientific form already rounds to significantDigits: 1234.56 with 5 gives "1.2346e+03",
    // hence digits "12346" and exponent 3 - 4 = -1.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, significantDigits - 1);
    std::string_view text(buf, res.ptr - buf);
    size_t e = text.find('e');
    std::string mantissa(text.substr(0, e));
    int exp10 = std::atoi(std::string(text.substr(e + 1)).c_str());
    std::string digits;
    for (char c : mantissa)
        if (IsDigit(c)) digits += c;
    d.digits = digits;
    d.exponent = exp10 - static_cast<int>(digits.size() - 1);
    Normalise(d);
    return d;
}

Decimal FromInteger(int64_t v, int exponent) {
    Decimal d;
    d.negative = v < 0;
    uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    d.digits = std::to_string(magnitude);
    d.exponent = exponent;
    Normalise(d);
    return d;
}

std::optional<int64_t> ToCurrency(const Decimal& d) {
    if (d.isZero()) return 0;
    const long shift = d.exponent + 4L;
    std::string whole;
    bool roundUp = false;
    if (shift >= 0) {
        if (static_cast<long>(d.digits.size()) + shift > 19) return std::nullopt;
        whole = d.digits + std::string(shift, '0');
    } else {
        const long keep = static_cast<long>(d.digits.size()) + shift;
        if (keep > 0) whole = d.digits.substr(0, keep);
        // The dropped digits decide the rounding: above one half rounds up,
        // exactly one half rounds to even.
        std::string dropped = keep > 0 ? d.digits.substr(keep) : std::string(-keep, '0') + d.digits;
        if (dropped[0] > '5') {
            roundUp = true;
        } else if (dropped[0] == '5') {
            bool exactHalf = dropped.find_first_not_of('0', 1) == std::string::npos;
            bool odd = !whole.empty() && ((whole.back() - '0') % 2 == 1);
            roundUp = !exactHalf || odd;
        }
    }
    if (whole.size() > 19) return std::nullopt;
    unsigned __int128 value = 0;
    for (char c : whole) value = value * 10 + (c - '0');
    if (roundUp) value += 1;
    // A negative value may reach one more than the positive maximum, the magnitude of the int64_t
    // minimum.
    const unsigned __int128 limit = static_cast<unsigned __int128>(std::numeric_limits<int64_t>::max()) + (d.negative ? 1 : 0);
    if (value > limit) return std::nullopt;
    if (d.negative) return static_cast<int64_t>(0 - static_cast<uint64_t>(value));
    return static_cast<int64_t>(value);
}

void RoundHalfAway(const Decimal& d, int decimals, std::string& whole, std::string& fraction) {
    whole.clear();
    fraction.clear();
    // Negative decimals act as 0; only the magnitude is rounded and the sign is left to the
    // caller, so a first dropped digit of 5 or more rounds away from zero.
    if (decimals < 0) decimals = 0;
    if (!d.isZero()) {
        if (d.exponent >= 0) {
            whole = d.digits + std::string(d.exponent, '0');
        } else {
            const size_t k = static_cast<size_t>(-static_cast<long>(d.exponent));
            if (d.digits.size() > k) {
                whole = d.digits.substr(0, d.digits.size() - k);
                fraction = d.digits.substr(d.digits.size() - k);
            } else {
                fraction = std::string(k - d.digits.size(), '0') + d.digits;
            }
        }
    }
    bool roundUp = false;
    if (static_cast<int>(fraction.size()) > decimals) {
        roundUp = fraction[decimals] >= '5';
        fraction.resize(decimals);
    } else {
        fraction.append(decimals - fraction.size(), '0');
    }
    if (roundUp) {
        std::string all = whole + fraction;
        int i = static_cast<int>(all.size()) - 1;
        while (i >= 0 && all[i] == '9') all[i--] = '0';
        if (i >= 0) all[i]++;
        else all.insert(all.begin(), '1');
        whole = all.substr(0, all.size() - decimals);
        fraction = all.substr(all.size() - decimals);
    }
    size_t lead = whole.find_first_not_of('0');
    // A zero whole part comes back empty; the caller supplies any leading zero.
    whole = lead == std::string::npos ? std::string() : whole.substr(lead);
}

const com::Variant& Resolve(const com::Variant& v, com::Variant& holder) {
    const com::Variant* cur = &v.deref();
    // Each default-member call may return another object, so the chain is followed, and the depth
    // check raises once it passes 8.
    for (int depth = 0; cur->type() == com::VarType::Object; ++depth) {
        const com::Ref<com::Object>& o = cur->object();
        if (!o) com::Raise(com::err::ObjectNotSet);
        std::string_view member = o->DefaultMember();
        if (member.empty() || depth > 8) com::Raise(com::err::NoSuchMember);
        com::Args args;
        com::Variant next = o->Invoke(member, com::CallKind::Get, args);
        // holder keeps the latest value alive, so the returned reference points into either v or
        // holder and the caller must keep both.
        holder = next.deref();
        cur = &holder;
    }
    return *cur;
}

std::string GroupThousands(const std::string& whole, char separator) {
    std::string out;
    const size_t n = whole.size();
    for (size_t i = 0; i < n; ++i) {
        // A separator goes before each digit that has a multiple of three digits after it:
        // "1234567" with '.' gives "1.234.567".
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += whole[i];
    }
    return out;
}

}  // namespace vb::numtext
