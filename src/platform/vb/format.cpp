#include "vb/format.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "com/object.h"
#include "vb/convert.h"
#include "vb/datetime.h"
#include "vb/number_text.h"

namespace vb {

using com::VarType;

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool StartsWithNoCase(std::string_view s, size_t i, std::string_view prefix) {
    if (s.size() - i < prefix.size()) return false;
    for (size_t k = 0; k < prefix.size(); ++k)
        if (Lower(s[i + k]) != Lower(prefix[k])) return false;
    return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && StartsWithNoCase(a, 0, b); }

// ---------------------------------------------------------------- dates

const char* const kMonthNames[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                   "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
const char* const kMonthAbbr[] = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};
const char* const kDayNames[] = {"domingo",     "segunda-feira", "terça-feira", "quarta-feira",
                                 "quinta-feira", "sexta-feira",   "sábado"};
const char* const kDayAbbr[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};

enum class DT {
    Literal, Day1, Day2, DayAbbr, DayName, ShortDate, LongDate, Month1, Month2, MonthAbbr, MonthName,
    Quarter, DayOfYear, Year2, Year4, Weekday, Week, Hour1, Hour2, Minute1, Minute2, Second1, Second2,
    AmPm, GeneralDate, LongTime,
};

struct DateToken {
    DT kind;
    std::string text;   // literal text; for AmPm the morning mark
    std::string text2;  // for AmPm the afternoon mark
};

// Reads a quoted text or a backslash escape at i; false when there is none.
bool ReadLiteral(std::string_view p, size_t& i, std::string& out) {
    if (p[i] == '"') {
        size_t end = p.find('"', i + 1);
        if (end == std::string_view::npos) end = p.size();
        out.append(p.substr(i + 1, end - i - 1));
        i = end < p.size() ? end + 1 : end;
        return true;
    }
    if (p[i] == '\\') {
        if (i + 1 < p.size()) out += p[i + 1];
        i += 2;
        return true;
    }
    return false;
}

bool IsDateLetter(char c) {
    switch (Lower(c)) {
        case 'd': case 'm': case 'y': case 'h': case 'n': case 's': case 'w': case 'q': case 'c':
            return true;
        default:
            return false;
    }
}

bool IsDatePattern(std::string_view p) {
    for (size_t i = 0; i < p.size();) {
        std::string ignored;
        if (ReadLiteral(p, i, ignored)) continue;
        if (IsDateLetter(p[i]) || StartsWithNoCase(p, i, "am/pm") || StartsWithNoCase(p, i, "a/p") ||
            StartsWithNoCase(p, i, "ttttt"))
            return true;
        ++i;
    }
    return false;
}

std::vector<DateToken> TokenizeDate(std::string_view p) {
    std::vector<DateToken> tokens;
    auto literal = [&](std::string_view text) {
        if (!tokens.empty() && tokens.back().kind == DT::Literal) tokens.back().text.append(text);
        else tokens.push_back({DT::Literal, std::string(text), {}});
    };
    for (size_t i = 0; i < p.size();) {
        std::string lit;
        if (ReadLiteral(p, i, lit)) {
            literal(lit);
            continue;
        }
        const bool upper = std::isupper(static_cast<unsigned char>(p[i])) != 0;
        if (StartsWithNoCase(p, i, "am/pm")) {
            tokens.push_back({DT::AmPm, upper ? "AM" : "am", upper ? "PM" : "pm"});
            i += 5;
            continue;
        }
        if (StartsWithNoCase(p, i, "a/p")) {
            tokens.push_back({DT::AmPm, upper ? "A" : "a", upper ? "P" : "p"});
            i += 3;
            continue;
        }
        if (StartsWithNoCase(p, i, "ampm")) {
            tokens.push_back({DT::AmPm, "AM", "PM"});
            i += 4;
            continue;
        }
        const char c = Lower(p[i]);
        size_t run = 1;
        while (i + run < p.size() && Lower(p[i + run]) == c) ++run;
        DT kind = DT::Literal;
        size_t take = 1;
        switch (c) {
            case 'd': {
                static const DT kinds[] = {DT::Day1, DT::Day2, DT::DayAbbr, DT::DayName, DT::ShortDate, DT::LongDate};
                take = run > 6 ? 6 : run;
                kind = kinds[take - 1];
                break;
            }
            case 'm': {
                static const DT kinds[] = {DT::Month1, DT::Month2, DT::MonthAbbr, DT::MonthName};
                take = run > 4 ? 4 : run;
                kind = kinds[take - 1];
                break;
            }
            case 'y':
                take = run >= 4 ? 4 : run >= 2 ? 2 : 1;
                kind = take == 4 ? DT::Year4 : take == 2 ? DT::Year2 : DT::DayOfYear;
                break;
            case 'h': take = run >= 2 ? 2 : 1; kind = take == 2 ? DT::Hour2 : DT::Hour1; break;
            case 'n': take = run >= 2 ? 2 : 1; kind = take == 2 ? DT::Minute2 : DT::Minute1; break;
            case 's': take = run >= 2 ? 2 : 1; kind = take == 2 ? DT::Second2 : DT::Second1; break;
            case 'w': take = run >= 2 ? 2 : 1; kind = take == 2 ? DT::Week : DT::Weekday; break;
            case 'q': kind = DT::Quarter; break;
            case 'c': kind = DT::GeneralDate; break;
            case 't':
                if (run >= 5) {
                    take = 5;
                    kind = DT::LongTime;
                }
                break;
            default: break;
        }
        if (kind == DT::Literal) {
            literal(p.substr(i, 1));
            ++i;
        } else {
            tokens.push_back({kind, {}, {}});
            i += take;
        }
    }
    // "m" and "mm" next to an hour or a second are minutes.
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != DT::Month1 && tokens[i].kind != DT::Month2) continue;
        bool minute = false;
        for (size_t j = i; j-- > 0;) {
            if (tokens[j].kind == DT::Literal) continue;
            minute = tokens[j].kind == DT::Hour1 || tokens[j].kind == DT::Hour2;
            break;
        }
        for (size_t j = i + 1; !minute && j < tokens.size(); ++j) {
            if (tokens[j].kind == DT::Literal) continue;
            minute = tokens[j].kind == DT::Second1 || tokens[j].kind == DT::Second2;
            break;
        }
        if (minute) tokens[i].kind = tokens[i].kind == DT::Month1 ? DT::Minute1 : DT::Minute2;
    }
    return tokens;
}

std::string Two(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

std::string FormatDate(com::Date date, std::string_view pattern) {
    const std::vector<DateToken> tokens = TokenizeDate(pattern);
    bool twelveHours = false;
    for (const DateToken& t : tokens)
        if (t.kind == DT::AmPm) twelveHours = true;

    const DateParts p = SplitDate(date);
    const int weekday = Weekday(date);  // 1 = Sunday
    const int hour12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
    const int hour = twelveHours ? hour12 : p.hour;

    std::string out;
    for (const DateToken& t : tokens) {
        switch (t.kind) {
            case DT::Literal: out += t.text; break;
            case DT::Day1: out += std::to_string(p.day); break;
            case DT::Day2: out += Two(p.day); break;
            case DT::DayAbbr: out += kDayAbbr[weekday - 1]; break;
            case DT::DayName: out += kDayNames[weekday - 1]; break;
            case DT::ShortDate: out += Two(p.day) + "-" + Two(p.month) + "-" + std::to_string(p.year); break;
            case DT::LongDate:
                out += std::string(kDayNames[weekday - 1]) + ", " + std::to_string(p.day) + " de " +
                       kMonthNames[p.month - 1] + " de " + std::to_string(p.year);
                break;
            case DT::Month1: out += std::to_string(p.month); break;
            case DT::Month2: out += Two(p.month); break;
            case DT::MonthAbbr: out += kMonthAbbr[p.month - 1]; break;
            case DT::MonthName: out += kMonthNames[p.month - 1]; break;
            case DT::Quarter: out += std::to_string((p.month - 1) / 3 + 1); break;
            case DT::DayOfYear: out += std::to_string(DayOfYear(date)); break;
            case DT::Year2: out += Two(p.year % 100); break;
            case DT::Year4: {
                char buf[16];
                std::snprintf(buf, sizeof buf, "%04d", p.year);
                out += buf;
                break;
            }
            case DT::Weekday: out += std::to_string(weekday); break;
            case DT::Week: {
                // Weeks start on Sunday; the first week holds 1 January.
                const int jan1 = Weekday(DateSerial(p.year, 1, 1));
                out += std::to_string((DayOfYear(date) + jan1 - 2) / 7 + 1);
                break;
            }
            case DT::Hour1: out += std::to_string(hour); break;
            case DT::Hour2: out += Two(hour); break;
            case DT::Minute1: out += std::to_string(p.minute); break;
            case DT::Minute2: out += Two(p.minute); break;
            case DT::Second1: out += std::to_string(p.second); break;
            case DT::Second2: out += Two(p.second); break;
            case DT::AmPm: out += p.hour < 12 ? t.text : t.text2; break;
            case DT::GeneralDate: out += DateToString(date); break;
            case DT::LongTime: out += Two(p.hour) + ":" + Two(p.minute) + ":" + Two(p.second); break;
        }
    }
    return out;
}

// ---------------------------------------------------------------- numbers

enum class NT { Zero, Hash, Point, Comma, Percent, Literal };

struct NumToken {
    NT kind;
    std::string text;
};

std::vector<std::string_view> SplitSections(std::string_view p) {
    std::vector<std::string_view> sections;
    size_t start = 0;
    for (size_t i = 0; i < p.size();) {
        std::string ignored;
        if (ReadLiteral(p, i, ignored)) continue;
        if (p[i] == ';') {
            sections.push_back(p.substr(start, i - start));
            start = i + 1;
        }
        ++i;
    }
    sections.push_back(p.substr(start));
    return sections;
}

std::vector<NumToken> TokenizeNumber(std::string_view p) {
    std::vector<NumToken> tokens;
    bool seenPoint = false;
    auto literal = [&](std::string_view text) {
        if (!tokens.empty() && tokens.back().kind == NT::Literal) tokens.back().text.append(text);
        else tokens.push_back({NT::Literal, std::string(text)});
    };
    for (size_t i = 0; i < p.size();) {
        std::string lit;
        if (ReadLiteral(p, i, lit)) {
            literal(lit);
            continue;
        }
        switch (p[i]) {
            case '0': tokens.push_back({NT::Zero, {}}); break;
            case '#': tokens.push_back({NT::Hash, {}}); break;
            case ',': tokens.push_back({NT::Comma, {}}); break;
            case '%': tokens.push_back({NT::Percent, {}}); break;
            case '.':
                if (!seenPoint) {
                    tokens.push_back({NT::Point, {}});
                    seenPoint = true;
                } else {
                    literal(".");
                }
                break;
            default: literal(p.substr(i, 1)); break;
        }
        ++i;
    }
    return tokens;
}

bool IsDigitToken(const NumToken& t) { return t.kind == NT::Zero || t.kind == NT::Hash; }

std::string FormatNumberSection(numtext::Decimal value, std::string_view section, bool showSign) {
    const Locale& loc = CurrentLocale();
    const std::vector<NumToken> tokens = TokenizeNumber(section);

    size_t point = tokens.size();
    for (size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind == NT::Point) {
            point = i;
            break;
        }

    // Digit placeholders of the whole part and where they stand.
    std::vector<size_t> wholeSlots;
    for (size_t i = 0; i < point; ++i)
        if (IsDigitToken(tokens[i])) wholeSlots.push_back(i);
    size_t minWhole = 0;
    for (size_t k = 0; k < wholeSlots.size(); ++k)
        if (tokens[wholeSlots[k]].kind == NT::Zero) {
            minWhole = wholeSlots.size() - k;
            break;
        }
    // Commas: between digit placeholders they group; after the last one they
    // divide by 1000 each.
    bool group = false;
    int scaleCommas = 0;
    for (size_t i = 0; i < point; ++i) {
        if (tokens[i].kind != NT::Comma) continue;
        const bool before = !wholeSlots.empty() && wholeSlots.front() < i;
        const bool after = !wholeSlots.empty() && wholeSlots.back() > i;
        if (before && after) group = true;
        else if (before) ++scaleCommas;
    }
    size_t maxFraction = 0, minFraction = 0;
    for (size_t i = point + 1; i < tokens.size(); ++i) {
        if (!IsDigitToken(tokens[i])) continue;
        ++maxFraction;
        if (tokens[i].kind == NT::Zero) minFraction = maxFraction;
    }
    bool percent = false;
    for (const NumToken& t : tokens)
        if (t.kind == NT::Percent) percent = true;

    if (!value.isZero()) {
        if (percent) value.exponent += 2;
        value.exponent -= 3 * scaleCommas;
    }
    std::string whole, fraction;
    numtext::RoundHalfAway(value, static_cast<int>(maxFraction), whole, fraction);
    while (fraction.size() > minFraction && fraction.back() == '0') fraction.pop_back();
    const bool zero = whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
    if (whole.size() < minWhole) whole.insert(0, minWhole - whole.size(), '0');

    // Whole digits assigned to the placeholders from the right; digits beyond
    // them all go to the first placeholder.
    std::vector<std::string> assigned(tokens.size());
    if (group) {
        if (!wholeSlots.empty()) assigned[wholeSlots.front()] = numtext::GroupThousands(whole, loc.thousands);
    } else if (!wholeSlots.empty()) {
        size_t remaining = whole.size();
        for (size_t k = wholeSlots.size(); k-- > 0;) {
            if (k == 0) {
                assigned[wholeSlots[k]] = whole.substr(0, remaining);
            } else if (remaining > 0) {
                assigned[wholeSlots[k]] = whole.substr(remaining - 1, 1);
                --remaining;
            }
        }
    }

    std::string out;
    if (showSign && value.negative && !zero) out += '-';
    size_t fractionIndex = 0;
    bool wholeWritten = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const NumToken& t = tokens[i];
        switch (t.kind) {
            case NT::Literal: out += t.text; break;
            case NT::Percent: out += '%'; break;
            case NT::Comma: break;
            case NT::Point:
                // A pattern without whole placeholders still shows the whole digits.
                if (wholeSlots.empty() && !wholeWritten) out += whole;
                wholeWritten = true;
                out += loc.decimal;
                break;
            case NT::Zero:
            case NT::Hash:
                if (i < point) {
                    out += assigned[i];
                    wholeWritten = true;
                } else {
                    if (fractionIndex < fraction.size()) out += fraction[fractionIndex];
                    ++fractionIndex;
                }
                break;
        }
    }
    return out;
}

// The number behind a value for a number pattern; false when it has none.
bool ToDecimal(const com::Variant& x, numtext::Decimal& d) {
    switch (x.type()) {
        case VarType::Empty: d = {}; return true;
        case VarType::Integer: d = numtext::FromInteger(x.integer()); return true;
        case VarType::Long: d = numtext::FromInteger(x.lng()); return true;
        case VarType::Boolean: d = numtext::FromInteger(x.boolean() ? -1 : 0); return true;
        case VarType::Single: d = numtext::FromDouble(x.single(), 7); return true;
        case VarType::Double: d = numtext::FromDouble(x.dbl(), 15); return true;
        case VarType::Date: d = numtext::FromDouble(x.date().value, 15); return true;
        case VarType::Currency: d = numtext::FromInteger(x.currency().scaled, -4); return true;
        case VarType::String: return numtext::Parse(x.str(), CurrentLocale(), d) == numtext::ParseStatus::Ok;
        default: return false;
    }
}

bool ToDateValue(const com::Variant& x, com::Date& d) {
    switch (x.type()) {
        case VarType::Date: d = x.date(); return true;
        case VarType::String: {
            if (std::optional<com::Date> parsed = ParseDateText(x.str())) {
                d = *parsed;
                return true;
            }
            std::optional<double> n = ParseNumber(x.str());
            if (!n) return false;
            d = com::Date{*n};
            return true;
        }
        case VarType::Empty:
        case VarType::Integer:
        case VarType::Long:
        case VarType::Boolean:
        case VarType::Single:
        case VarType::Double:
        case VarType::Currency:
            try {
                d = CDate(x);
                return true;
            } catch (const com::Error&) {
                return false;
            }
        default: return false;
    }
}

std::string FormatAsNumber(const com::Variant& x, std::string_view pattern) {
    numtext::Decimal d;
    if (!ToDecimal(x, d)) return CStr(x);
    const std::vector<std::string_view> sections = SplitSections(pattern);
    if (sections.size() >= 2 && d.negative && !sections[1].empty()) {
        d.negative = false;
        return FormatNumberSection(d, sections[1], false);
    }
    if (sections.size() >= 3 && d.isZero() && !sections[2].empty()) return FormatNumberSection(d, sections[2], false);
    return FormatNumberSection(d, sections[0], true);
}

std::string FormatAsDate(const com::Variant& x, std::string_view pattern) {
    com::Date d;
    if (!ToDateValue(x, d)) return CStr(x);
    return FormatDate(d, pattern);
}

std::string NumberOrText(const com::Variant& x, double& n, bool& isNumber) {
    numtext::Decimal d;
    isNumber = ToDecimal(x, d);
    if (isNumber) n = numtext::ToDouble(d).value_or(0);
    return isNumber ? std::string() : CStr(x);
}

}  // namespace

std::string Format(const com::Variant& value, std::string_view pattern) {
    com::Variant holder;
    const com::Variant& x = numtext::Resolve(value, holder);  // an object formats as its default member
    if (x.isNull()) return {};
    if (pattern.empty() || x.isArray() || x.type() == VarType::Error) return CStr(x);

    // Named patterns.
    if (EqualsNoCase(pattern, "General Number")) {
        numtext::Decimal d;
        if (!ToDecimal(x, d)) return CStr(x);
        return NumberToString(numtext::ToDouble(d).value_or(0), 15);
    }
    if (EqualsNoCase(pattern, "Currency")) return FormatAsNumber(x, "#,##0.00 \"€\"");
    if (EqualsNoCase(pattern, "Fixed")) return FormatAsNumber(x, "0.00");
    if (EqualsNoCase(pattern, "Standard")) return FormatAsNumber(x, "#,##0.00");
    if (EqualsNoCase(pattern, "Percent")) return FormatAsNumber(x, "0.00%");
    if (EqualsNoCase(pattern, "General Date")) {
        com::Date d;
        return ToDateValue(x, d) ? DateToString(d) : CStr(x);
    }
    if (EqualsNoCase(pattern, "Long Date")) return FormatAsDate(x, "dddddd");
    if (EqualsNoCase(pattern, "Medium Date")) return FormatAsDate(x, "dd-mmm-yy");
    if (EqualsNoCase(pattern, "Short Date")) return FormatAsDate(x, "dd-mm-yyyy");
    if (EqualsNoCase(pattern, "Long Time")) return FormatAsDate(x, "hh:nn:ss");
    if (EqualsNoCase(pattern, "Medium Time")) return FormatAsDate(x, "hh:nn AM/PM");
    if (EqualsNoCase(pattern, "Short Time")) return FormatAsDate(x, "hh:nn");
    static const struct {
        const char* name;
        const char* yes;
        const char* no;
    } kTruth[] = {{"Yes/No", "Yes", "No"}, {"True/False", "True", "False"}, {"On/Off", "On", "Off"}};
    for (const auto& t : kTruth) {
        if (!EqualsNoCase(pattern, t.name)) continue;
        double n = 0;
        bool isNumber = false;
        std::string text = NumberOrText(x, n, isNumber);
        if (!isNumber) return text;
        return n != 0 ? t.yes : t.no;
    }

    if (IsDatePattern(pattern)) return FormatAsDate(x, pattern);
    return FormatAsNumber(x, pattern);
}

std::string FormatNumberFixed(double value, int decimals) {
    const numtext::Decimal d = numtext::FromDouble(value, 15);
    std::string whole, fraction;
    numtext::RoundHalfAway(d, decimals, whole, fraction);
    const bool zero = whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
    std::string out = d.negative && !zero ? "-" : "";
    out += whole.empty() ? "0" : whole;
    if (decimals > 0) {
        out += CurrentLocale().decimal;
        out += fraction;
    }
    return out;
}

std::string FormatNumber(double value, int decimals, bool groupDigits) {
    const numtext::Decimal d = numtext::FromDouble(value, 15);
    std::string whole, fraction;
    numtext::RoundHalfAway(d, decimals, whole, fraction);
    const bool zero = whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
    std::string out = d.negative && !zero ? "-" : "";
    if (whole.empty()) whole = "0";
    out += groupDigits ? numtext::GroupThousands(whole, CurrentLocale().thousands) : whole;
    if (decimals > 0) {
        out += CurrentLocale().decimal;
        out += fraction;
    }
    return out;
}

}  // namespace vb
