/*
 * Carries out Format's patterns. A value is first resolved, then a named pattern is mapped to an
 * explicit pattern string. IsDatePattern then sends the pattern either to the date path
 * (TokenizeDate, then FormatDate) or to the number path. The number path picks a ';' section by
 * the value's sign or zero, reads its layout, scales and rounds the digits, assigns them to
 * placeholders and writes them out. Month and day names are Portuguese, and the separators come
 * from CurrentLocale. A value that cannot be read as the pattern's kind comes back as CStr.
 * FormatNumberFixed and FormatNumber are simpler fixed-decimal forms.
 */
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

// Casting to unsigned char keeps tolower defined for bytes above 127, such as those of "ç".
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Needs i <= s.size(); every caller passes a position inside s.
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

// The parts of a date pattern. Literal holds the text copied as it is; the other kinds each take a
// value from the date.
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
    // Expects i < p.size(). An unclosed quote runs to the end of the pattern, and a backslash
    // copies the one character after it.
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

// 't' is missing on purpose, since only the run "ttttt" counts; 'a' and 'p' are read only as AM/PM
// marks.
bool IsDateLetter(char c) {
    switch (Lower(c)) {
        case 'd': case 'm': case 'y': case 'h': case 'n': case 's': case 'w': case 'q': case 'c':
            return true;
        default:
            return false;
    }
}

// A single date letter outside quotes or escapes makes the whole pattern a date pattern: "0 \"d\""
// is a number pattern, but "0 d" is a date pattern.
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

// The morning and afternoon marks a pattern spells at i into `token`;
// returns how many characters the spelling takes, 0 when there is none.
size_t ReadAmPm(std::string_view p, size_t i, DateToken& token) {
    // The case of the first letter sets the case of the marks: "AM/PM" gives "AM"/"PM" and "a/p"
    // gives "a"/"p"; "ampm" always gives upper case.
    const bool upper = std::isupper(static_cast<unsigned char>(p[i])) != 0;
    if (StartsWithNoCase(p, i, "am/pm")) {
        token = {DT::AmPm, upper ? "AM" : "am", upper ? "PM" : "pm"};
        return 5;
    }
    if (StartsWithNoCase(p, i, "a/p")) {
        token = {DT::AmPm, upper ? "A" : "a", upper ? "P" : "p"};
        return 3;
    }
    if (StartsWithNoCase(p, i, "ampm")) {
        token = {DT::AmPm, "AM", "PM"};
        return 4;
    }
    return 0;
}

// The date parts a run of one letter makes, per letter from the shortest run
// up: a longer run takes the longest that fits it, and what is left of the
// run starts the next part.
struct DateLetterRun {
    char letter;
    size_t length;
    DT kind;
};

// The entries for each letter are in rising length, which DateLetterKind relies on when it keeps
// the last match.
const DateLetterRun kDateLetterRuns[] = {
    {'d', 1, DT::Day1}, {'d', 2, DT::Day2}, {'d', 3, DT::DayAbbr},
    {'d', 4, DT::DayName}, {'d', 5, DT::ShortDate}, {'d', 6, DT::LongDate},
    {'m', 1, DT::Month1}, {'m', 2, DT::Month2}, {'m', 3, DT::MonthAbbr}, {'m', 4, DT::MonthName},
    {'y', 1, DT::DayOfYear}, {'y', 2, DT::Year2}, {'y', 4, DT::Year4},
    {'h', 1, DT::Hour1}, {'h', 2, DT::Hour2},
    {'n', 1, DT::Minute1}, {'n', 2, DT::Minute2},
    {'s', 1, DT::Second1}, {'s', 2, DT::Second2},
    {'w', 1, DT::Weekday}, {'w', 2, DT::Week},
    {'q', 1, DT::Quarter},
    {'c', 1, DT::GeneralDate},
    {'t', 5, DT::LongTime},
};

// The part a run of `run` letters `c` (lower case) starts with, and in
// `take` how many of the letters it takes; Literal (taking one) when the
// run makes no part.
DT DateLetterKind(char c, size_t run, size_t& take) {
    // The last entry that fits wins. "yyy" (run 3) matches y1 and y2, so it takes Year2 and leaves
    // one 'y', which becomes DayOfYear; "mmmmm" gives MonthName and then Month1.
    DT kind = DT::Literal;
    take = 1;
    for (const DateLetterRun& r : kDateLetterRuns)
        if (r.letter == c && r.length <= run) {
            kind = r.kind;
            take = r.length;
        }
    return kind;
}

// The kind of the nearest token before token i (or after it) that is no
// literal; Literal when there is none.
DT NeighbourPart(const std::vector<DateToken>& tokens, size_t i, bool after) {
    if (after) {
        for (size_t j = i + 1; j < tokens.size(); ++j)
            if (tokens[j].kind != DT::Literal) return tokens[j].kind;
    } else {
        for (size_t j = i; j-- > 0;)
            if (tokens[j].kind != DT::Literal) return tokens[j].kind;
    }
    return DT::Literal;
}

// "m" and "mm" next to an hour or a second are minutes.
void MonthsNextToTimesAreMinutes(std::vector<DateToken>& tokens) {
    // Only Month1 and Month2 are changed, and only into minutes, so the hour and second neighbours
    // looked at stay the same during the loop. "hh:mm" and "mm:ss" give minutes, while
    // "dd/mm/yyyy" keeps the month.
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != DT::Month1 && tokens[i].kind != DT::Month2) continue;
        const DT before = NeighbourPart(tokens, i, false);
        const DT after = NeighbourPart(tokens, i, true);
        const bool minute =
            before == DT::Hour1 || before == DT::Hour2 || after == DT::Second1 || after == DT::Second2;
        if (minute) tokens[i].kind = tokens[i].kind == DT::Month1 ? DT::Minute1 : DT::Minute2;
    }
}

std::vector<DateToken> TokenizeDate(std::string_view p) {
    // Adjacent literal text is merged into a single token.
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
        DateToken mark{DT::Literal, {}, {}};
        // AM/PM marks are matched before letter runs, so the 'a', 'p' and 'm' in them are never
        // read as date letters.
        if (const size_t length = ReadAmPm(p, i, mark)) {
            tokens.push_back(std::move(mark));
            i += length;
            continue;
        }
        // Letters are compared in lower case, so "Dd" is a run of two 'd'.
        const char c = Lower(p[i]);
        size_t run = 1;
        while (i + run < p.size() && Lower(p[i + run]) == c) ++run;
        size_t take = 1;
        const DT kind = DateLetterKind(c, run, take);
        if (kind == DT::Literal) {
            literal(p.substr(i, 1));
            ++i;
        } else {
            tokens.push_back({kind, {}, {}});
            i += take;
        }
    }
    MonthsNextToTimesAreMinutes(tokens);
    return tokens;
}

std::string Two(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

std::string FormatDate(com::Date date, std::string_view pattern) {
    const std::vector<DateToken> tokens = TokenizeDate(pattern);
    // A single AM/PM mark switches every hour in the pattern to the 12-hour clock.
    bool twelveHours = false;
    for (const DateToken& t : tokens)
        if (t.kind == DT::AmPm) twelveHours = true;

    // SplitDate raises 6 for a Date value that is no date, so such a value raises here instead of
    // falling back to CStr.
    const DateParts p = SplitDate(date);
    const int weekday = Weekday(date);  // 1 = Sunday
    // 0 and 12 both show 12, and 13 shows 1.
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
                // Day 0 gives "sábado, 30 de dezembro de 1899".
                out += std::string(kDayNames[weekday - 1]) + ", " + std::to_string(p.day) + " de " +
                       kMonthNames[p.month - 1] + " de " + std::to_string(p.year);
                break;
            case DT::Month1: out += std::to_string(p.month); break;
            case DT::Month2: out += Two(p.month); break;
            case DT::MonthAbbr: out += kMonthAbbr[p.month - 1]; break;
            case DT::MonthName: out += kMonthNames[p.month - 1]; break;
            // Month 5 gives (4 / 3) + 1 = 2.
            case DT::Quarter: out += std::to_string((p.month - 1) / 3 + 1); break;
            case DT::DayOfYear: out += std::to_string(DayOfYear(date)); break;
            // 2024 gives "24" and 1905 gives "05".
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
                // 1 January on a Wednesday (4) puts Saturday, 4 January, in week (4 + 4 - 2) / 7 +
                // 1 = 1 and Sunday, 5 January, in week 2.
                out += std::to_string((DayOfYear(date) + jan1 - 2) / 7 + 1);
                break;
            }
            case DT::Hour1: out += std::to_string(hour); break;
            case DT::Hour2: out += Two(hour); break;
            case DT::Minute1: out += std::to_string(p.minute); break;
            case DT::Minute2: out += Two(p.minute); break;
            case DT::Second1: out += std::to_string(p.second); break;
            case DT::Second2: out += Two(p.second); break;
            // The mark follows the 24-hour clock whatever the hour tokens show.
            case DT::AmPm: out += p.hour < 12 ? t.text : t.text2; break;
            case DT::GeneralDate: out += DateToString(date); break;
            // Always 24-hour with two digits, even when the pattern has an AM/PM mark.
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

// A ';' inside quotes or after a backslash does not split, and empty sections are kept:
// "0;;\"zero\"" gives "0", "" and "\"zero\"".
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

// The pattern always uses ',' and '.' whatever the locale; the locale applies only to the output.
// Any other character, 'E' and '-' included, is literal text.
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

// What the placeholders of a number section ask for.
struct NumberLayout {
    std::vector<NumToken> tokens;
    size_t point = 0;                 // the decimal point's token; tokens.size() when none
    std::vector<size_t> wholeSlots;   // digit placeholders of the whole part, where they stand
    size_t minWhole = 0;              // whole digits always shown
    bool group = false;               // thousands grouped
    int scaleCommas = 0;              // divisions by 1000
    // The fraction placeholders, and the position of the last '0' among them: "0.0#" gives 2 and
    // 1.
    size_t maxFraction = 0, minFraction = 0;
    bool percent = false;
};

// Commas: between digit placeholders they group; after the last one they
// divide by 1000 each.
void ReadCommas(NumberLayout& l) {
    for (size_t i = 0; i < l.point; ++i) {
        if (l.tokens[i].kind != NT::Comma) continue;
        // A comma before every whole placeholder has no slot on its left, so it does nothing.
        const bool before = !l.wholeSlots.empty() && l.wholeSlots.front() < i;
        const bool after = !l.wholeSlots.empty() && l.wholeSlots.back() > i;
        if (before && after) l.group = true;
        else if (before) ++l.scaleCommas;
    }
}

// The layout of a section: its tokens, and what its placeholders, commas and
// percent sign ask for.
NumberLayout ReadNumberLayout(std::string_view section) {
    NumberLayout l;
    l.tokens = TokenizeNumber(section);
    const std::vector<NumToken>& tokens = l.tokens;
    l.point = tokens.size();
    for (size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind == NT::Point) {
            l.point = i;
            break;
        }
    for (size_t i = 0; i < l.point; ++i)
        if (IsDigitToken(tokens[i])) l.wholeSlots.push_back(i);
    // Counts from the first '0' to the last whole placeholder: "#,#00" has the slots # # 0 0, so 2
    // whole digits are always shown.
    for (size_t k = 0; k < l.wholeSlots.size(); ++k)
        if (tokens[l.wholeSlots[k]].kind == NT::Zero) {
            l.minWhole = l.wholeSlots.size() - k;
            break;
        }
    ReadCommas(l);
    for (size_t i = l.point + 1; i < tokens.size(); ++i) {
        if (!IsDigitToken(tokens[i])) continue;
        ++l.maxFraction;
        if (tokens[i].kind == NT::Zero) l.minFraction = l.maxFraction;
    }
    for (const NumToken& t : tokens)
        if (t.kind == NT::Percent) l.percent = true;
    return l;
}

// The value's whole and decimal digits as the layout shows them, after the
// percent sign and the scaling commas; returns whether they are all zero.
bool LayoutDigits(numtext::Decimal& value, const NumberLayout& l, std::string& whole, std::string& fraction) {
    // A zero is left unscaled. The percent sign multiplies by 100 and each scaling comma divides
    // by 1000, so "0," shows 1500 as 2.
    if (!value.isZero()) {
        if (l.percent) value.exponent += 2;
        value.exponent -= 3 * l.scaleCommas;
    }
    numtext::RoundHalfAway(value, static_cast<int>(l.maxFraction), whole, fraction);
    while (fraction.size() > l.minFraction && fraction.back() == '0') fraction.pop_back();
    // Zero is judged before padding, so the zeros added for minWhole do not count; -0.004 with
    // "0.00" is zero and so gets no '-'.
    const bool zero = whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
    if (whole.size() < l.minWhole) whole.insert(0, l.minWhole - whole.size(), '0');
    return zero;
}

// Whole digits assigned to the placeholders from the right; digits beyond
// them all go to the first placeholder. Grouped, they all go to the first.
std::vector<std::string> AssignWholeDigits(const NumberLayout& l, const std::string& whole, const Locale& loc) {
    std::vector<std::string> assigned(l.tokens.size());
    if (l.wholeSlots.empty()) return assigned;
    if (l.group) {
        assigned[l.wholeSlots.front()] = numtext::GroupThousands(whole, loc.thousands);
        return assigned;
    }
    // 12345 on "#00" puts '5' and '4' on the last two slots and "123" on the first. Slots with no
    // digit left get nothing, since the zeros were already padded into whole.
    size_t remaining = whole.size();
    for (size_t k = l.wholeSlots.size(); k-- > 0;) {
        if (k == 0) {
            assigned[l.wholeSlots[k]] = whole.substr(0, remaining);
        } else if (remaining > 0) {
            assigned[l.wholeSlots[k]] = whole.substr(remaining - 1, 1);
            --remaining;
        }
    }
    return assigned;
}

// The section's tokens written out with the digits in their places.
std::string WriteNumber(const NumberLayout& l, const std::vector<std::string>& assigned, const std::string& whole,
                        const std::string& fraction, const Locale& loc) {
    std::string out;
    size_t fractionIndex = 0;
    bool wholeWritten = false;
    for (size_t i = 0; i < l.tokens.size(); ++i) {
        const NumToken& t = l.tokens[i];
        switch (t.kind) {
            case NT::Literal: out += t.text; break;
            case NT::Percent: out += '%'; break;
            // Grouping and scaling were applied in the layout, so the comma itself writes nothing.
            case NT::Comma: break;
            case NT::Point:
                // A pattern without whole placeholders still shows the whole digits.
                if (l.wholeSlots.empty() && !wholeWritten) out += whole;
                wholeWritten = true;
                out += loc.decimal;
                break;
            case NT::Zero:
            case NT::Hash:
                if (i < l.point) {
                    out += assigned[i];
                    wholeWritten = true;
                } else {
                    // Fraction placeholders beyond the trimmed digits write nothing, which is how
                    // '#' drops trailing zeros.
                    if (fractionIndex < fraction.size()) out += fraction[fractionIndex];
                    ++fractionIndex;
                }
                break;
        }
    }
    return out;
}

std::string FormatNumberSection(numtext::Decimal value, std::string_view section, bool showSign) {
    const Locale& loc = CurrentLocale();
    const NumberLayout layout = ReadNumberLayout(section);
    std::string whole, fraction;
    const bool zero = LayoutDigits(value, layout, whole, fraction);
    const std::vector<std::string> assigned = AssignWholeDigits(layout, whole, loc);
    std::string out;
    // The sign goes before the whole section, literals included.
    if (showSign && value.negative && !zero) out += '-';
    return out + WriteNumber(layout, assigned, whole, fraction, loc);
}

// The number behind a value for a number pattern; false when it has none.
bool ToDecimal(const com::Variant& x, numtext::Decimal& d) {
    switch (x.type()) {
        case VarType::Empty: d = {}; return true;
        case VarType::Integer: d = numtext::FromInteger(x.integer()); return true;
        case VarType::Long: d = numtext::FromInteger(x.lng()); return true;
        // True counts as -1, so it formats as a negative number.
        case VarType::Boolean: d = numtext::FromInteger(x.boolean() ? -1 : 0); return true;
        case VarType::Single: d = numtext::FromDouble(x.single(), 7); return true;
        case VarType::Double: d = numtext::FromDouble(x.dbl(), 15); return true;
        case VarType::Date: d = numtext::FromDouble(x.date().value, 15); return true;
        case VarType::Currency: d = numtext::FromInteger(x.currency().scaled, -4); return true;
        // A text that is not a number gives false, and Format then returns it through CStr.
        case VarType::String: return numtext::Parse(x.str(), CurrentLocale(), d) == numtext::ParseStatus::Ok;
        default: return false;
    }
}

bool ToDateValue(const com::Variant& x, com::Date& d) {
    switch (x.type()) {
        case VarType::Date: d = x.date(); return true;
        case VarType::String: {
            // The date forms are tried first; then a number text is accepted only when it is a
            // date, so "45000" is read as day 45000.
            if (std::optional<com::Date> parsed = ParseDateText(x.str())) {
                d = *parsed;
                return true;
            }
            std::optional<double> n = ParseNumber(x.str());
            if (!n) return false;
            if (!IsDateValue(*n)) return false;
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
            // CDate raises for a number that is no date; catching that makes Format return the
            // value through CStr.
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
    // The negative section writes no sign of its own, so a pattern such as "0;(0)" shows
    // parentheses alone; an empty section falls back to the first.
    if (sections.size() >= 2 && d.negative && !sections[1].empty()) {
        d.negative = false;
        return FormatNumberSection(d, sections[1], false);
    }
    // Zero is tested before rounding, so 0.001 with "0;-0;\"zero\"" uses the first section.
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
    // holder is declared here so that whatever Resolve stores in it stays alive while x is used.
    com::Variant holder;
    const com::Variant& x = numtext::Resolve(value, holder);  // an object formats as its default member
    // Null formats as an empty text with any pattern.
    if (x.isNull()) return {};
    // An empty pattern, an array or an Error value is returned as CStr gives it.
    if (pattern.empty() || x.isArray() || x.type() == VarType::Error) return CStr(x);

    // Named patterns.
    if (EqualsNoCase(pattern, "General Number")) {
        numtext::Decimal d;
        if (!ToDecimal(x, d)) return CStr(x);
        return NumberToString(numtext::ToDouble(d).value_or(0), 15);
    }
    // Named patterns are matched whole and regardless of case, and they reuse the pattern path
    // with fixed strings.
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
    // The AM/PM mark switches these hours to the 12-hour clock.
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
        // Any nonzero number gives the first word, so True (-1) gives "Yes"; a number text counts
        // too ("0" gives "No"), and any other text is returned as it is.
        if (!isNumber) return text;
        return n != 0 ? t.yes : t.no;
    }

    if (IsDatePattern(pattern)) return FormatAsDate(x, pattern);
    // A pattern that has no placeholders still takes this path, and then shows only its literals.
    return FormatAsNumber(x, pattern);
}

std::string FormatNumberFixed(double value, int decimals) {
    const numtext::Decimal d = numtext::FromDouble(value, 15);
    std::string whole, fraction;
    numtext::RoundHalfAway(d, decimals, whole, fraction);
    // A value that rounds to zero drops its '-', so -0.004 with 2 decimals gives "0,00".
    const bool zero = whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
    std::string out = d.negative && !zero ? "-" : "";
    // An empty whole part is written as "0".
    out += whole.empty() ? "0" : whole;
    // With 0 decimals or fewer, no decimal separator is written.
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
    // The whole part is grouped with the locale's thousands mark, and the fraction is never
    // grouped.
    out += groupDigits ? numtext::GroupThousands(whole, CurrentLocale().thousands) : whole;
    if (decimals > 0) {
        out += CurrentLocale().decimal;
        out += fraction;
    }
    return out;
}

}  // namespace vb
