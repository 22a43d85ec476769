// The Filter expressions and Sort orders of a recordset, evaluated in memory
// over the rows read, and the case-insensitive text comparison they use.
#include <QString>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "ado/ado_internal.h"
#include "vb/convert.h"
#include "vb/datetime.h"
#include "vb/strings.h"

namespace ado {

// ---------------------------------------------------------------- texts

namespace {

bool IsAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Gives -1, 0 or 1. When both texts are pure ASCII it compares byte by byte after folding A–Z, and
// a shorter prefix sorts first: "abc" against "ABCD" matches for 3 bytes, then 3 < 4 gives -1.
// Because folding turns upper into lower case, "_" (0x5F) sorts before "A", which compares as "a"
// (0x61).
int CompareNoCase(std::string_view a, std::string_view b) {
    if (IsAscii(a) && IsAscii(b)) {
        size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i) {
            char x = LowerChar(a[i]), y = LowerChar(b[i]);
            if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
        }
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
    // If either text has a byte of 0x80 or more, both go through Qt's case-insensitive comparison,
    // which can return any sign and size. The next line reduces it to -1, 0 or 1, as the ASCII
    // path gives.
    int c = QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
                .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return CompareNoCase(a, b) == 0; }

// ---------------------------------------------------------------- filter

namespace {

// Every parse error of a Filter ends here as adErrInvalidArgument from the recordset's source.
// Since it never returns, callers need no value after calling it.
[[noreturn]] void BadFilter(const std::string& why) {
    RaiseAdo(adErrInvalidArgument, "The Filter is not valid: " + why, kRecordsetSource);
}

// How deep parentheses may nest. The parser recurses once per level, and the
// evaluation and the freeing of the expression as deep as its groups, so a
// deeper text (pasted or typed) is refused before it can exhaust the stack.
// Chains of AND and OR stay flat and are not limited.
constexpr int kMaxNesting = 256;

enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like };

// A parsed right-hand value. `text` keeps the form as written (quotes and # signs removed), so a
// comparison that falls back to text uses what was typed. A Number's `text` drops a leading $.
struct Literal {
    enum class Kind { Number, Text, Date, Null } kind = Kind::Null;
    double number = 0;  // Number, Date (OLE date)
    std::string text;   // Text; the written form of a Number or Date
};

}  // namespace

// A filter tree. And and Or nodes hold their operands in `items`; only a Clause uses `column` (an
// index into the row), `op` and `value`. The parser builds And and Or nodes with two or more items
// only.
struct FilterExpr {
    enum class Type { And, Or, Clause } type = Type::Clause;
    std::vector<FilterExpr> items;  // And / Or
    int column = -1;                // Clause
    Op op = Op::Eq;
    Literal value;
};

namespace {

// Every token list ends with exactly one End token. The parser relies on it to stop.
struct Token {
    enum class Kind { Name, Bracketed, Op, Text, Date, Number, LParen, RParen, End } kind = Kind::End;
    std::string text;
};

using vb::IsNameChar;

// Reads a whole text as a number with '.' as the decimal point. It trims spaces and tabs and drops
// one leading '+', because from_chars does not accept '+'. Any unread rest fails: "1.5x" gives
// nullopt.
std::optional<double> ParseDotNumber(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    double d = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return d;
}

// Splits the whole text in one pass and raises at the first unclosed bracket, quote or # or at any
// character it cannot place. Keywords (AND, OR, LIKE, NULL, TRUE, FALSE) come out as plain Name
// tokens for the parser to recognise.
std::vector<Token> Tokenize(std::string_view s) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else if (c == '(') {
            out.push_back({Token::Kind::LParen, "("});
            ++i;
        } else if (c == ')') {
            out.push_back({Token::Kind::RParen, ")"});
            ++i;
        } else if (c == '[') {
            // A bracketed name runs to the first ']', so it may hold blanks, commas or operators
            // but never ']' itself.
            size_t e = s.find(']', i + 1);
            if (e == std::string_view::npos) BadFilter("a column name in brackets is not closed.");
            out.push_back({Token::Kind::Bracketed, std::string(s.substr(i + 1, e - i - 1))});
            i = e + 1;
        } else if (c == '\'' || c == '"') {
            std::string text;
            size_t j = i + 1;
            for (;;) {
                if (j >= s.size()) BadFilter("a quoted text is not closed.");
                if (static_cast<unsigned char>(s[j]) == c) {
                    if (j + 1 < s.size() && static_cast<unsigned char>(s[j + 1]) == c) {
                        text += s[j];
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += s[j++];
            }
            out.push_back({Token::Kind::Text, std::move(text)});
            i = j + 1;
        } else if (c == '#') {
            // The date is kept as raw text here and checked later, in parseClause, so its error
            // can quote the # form.
            size_t e = s.find('#', i + 1);
            if (e == std::string_view::npos) BadFilter("a date between # signs is not closed.");
            out.push_back({Token::Kind::Date, std::string(s.substr(i + 1, e - i - 1))});
            i = e + 1;
        } else if (c == '<' || c == '>' || c == '=') {
            std::string op(1, static_cast<char>(c));
            if (c != '=' && i + 1 < s.size() && (s[i + 1] == '=' || (c == '<' && s[i + 1] == '>'))) op += s[i + 1];
            out.push_back({Token::Kind::Op, op});
            i += op.size();
        } else if (std::isdigit(c) || c == '.' || c == '-' || c == '+' || c == '$') {
            size_t j = i;
            std::string num;
            if (s[j] == '-' || s[j] == '+') num += s[j++];
            if (j < s.size() && s[j] == '$') ++j;
            while (j < s.size()) {
                char d = s[j];
                if (std::isdigit(static_cast<unsigned char>(d)) || d == '.') {
                    num += d;
                    ++j;
                } else if ((d == 'e' || d == 'E') && j + 1 < s.size()) {
                    num += d;
                    ++j;
                    if (s[j] == '-' || s[j] == '+') num += s[j++];
                } else {
                    break;
                }
            }
            // Checked here so that parseClause can dereference ParseDotNumber on the token without
            // a test. A text such as "1.2.3" fails here, and the error quotes the source text,
            // including any '$'.
            if (!ParseDotNumber(num)) BadFilter("'" + std::string(s.substr(i, j - i)) + "' is not a number.");
            out.push_back({Token::Kind::Number, num});
            i = j;
        } else if (IsNameChar(c)) {
            size_t j = i;
            while (j < s.size() && IsNameChar(static_cast<unsigned char>(s[j]))) ++j;
            out.push_back({Token::Kind::Name, std::string(s.substr(i, j - i))});
            i = j;
        } else {
            BadFilter("unexpected character '" + std::string(1, static_cast<char>(c)) + "'.");
        }
    }
    // A text of blanks only yields just this token, which ParseFilter takes as no filter.
    out.push_back({Token::Kind::End, ""});
    return out;
}

// A date literal: ISO (yyyy-mm-dd) or month first (mm-dd-yyyy, m/d/yy), with
// an optional time hh:nn[:ss].
std::optional<double> ParseDateLiteral(std::string_view text) {
    // ISO is tried first. Otherwise the text must hold three parts of 1–4 digits, split by '/' or
    // '-' (they may be mixed). A first part of four digits means year-month-day; anything else
    // means month-day-year.
    if (auto d = vb::FromIso(text)) return d->value;
    std::string s(text);
    int part[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            if (i >= s.size() || (s[i] != '/' && s[i] != '-')) return std::nullopt;
            ++i;
        }
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            part[k] = part[k] * 10 + (s[i] - '0');
            if (++digits[k] > 4) return std::nullopt;
            ++i;
        }
        if (digits[k] == 0) return std::nullopt;
    }
    int year, month, day;
    if (digits[0] == 4) {
        year = part[0], month = part[1], day = part[2];
    } else {
        month = part[0], day = part[1], year = part[2];
        // A year of one or two digits is placed by a pivot: "1/2/29" gives 2029 and "1/2/30" gives
        // 1930. A three-digit year is taken as written.
        if (digits[2] <= 2) year += year < 30 ? 2000 : 1900;
    }
    if (!vb::IsValidDate(year, month, day)) return std::nullopt;
    int64_t seconds = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    // Anything after the date must be a time of hours and minutes, with optional seconds, each
    // part one or two digits, followed only by blanks. "12/31/2024 13:05" gives 13*3600 + 5*60 =
    // 47100 seconds.
    if (i < s.size()) {
        int t[3] = {0, 0, 0};
        int k = 0;
        for (; k < 3 && i < s.size(); ++k) {
            if (k > 0) {
                if (s[i] != ':') return std::nullopt;
                ++i;
            }
            int n = 0;
            while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
                t[k] = t[k] * 10 + (s[i] - '0');
                ++i;
                if (++n > 2) return std::nullopt;
            }
            if (n == 0) return std::nullopt;
        }
        while (i < s.size() && s[i] == ' ') ++i;
        if (i != s.size() || k < 2 || t[0] > 23 || t[1] > 59 || t[2] > 59) return std::nullopt;
        seconds = t[0] * 3600 + t[1] * 60 + t[2];
    }
    return vb::MakeDate(vb::DayNumber(year, month, day), seconds).value;
}

// A recursive-descent parser. OR binds loosest, AND tighter, and a parenthesised group or a single
// clause tightest. So "a=1 OR b=2 AND c=3" parses as Or[a=1, And[b=2, c=3]]. It holds the
// recordset only to resolve column names.
class FilterParser {
public:
    FilterParser(std::vector<Token> tokens, const Recordset& rs) : t_(std::move(tokens)), rs_(rs) {}

    // The whole token list must be used up: a trailing ")" or a second clause without AND or OR
    // raises here.
    FilterExpr Parse() {
        FilterExpr e = parseOr();
        if (peek().kind != Token::Kind::End) BadFilter("unexpected '" + peek().text + "'.");
        return e;
    }

private:
    const Token& peek() const { return t_[i_]; }
    // Never moves past the final End token, so peek stays in range and repeated takes at the end
    // keep returning End.
    const Token& take() { return t_[i_ < t_.size() - 1 ? i_++ : i_]; }
    // Only bare names count as keywords; a bracketed [OR] is a column name.
    bool isWord(const char* w) const { return peek().kind == Token::Kind::Name && EqualsNoCase(peek().text, w); }

    // A lone operand is returned unwrapped. A chain is gathered in a loop, not by recursion, so
    // long chains of OR add no stack depth.
    FilterExpr parseOr() {
        FilterExpr first = parseAnd();
        if (!isWord("OR")) return first;
        FilterExpr e;
        e.type = FilterExpr::Type::Or;
        e.items.push_back(std::move(first));
        while (isWord("OR")) {
            take();
            e.items.push_back(parseAnd());
        }
        return e;
    }

    FilterExpr parseAnd() {
        FilterExpr first = parsePrimary();
        if (!isWord("AND")) return first;
        FilterExpr e;
        e.type = FilterExpr::Type::And;
        e.items.push_back(std::move(first));
        while (isWord("AND")) {
            take();
            e.items.push_back(parsePrimary());
        }
        return e;
    }

    // depth_ counts the groups open at this token: "((a=1))" reaches 2. Once a raise has left the
    // parser it is discarded, so depth_ needs no restoring.
    FilterExpr parsePrimary() {
        if (peek().kind == Token::Kind::LParen) {
            if (++depth_ > kMaxNesting)
                BadFilter("parentheses nested deeper than " + std::to_string(kMaxNesting) + " levels.");
            take();
            FilterExpr e = parseOr();
            if (peek().kind != Token::Kind::RParen) BadFilter("a parenthesis is not closed.");
            take();
            --depth_;
            return e;
        }
        return parseClause();
    }

    // A clause is always a column, then a comparison or LIKE, then one value. The token references
    // stay valid because t_ is never changed after construction.
    FilterExpr parseClause() {
        const Token& name = take();
        if (name.kind != Token::Kind::Name && name.kind != Token::Kind::Bracketed)
            BadFilter(name.kind == Token::Kind::End ? "a condition is missing." : "expected a column name, found '" + name.text + "'.");
        FilterExpr e;
        e.column = rs_.FieldIndex(name.text);
        // A negative index from FieldIndex is taken to mean no such column.
        if (e.column < 0) BadFilter("there is no column '" + name.text + "'.");

        const Token& op = take();
        if (op.kind == Token::Kind::Op) {
            static const std::pair<const char*, Op> ops[] = {{"=", Op::Eq},  {"<>", Op::Ne}, {"<", Op::Lt},
                                                             {">", Op::Gt},  {"<=", Op::Le}, {">=", Op::Ge}};
            bool found = false;
            for (auto& [text, o] : ops)
                if (op.text == text) e.op = o, found = true;
            if (!found) BadFilter("'" + op.text + "' is not a comparison.");
        } else if (op.kind == Token::Kind::Name && EqualsNoCase(op.text, "LIKE")) {
            e.op = Op::Like;
        } else {
            BadFilter("expected a comparison after '" + name.text + "'.");
        }

        // Valid values are a quoted text, a number, a #date#, or the words NULL, TRUE and FALSE.
        // TRUE is stored as -1, matching what NumberOf gives for a Boolean cell.
        const Token& v = take();
        switch (v.kind) {
            case Token::Kind::Text:
                e.value.kind = Literal::Kind::Text;
                e.value.text = v.text;
                break;
            case Token::Kind::Number:
                e.value.kind = Literal::Kind::Number;
                e.value.number = *ParseDotNumber(v.text);
                e.value.text = v.text;
                break;
            case Token::Kind::Date: {
                auto d = ParseDateLiteral(v.text);
                if (!d) BadFilter("'#" + v.text + "#' is not a date.");
                e.value.kind = Literal::Kind::Date;
                e.value.number = *d;
                e.value.text = v.text;
                break;
            }
            case Token::Kind::Name:
                if (EqualsNoCase(v.text, "NULL")) {
                    e.value.kind = Literal::Kind::Null;
                    break;
                }
                if (EqualsNoCase(v.text, "TRUE") || EqualsNoCase(v.text, "FALSE")) {
                    e.value.kind = Literal::Kind::Number;
                    e.value.number = EqualsNoCase(v.text, "TRUE") ? -1 : 0;
                    e.value.text = v.text;
                    break;
                }
                // Any other name, such as another column's name, is refused as a value.
                [[fallthrough]];
            default:
                BadFilter(v.kind == Token::Kind::End ? "a value is missing after '" + name.text + " " + op.text + "'."
                                                     : "'" + v.text + "' is not a value.");
        }
        // A Null clause can only test whether a cell is Null, and LIKE only matches against text
        // patterns. Both rules are checked once here, not on each row.
        if (e.value.kind == Literal::Kind::Null && e.op != Op::Eq && e.op != Op::Ne)
            BadFilter("Null can only be compared with = or <>.");
        if (e.op == Op::Like && e.value.kind != Literal::Kind::Text)
            BadFilter("LIKE needs a quoted text pattern.");
        return e;
    }

    // `t_` owns the tokens and `i_` indexes into it; `i_` never passes the End token.
    std::vector<Token> t_;
    size_t i_ = 0;
    int depth_ = 0;  // parentheses open at the current token
    const Recordset& rs_;
};

// The number a value stands for (dates as OLE dates, True as -1).
std::optional<double> NumberOf(const Variant& v) {
    switch (v.type()) {
        case com::VarType::Integer: return v.integer();
        case com::VarType::Long: return v.lng();
        case com::VarType::Single: return v.single();
        case com::VarType::Double: return v.dbl();
        case com::VarType::Currency: return static_cast<double>(v.currency().scaled) / 10000.0;
        case com::VarType::Boolean: return v.boolean() ? -1.0 : 0.0;
        case com::VarType::Date: return v.date().value;
        default: return std::nullopt;
    }
}

int Sign(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// A cell's date text read in the order the system writes dates, day first
// ("dd-mm-yyyy", as the lists show them) or ISO; only the literal between #
// signs is read month first.
std::optional<double> CellDate(const std::string& text) {
    if (auto d = vb::ParseDateText(text)) return d->value;
    return std::nullopt;
}

// A string cell is taken as it stands; any other value goes through vb::CStr.
std::string TextOf(const Variant& v) { return v.isString() ? v.str() : vb::CStr(v); }

// Compares a (non-Null) value with a literal, converting the way the
// database engine would; what cannot be converted compares as text.
int CompareWithLiteral(const Variant& v, const Literal& lit) {
    const std::optional<double> n = NumberOf(v);
    switch (lit.kind) {
        case Literal::Kind::Number:
        case Literal::Kind::Date:
            if (n) return Sign(*n, lit.number);
            if (v.isString()) {
                std::optional<double> x = lit.kind == Literal::Kind::Number ? ParseDotNumber(v.str())
                                                                            : CellDate(v.str());
                if (x) return Sign(*x, lit.number);
            }
            break;
        case Literal::Kind::Text:
            if (v.isString()) return CompareNoCase(v.str(), lit.text);
            if (n) {
                std::optional<double> x = v.type() == com::VarType::Date ? ParseDateLiteral(lit.text)
                                                                          : ParseDotNumber(lit.text);
                if (x) return Sign(*n, *x);
            }
            break;
        case Literal::Kind::Null: break;
    }
    return CompareNoCase(TextOf(v), lit.text);
}

// LIKE: * and % match any run of characters, anywhere in the pattern.
bool LikeMatches(const std::string& value, const std::string& pattern) {
    const QString s = QString::fromUtf8(value).toCaseFolded();
    const QString p = QString::fromUtf8(pattern).toCaseFolded();
    qsizetype si = 0, pi = 0, star = -1, mark = 0;
    while (si < s.size()) {
        if (pi < p.size() && (p[pi] == u'*' || p[pi] == u'%')) {
            star = pi++;
            mark = si;
        } else if (pi < p.size() && p[pi] == s[si]) {
            ++pi;
            ++si;
        } else if (star >= 0) {
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && (p[pi] == u'*' || p[pi] == u'%')) ++pi;
    return pi == p.size();
}

// The row must have an entry at e.column. Only the columns FilterColumns marks need real values.
bool ClauseMatches(const FilterExpr& e, const std::vector<Variant>& row) {
    const Variant& v = row[static_cast<size_t>(e.column)];
    // "= Null" is true only for Null cells, not Empty ones, and "<> Null" is true for every other
    // cell.
    if (e.value.kind == Literal::Kind::Null) return (e.op == Op::Eq) == v.isNull();
    // A Null or Empty cell fails every other clause, "<>" included, so "x <> 5" leaves out rows
    // where x is Null.
    if (v.isNull() || v.isEmpty()) return false;
    if (e.op == Op::Like) return LikeMatches(TextOf(v), e.value.text);
    const int c = CompareWithLiteral(v, e.value);
    switch (e.op) {
        case Op::Eq: return c == 0;
        case Op::Ne: return c != 0;
        case Op::Lt: return c < 0;
        case Op::Gt: return c > 0;
        case Op::Le: return c <= 0;
        case Op::Ge: return c >= 0;
        case Op::Like: break;
    }
    return false;
}

}  // namespace

// Returns nullptr for a blank text, meaning no filter. Otherwise it returns an immutable tree that
// may be shared.
std::shared_ptr<const FilterExpr> ParseFilter(std::string_view text, const Recordset& rs) {
    std::vector<Token> tokens = Tokenize(text);
    if (tokens.size() == 1) return nullptr;  // only blanks: no filter
    FilterParser parser(std::move(tokens), rs);
    return std::make_shared<const FilterExpr>(parser.Parse());
}

// Indices outside `used` are skipped. Recursion goes only as deep as the nesting of parentheses,
// which the parser limits.
void FilterColumns(const FilterExpr& f, std::vector<bool>& used) {
    if (f.type == FilterExpr::Type::Clause) {
        if (f.column >= 0 && static_cast<size_t>(f.column) < used.size()) used[static_cast<size_t>(f.column)] = true;
        return;
    }
    for (const FilterExpr& e : f.items) FilterColumns(e, used);
}

// Short-circuits: And stops at the first failing item, and Or at the first passing one.
bool FilterMatches(const FilterExpr& f, const std::vector<Variant>& row) {
    switch (f.type) {
        case FilterExpr::Type::And:
            for (const FilterExpr& e : f.items)
                if (!FilterMatches(e, row)) return false;
            return true;
        case FilterExpr::Type::Or:
            for (const FilterExpr& e : f.items)
                if (FilterMatches(e, row)) return true;
            return false;
        case FilterExpr::Type::Clause: return ClauseMatches(f, row);
    }
    return false;
}

// ---------------------------------------------------------------- sort

std::vector<std::pair<int, bool>> ParseSort(std::string_view text, const Recordset& rs) {
    std::vector<std::pair<int, bool>> keys;
    auto trim = [](std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
        return s;
    };
    if (trim(text).empty()) return keys;

    // Split at commas outside brackets.
    std::vector<std::string_view> items;
    size_t start = 0;
    bool inBracket = false;
    // The loop runs one step past the end so that the last item is stored as well. An empty item,
    // as in "a,,b" or "a,", raises below.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] == '[') inBracket = true;
        else if (i < text.size() && text[i] == ']') inBracket = false;
        else if (i == text.size() || (text[i] == ',' && !inBracket)) {
            items.push_back(trim(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    for (std::string_view item : items) {
        if (item.empty())
            RaiseAdo(adErrInvalidArgument, "The Sort is not valid: a column name is missing.", kRecordsetSource);
        bool desc = false;
        // Only a last word of ASC or DESC is removed as the direction. Otherwise the blank belongs
        // to the name, so "Order Date" looks up the column "Order Date".
        size_t sp = item.find_last_of(" \t");
        if (sp != std::string_view::npos) {
            std::string_view word = item.substr(sp + 1);
            if (EqualsNoCase(word, "DESC") || EqualsNoCase(word, "ASC")) {
                desc = EqualsNoCase(word, "DESC");
                item = trim(item.substr(0, sp));
            }
        }
        // Brackets are removed only when they enclose the whole item.
        if (item.size() >= 2 && item.front() == '[' && item.back() == ']') item = item.substr(1, item.size() - 2);
        int col = rs.FieldIndex(item);
        if (col < 0)
            RaiseAdo(adErrItemNotFound,
                     "Item cannot be found in the collection corresponding to the requested name or ordinal.",
                     kRecordsetSource);
        keys.emplace_back(col, desc);
    }
    return keys;
}

// Values rank as Null or Empty first, then anything NumberOf reads (numbers, Currency, Boolean,
// Date), then the rest, compared as text without case. A numeric string ranks as text, so "10"
// sorts after every number, and two Nulls compare equal.
int CompareForSort(const Variant& a, const Variant& b) {
    auto rank = [](const Variant& v) {
        if (v.isNull() || v.isEmpty()) return 0;
        if (NumberOf(v)) return 1;
        return 2;
    };
    const int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 0) return 0;
    if (ra == 1) return Sign(*NumberOf(a), *NumberOf(b));
    return CompareNoCase(TextOf(a), TextOf(b));
}

}  // namespace ado
