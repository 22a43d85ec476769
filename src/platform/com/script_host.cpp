/*
 * Runs a small line-by-line script language. Each line is tokenized and parsed by Parser into a
 * tree of Node, then executed by Host::Impl, which keeps variables in a map keyed by lower-case
 * name. Statements are Print, Dim, Option Explicit, Call, Set/Let assignment, and calls with or
 * without parentheses. Expressions go through the operator helpers, which first reduce objects to
 * their default member's value; calls reach objects through Invoke. RunLine catches, counts and
 * prints the error raised by a line, and the next line still runs.
 */
#include "com/script_host.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <istream>
#include <ostream>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vb/convert.h"
#include "vb/datetime.h"
#include "vb/strings.h"

namespace com::script {

namespace {

// Run-time errors of the host itself that the platform has no number for.
constexpr int32_t kDivisionByZero = 11;
constexpr int32_t kInternalError = 51;
constexpr int32_t kObjectRequired = 424;

// Thrown as an Error, so RunLine reports a syntax error the same way as any run-time error.
[[noreturn]] void SyntaxFail() { throw Error(SyntaxError, "Syntax error"); }

// How deep an expression may nest: parentheses, unary signs and Not, and the
// operands of one chain of operators (a + b + c nests one level per operator).
// The parser, the evaluation and the freeing of a line all recurse as deep as
// the expression, so a deeper line is refused before it can exhaust the stack.
constexpr int kMaxNesting = 256;
[[noreturn]] void TooDeep() {
    throw Error(SyntaxError, "Syntax error: expression nested deeper than " + std::to_string(kMaxNesting) + " levels");
}
[[noreturn]] void ObjectRequired() { Raise(kObjectRequired, "Objecto necessário"); }
[[noreturn]] void DivisionByZero() { Raise(kDivisionByZero, "Divisão por zero"); }

// ---------------------------------------------------------------- value text

std::string FormatNumber(double d, int digits) {
    // Prints d with at most `digits` significant digits and no trailing zeros. Plain notation is
    // used unless the decimal exponent is at least `digits` or below -10. Example: 1234.5 at 15
    // digits gives mantissa 12345 and exponent 3, so whole is 4 and the result is 1234.5.
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    if (d == 0) return "0";
    char buf[64];
    // Scientific form with digits-1 places after the point rounds to exactly `digits` significant
    // digits; the mantissa digits and the exponent are then read back out of that text.
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific, digits - 1);
    std::string s(buf, r.ptr);
    bool neg = s[0] == '-';
    if (neg) s.erase(0, 1);
    size_t e = s.find('e');
    int exp = std::stoi(s.substr(e + 1));
    std::string mant;
    for (size_t i = 0; i < e; ++i)
        if (s[i] != '.') mant += s[i];
    while (mant.size() > 1 && mant.back() == '0') mant.pop_back();

    std::string out = neg ? "-" : "";
    // Example: 1e20 as a Double has exponent 20, which is at least 15, so it prints 1E+20. 0.00001
    // has exponent -5, so it stays plain.
    if (exp >= digits || exp < -10) {
        // Outside ordinary magnitudes: 1.5E+20, 2E-12.
        out += mant[0];
        if (mant.size() > 1) out += "." + mant.substr(1);
        out += exp < 0 ? "E-" : "E+";
        std::string e2 = std::to_string(std::abs(exp));
        // Exponents are padded to two digits, so 1e7 as a Single prints 1E+07.
        if (e2.size() < 2) e2.insert(0, "0");
        return out + e2;
    }
    if (exp >= 0) {
        size_t whole = static_cast<size_t>(exp) + 1;
        // Example: 1500 has mantissa "15" and exponent 3, so whole is 4 and two zeros are
        // appended.
        if (mant.size() <= whole) return out + mant + std::string(whole - mant.size(), '0');
        return out + mant.substr(0, whole) + "." + mant.substr(whole);
    }
    // Example: 0.025 has mantissa "25" and exponent -2, giving "0.", one zero, then "25".
    return out + "0." + std::string(static_cast<size_t>(-exp - 1), '0') + mant;
}

std::string FormatCurrency(Currency c) {
    // Currency holds the value times 10000. The magnitude is taken in unsigned arithmetic, so
    // negating the most negative scaled value does not overflow. Example: scaled -12500 prints
    // -1.25.
    uint64_t a = c.scaled < 0 ? 0 - static_cast<uint64_t>(c.scaled) : static_cast<uint64_t>(c.scaled);
    std::string out = c.scaled < 0 ? "-" : "";
    out += std::to_string(a / 10000);
    if (uint64_t frac = a % 10000) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%04u", static_cast<unsigned>(frac));
        std::string f(buf);
        while (f.back() == '0') f.pop_back();
        out += "." + f;
    }
    return out;
}

// yyyy-mm-dd, followed by hh:nn:ss when the date has a time of day.
std::string FormatDate(Date date) {
    const vb::DateParts p = vb::SplitDate(date);
    char buf[64];
    // Only hour, minute and second decide this, so a time of exactly midnight prints as a bare
    // date.
    if (p.hour == 0 && p.minute == 0 && p.second == 0) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day);
    } else {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                      p.second);
    }
    return buf;
}

// Declared ahead because an array and its elements format each other recursively.
std::string FormatNested(const Variant& value, int depth);

// One dimension of an array `depth` arrays deep, the later ones within it.
std::string FormatArrayLevel(const Array& a, size_t dim, std::vector<int32_t>& idx, int depth) {
    // Walks dimension dim from its lower bound over its count, writing each index into idx. The
    // last dimension formats the element one array level deeper; earlier dimensions recurse into
    // the next one at the same depth. Example: a 2x2 array prints {{a, b}, {c, d}}, with the first
    // index outermost.
    const Array::Bound& b = a.bounds()[dim];
    std::string out = "{";
    for (int32_t i = 0; i < b.count; ++i) {
        if (i) out += ", ";
        idx[dim] = b.lower + i;
        out += dim + 1 == a.bounds().size() ? FormatNested(a.at(idx), depth + 1)
                                            : FormatArrayLevel(a, dim + 1, idx, depth);
    }
    return out + "}";
}

// ---------------------------------------------------------------- tokens

enum class Tk { End, Ident, Number, Text, Op };

struct Token {
    Tk kind = Tk::End;
    std::string text;  // identifier, operator, or the text of a literal
    Variant value;     // number and text literals
};

// Any byte from 0x80 up may start a name, so UTF-8 letters are accepted in identifiers.
bool IsIdentStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
using vb::IsDigit;

// A literal with no point or exponent is first read as int64 and passed to vb::LongOrDouble. If it
// does not fit, it falls through to the double parse. The whole text must be consumed, or the line
// is a syntax error.
Variant NumberLiteral(std::string_view s, bool decimal) {
    if (!decimal) {
        int64_t n = 0;
        auto r = std::from_chars(s.data(), s.data() + s.size(), n);
        if (r.ec == std::errc() && r.ptr == s.data() + s.size()) return vb::LongOrDouble(n);
    }
    double d = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), d);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) SyntaxFail();
    return Variant(d);
}

// Splits one line into tokens ending with an End token. An apostrophe outside text, or Rem as the
// first word, ends the line early.
std::vector<Token> Tokenize(std::string_view s) {
    std::vector<Token> out;
    size_t i = 0, n = s.size();
    while (i < n) {
        char c = s[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c == '\'') break;  // comment to the end of the line
        Token t;
        // Whether the previous token ends an operand. After one, a '.' is member access; otherwise
        // a '.' followed by a digit starts a number such as .5.
        bool afterOperand = !out.empty() && (out.back().kind == Tk::Ident || out.back().kind == Tk::Number ||
                                             out.back().kind == Tk::Text || out.back().text == ")");
        if (c == '"') {
            std::string text;
            ++i;
            for (;;) {
                if (i >= n) SyntaxFail();  // text not closed
                if (s[i] == '"') {
                    // A doubled quote inside text stands for one quote, so "a""b" reads as a"b.
                    if (i + 1 < n && s[i + 1] == '"') {
                        text += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += s[i++];
            }
            t.kind = Tk::Text;
            t.value = Variant(text);
            t.text = std::move(text);
        } else if (IsDigit(c) || (c == '.' && !afterOperand && i + 1 < n && IsDigit(s[i + 1]))) {
            size_t start = i;
            bool decimal = false;
            while (i < n && IsDigit(s[i])) ++i;
            // A point joins the number only when a digit follows it; otherwise it is left for the
            // next token.
            if (i + 1 < n && s[i] == '.' && IsDigit(s[i + 1])) {
                decimal = true;
                ++i;
                while (i < n && IsDigit(s[i])) ++i;
            }
            // An e counts as an exponent only when digits follow, with an optional sign, so 2e+3
            // is a single Double literal. Otherwise the e is not consumed and reaches the
            // name-character check below.
            if (i < n && (s[i] == 'e' || s[i] == 'E')) {
                size_t j = i + 1;
                if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
                if (j < n && IsDigit(s[j])) {
                    decimal = true;
                    i = j;
                    while (i < n && IsDigit(s[i])) ++i;
                }
            }
            // A number running straight into a name character, as in 12abc, is refused.
            if (i < n && vb::IsNameChar(static_cast<unsigned char>(s[i]))) SyntaxFail();
            t.kind = Tk::Number;
            t.text = std::string(s.substr(start, i - start));
            // from_chars does not take a leading '.'.
            t.value = NumberLiteral(t.text[0] == '.' ? "0" + t.text : t.text, decimal);
        } else if (IsIdentStart(static_cast<unsigned char>(c))) {
            size_t start = i;
            while (i < n && vb::IsNameChar(static_cast<unsigned char>(s[i]))) ++i;
            t.kind = Tk::Ident;
            t.text = std::string(s.substr(start, i - start));
            // Rem starts a comment only as the first word; nothing after it is tokenized.
            if (out.empty() && LowerAscii(t.text) == "rem") break;  // Rem comment line
        } else {
            // Two-character operators are tried first, so <= is not read as < followed by =.
            static const char* const two[] = {"<>", "<=", ">="};
            t.kind = Tk::Op;
            for (const char* op : two)
                if (s.substr(i, 2) == op) t.text = op;
            if (t.text.empty()) {
                // Any other character, such as ^ or a backslash, is a syntax error.
                if (std::string_view("(),.=<>&+-*/").find(c) == std::string_view::npos) SyntaxFail();
                t.text = std::string(1, c);
            }
            i += t.text.size();
        }
        out.push_back(std::move(t));
    }
    // The closing End token lets Peek look one past the last real token without a bounds check.
    out.push_back(Token{});
    return out;
}

// ---------------------------------------------------------------- syntax

enum class Nk { Literal, Var, Member, Call, Paren, Missing, Neg, Not, Binary };

struct Node;
using NodePtr = std::unique_ptr<Node>;

// One node of an expression tree, owning its children. Depth is set as each node is built, so
// nesting is bounded while parsing rather than later.
struct Node {
    Nk kind;
    Variant value;              // Literal
    std::string name;           // Var (lower case), Member, Binary operator (lower case)
    NodePtr a, b;               // Member/Call/Paren/Neg/Not operand; Binary operands
    std::vector<NodePtr> args;  // Call
    int depth = 1;              // levels of the tree from this node down
    explicit Node(Nk k) : kind(k) {}
};

// Raises the syntax error of a too deep expression when `n`, one level above
// `below`, would pass the limit.
void Deepen(Node& n, const NodePtr& below) {
    // Example: a node over two leaves has depth 2. The chain a+b+c is built left-deep, so depth
    // grows by one per operator.
    if (below && below->depth + 1 > n.depth) n.depth = below->depth + 1;
    if (n.depth > kMaxNesting) TooDeep();
}

// Depth is checked before the children are attached. A too-deep tree throws while the operands are
// still held by the by-value parameters, which free them.
NodePtr Make(Nk k, NodePtr a = nullptr, NodePtr b = nullptr) {
    auto n = std::make_unique<Node>(k);
    Deepen(*n, a);
    Deepen(*n, b);
    n->a = std::move(a);
    n->b = std::move(b);
    return n;
}

// Name() refuses these words, so no variable can be named after one.
bool IsReserved(const std::string& lower) {
    static const char* const words[] = {"and", "or",  "not",   "is",   "true", "false", "empty", "null",
                                        "nothing", "set", "let", "print", "call", "dim",   "rem"};
    for (const char* w : words)
        if (lower == w) return true;
    return false;
}

// Recursive-descent parser over one line's tokens. Precedence runs from Or, And, Not, comparisons,
// &, + and -, * and /, unary minus, up to postfix calls and member access. pos_ is the single
// cursor; Execute drives it directly for statements and may rewind it.
class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

    const Token& Peek() const { return t_[pos_]; }
    bool AtEnd() const { return Peek().kind == Tk::End; }
    bool IsOp(std::string_view op) const { return Peek().kind == Tk::Op && Peek().text == op; }
    bool AcceptOp(std::string_view op) {
        if (!IsOp(op)) return false;
        ++pos_;
        return true;
    }
    void ExpectOp(std::string_view op) {
        if (!AcceptOp(op)) SyntaxFail();
    }
    // Keyword matching ignores case, because the token is lowered before comparing.
    bool IsKeyword(std::string_view kw) const { return Peek().kind == Tk::Ident && LowerAscii(Peek().text) == kw; }
    bool AcceptKeyword(std::string_view kw) {
        if (!IsKeyword(kw)) return false;
        ++pos_;
        return true;
    }
    void ExpectEnd() const {
        if (!AtEnd()) SyntaxFail();
    }
    // Returns the identifier in lower case, which is what makes variables case-insensitive;
    // reserved words are refused.
    std::string Name() {
        if (Peek().kind != Tk::Ident) SyntaxFail();
        std::string lower = LowerAscii(t_[pos_++].text);
        if (IsReserved(lower)) SyntaxFail();
        return lower;
    }

    NodePtr Expr() {
        NodePtr l = AndExpr();
        while (AcceptKeyword("or")) l = Bin("or", std::move(l), AndExpr());
        return l;
    }

    // A variable followed by member accesses and argument lists. After it,
    // LastOpen() is the position of the '(' of its final argument list, or
    // npos when it does not end in one.
    NodePtr Postfix() {
        NodePtr n = Primary();
        size_t lastOpen = std::string::npos;
        for (;;) {
            if (AcceptOp(".")) {
                if (Peek().kind != Tk::Ident) SyntaxFail();
                // The member name keeps its written case; Invoke does its own case-insensitive
                // matching.
                NodePtr m = Make(Nk::Member, std::move(n));
                m->name = t_[pos_++].text;
                n = std::move(m);
                lastOpen = std::string::npos;
            } else if (IsOp("(")) {
                Nesting guard(*this);
                size_t open = pos_++;
                NodePtr c = Make(Nk::Call, std::move(n));
                c->args = ArgList(true);
                // Each argument's depth counts toward the call's, so a deep expression inside an
                // argument list is still bounded.
                for (const NodePtr& arg : c->args) Deepen(*c, arg);
                n = std::move(c);
                lastOpen = open;
            } else {
                break;
            }
        }
        lastOpen_ = lastOpen;
        return n;
    }
    size_t LastOpen() const { return lastOpen_; }
    void Rewind(size_t pos) { pos_ = pos; }

    // Arguments up to ')' (after the '(') or, without parentheses, to the end
    // of the line. An argument left out between commas is Missing.
    std::vector<NodePtr> ArgList(bool parenthesised) {
        std::vector<NodePtr> args;
        if (parenthesised && AcceptOp(")")) return args;
        for (;;) {
            // Example: f(a,,b) gives a, Missing, b; f() gives no arguments; f(a,) gives a followed
            // by Missing.
            if (IsOp(",") || (parenthesised ? IsOp(")") : AtEnd())) args.push_back(Make(Nk::Missing));
            else args.push_back(Expr());
            if (!AcceptOp(",")) break;
        }
        if (parenthesised) ExpectOp(")");
        else ExpectEnd();
        return args;
    }

private:
    static NodePtr Bin(std::string op, NodePtr l, NodePtr r) {
        NodePtr n = Make(Nk::Binary, std::move(l), std::move(r));
        n->name = std::move(op);
        return n;
    }

    NodePtr AndExpr() {
        NodePtr l = NotExpr();
        while (AcceptKeyword("and")) l = Bin("and", std::move(l), NotExpr());
        return l;
    }
    // Counts the levels of the parser's own recursion (parentheses, argument
    // lists, signs and Not) while one is open.
    class Nesting {
    public:
        // Counts up while a guard lives. The limit applies to the number of guards open at once,
        // not to the tree depth checked by Deepen.
        explicit Nesting(Parser& p) : p_(p) {
            if (++p_.nesting_ > kMaxNesting) TooDeep();
        }
        ~Nesting() { --p_.nesting_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& p_;
    };

    NodePtr NotExpr() {
        // Not binds looser than comparisons, so Not a = b means Not (a = b).
        if (AcceptKeyword("not")) {
            Nesting guard(*this);
            return Make(Nk::Not, NotExpr());
        }
        return Comparison();
    }
    NodePtr Comparison() {
        NodePtr l = Concat();
        for (;;) {
            // All comparisons, Is included, share one level and chain left to right: a < b < c
            // compares the result of a < b with c.
            static const char* const ops[] = {"=", "<>", "<", ">", "<=", ">="};
            std::string op;
            for (const char* o : ops)
                if (IsOp(o)) op = o;
            if (op.empty() && IsKeyword("is")) op = "is";
            if (op.empty()) return l;
            ++pos_;
            l = Bin(op, std::move(l), Concat());
        }
    }
    NodePtr Concat() {
        NodePtr l = Additive();
        while (AcceptOp("&")) l = Bin("&", std::move(l), Additive());
        return l;
    }
    NodePtr Additive() {
        NodePtr l = Multiplicative();
        for (;;) {
            if (AcceptOp("+")) l = Bin("+", std::move(l), Multiplicative());
            else if (AcceptOp("-")) l = Bin("-", std::move(l), Multiplicative());
            else return l;
        }
    }
    NodePtr Multiplicative() {
        NodePtr l = Unary();
        for (;;) {
            if (AcceptOp("*")) l = Bin("*", std::move(l), Unary());
            else if (AcceptOp("/")) l = Bin("/", std::move(l), Unary());
            else return l;
        }
    }
    NodePtr Unary() {
        // Unary minus binds tighter than * and /, and it applies to a whole postfix chain, so -x.y
        // negates the member's value.
        if (AcceptOp("-")) {
            Nesting guard(*this);
            return Make(Nk::Neg, Unary());
        }
        return Postfix();
    }
    NodePtr Primary() {
        const Token& t = Peek();
        if (t.kind == Tk::Number || t.kind == Tk::Text) {
            NodePtr n = Make(Nk::Literal);
            n->value = t.value;
            ++pos_;
            return n;
        }
        if (AcceptOp("(")) {
            Nesting guard(*this);
            NodePtr n = Make(Nk::Paren, Expr());
            ExpectOp(")");
            return n;
        }
        if (t.kind != Tk::Ident) SyntaxFail();
        std::string lower = LowerAscii(t.text);
        NodePtr n = Make(Nk::Literal);
        // True, False, Empty, Null and Nothing are literals, whatever their case, and can never be
        // variables.
        if (lower == "true") n->value = Variant(true);
        else if (lower == "false") n->value = Variant(false);
        else if (lower == "empty") n->value = Variant();
        else if (lower == "null") n->value = Variant::Null();
        else if (lower == "nothing") n->value = Nothing();
        else {
            n = Make(Nk::Var);
            n->name = Name();
            return n;
        }
        ++pos_;
        return n;
    }

    std::vector<Token> t_;
    size_t pos_ = 0;
    size_t lastOpen_ = std::string::npos;
    int nesting_ = 0;
};

// ---------------------------------------------------------------- operators

bool IsWhole(VarType t) {
    // Types that arithmetic treats as whole numbers; Empty counts as 0 and True as -1 through
    // WholeOf.
    return t == VarType::Empty || t == VarType::Boolean || t == VarType::Integer || t == VarType::Long;
}

int64_t WholeOf(const Variant& v) {
    switch (v.type()) {
        case VarType::Boolean: return v.boolean() ? -1 : 0;
        case VarType::Integer: return v.integer();
        case VarType::Long: return v.lng();
        default: return 0;
    }
}

// Numeric value used by arithmetic and comparison. A Date gives its serial value and a String goes
// through vb::CDbl. Null raises 94 and any type not listed raises 13.
double NumberOf(const Variant& v) {
    switch (v.type()) {
        case VarType::Empty: return 0;
        case VarType::Boolean:
        case VarType::Integer:
        case VarType::Long: return static_cast<double>(WholeOf(v));
        case VarType::Single: return v.single();
        case VarType::Double: return v.dbl();
        case VarType::Currency: return static_cast<double>(v.currency().scaled) / 10000.0;
        case VarType::Date: return v.date().value;
        case VarType::String: return vb::CDbl(v);
        case VarType::Null: Raise(err::InvalidUseOfNull);
        default: Raise(err::TypeMismatch);
    }
}

// An operand of an operator: an object stands for its default value.
Variant Operand(const Variant& v) {
    // Unwraps a by-reference variant, then calls the object's default member with no arguments,
    // repeating while the result is again an object. On the tenth object in a row, error 438 is
    // raised. Arrays and Error values, Missing included, raise 13.
    Variant d = v.deref();
    for (int depth = 0; d.type() == VarType::Object; ++depth) {
        Ref<Object> o = d.object();
        if (!o) Raise(err::ObjectNotSet);
        std::string_view def = o->DefaultMember();
        if (def.empty() || depth > 8) Raise(err::NoSuchMember);
        Args none;
        Variant r = o->Invoke(def, CallKind::Get, none);
        d = r.deref();
    }
    if (d.type() == VarType::Array || d.type() == VarType::Error) Raise(err::TypeMismatch);
    return d;
}

// Null in either operand gives Null. + between text (or text and Empty) joins the text. + or -
// involving a Date gives a Date, except that Date minus Date gives the plain Double difference.
// Whole types go through int64. Single mixed only with whole types stays Single, and everything
// else is Double.
Variant Arithmetic(char op, const Variant& x, const Variant& y) {
    Variant a = Operand(x), b = Operand(y);
    if (a.isNull() || b.isNull()) return Variant::Null();
    VarType ta = a.type(), tb = b.type();
    if (op == '+' && (ta == VarType::String || tb == VarType::String) &&
        (ta == VarType::String || ta == VarType::Empty) && (tb == VarType::String || tb == VarType::Empty)) {
        return Variant((ta == VarType::String ? a.str() : "") + (tb == VarType::String ? b.str() : ""));
    }
    if ((op == '+' || op == '-') && (ta == VarType::Date || tb == VarType::Date)) {
        double r = op == '+' ? NumberOf(a) + NumberOf(b) : NumberOf(a) - NumberOf(b);
        if (op == '-' && ta == VarType::Date && tb == VarType::Date) return Variant(r);
        return Variant(Date{r});
    }
    // For +, - and * on whole types, the arithmetic is done in int64, which two 32-bit operands
    // cannot overflow. The result is then handed to vb::LongOrDouble.
    if (op != '/' && IsWhole(ta) && IsWhole(tb)) {
        int64_t p = WholeOf(a), q = WholeOf(b);
        return vb::LongOrDouble(op == '+' ? p + q : op == '-' ? p - q : p * q);
    }
    bool single = (ta == VarType::Single || IsWhole(ta)) && (tb == VarType::Single || IsWhole(tb)) &&
                  (ta == VarType::Single || tb == VarType::Single);
    double p = NumberOf(a), q = NumberOf(b), r = 0;
    switch (op) {
        case '+': r = p + q; break;
        case '-': r = p - q; break;
        case '*': r = p * q; break;
        default:
            // 0/0 raises overflow (6); a nonzero value divided by 0 raises division by zero (11).
            if (q == 0) {
                if (p == 0) Raise(err::Overflow);
                DivisionByZero();
            }
            r = p / q;
    }
    // A result beyond the Single or Double range raises 6 instead of returning infinity; for
    // Single, the test is made after narrowing to float.
    if (!std::isfinite(single ? static_cast<float>(r) : r)) Raise(err::Overflow);
    return single ? Variant(static_cast<float>(r)) : Variant(r);
}

Variant Negate(const Variant& x) {
    Variant a = Operand(x);
    switch (a.type()) {
        case VarType::Null: return a;
        case VarType::Integer:
            // -(-32768) does not fit in an Integer, so that one value widens to Long 32768.
            if (a.integer() != INT16_MIN) return Variant(static_cast<int16_t>(-a.integer()));
            return Variant(static_cast<int32_t>(-static_cast<int32_t>(a.integer())));
        case VarType::Single: return Variant(-a.single());
        case VarType::Double: return Variant(-a.dbl());
        case VarType::Currency: return Variant(Currency{-a.currency().scaled});
        case VarType::Date: return Variant(Date{-a.date().value});
        // Text is negated as a Double, so -"2" gives -2 of type Double.
        case VarType::String: return Variant(-vb::CDbl(a));
        // Empty, Boolean and Long arrive here: -True is 1 and -Empty is 0.
        default: return vb::LongOrDouble(-WholeOf(a));
    }
}

Variant LogicalNot(const Variant& x) {
    Variant a = Operand(x);
    if (a.isNull()) return a;
    if (a.type() == VarType::Boolean) return Variant(!a.boolean());
    // A non-Boolean operand is complemented bit by bit as a Long, so Not 0 is -1 and Not 5 is -6.
    return Variant(static_cast<int32_t>(~vb::CLng(a)));
}

Variant Logical(bool isAnd, const Variant& x, const Variant& y) {
    Variant a = Operand(x), b = Operand(y);
    if (a.isNull() || b.isNull()) {
        // Null is unknown: False And Null is False, True Or Null is True.
        const Variant& other = a.isNull() ? b : a;
        if (!other.isNull()) {
            if (other.type() == VarType::Boolean) {
                if (isAnd && !other.boolean()) return Variant(false);
                if (!isAnd && other.boolean()) return Variant(true);
            } else if (isAnd && vb::CLng(other) == 0) {
                return Variant(static_cast<int32_t>(0));
            }
        }
        return Variant::Null();
    }
    if (a.type() == VarType::Boolean && b.type() == VarType::Boolean)
        return Variant(isAnd ? a.boolean() && b.boolean() : a.boolean() || b.boolean());
    // Otherwise both sides convert to Long and combine bit by bit: 6 And 3 is 2, and 6 Or 3 is 7.
    int32_t p = vb::CLng(a), q = vb::CLng(b);
    return Variant(static_cast<int32_t>(isAnd ? p & q : p | q));
}

// Null and Empty join as empty text; any other value uses the same text Print shows.
std::string ConcatText(const Variant& v) {
    if (v.isNull() || v.isEmpty()) return {};
    return FormatValue(v);
}

Variant Concatenate(const Variant& x, const Variant& y) {
    Variant a = Operand(x), b = Operand(y);
    // Only Null & Null stays Null; Null & "x" gives "x".
    if (a.isNull() && b.isNull()) return Variant::Null();
    return Variant(ConcatText(a) + ConcatText(b));
}

Variant Compare(const std::string& op, const Variant& x, const Variant& y) {
    // Is compares object identity and calls no default member. Both sides must be object variants,
    // Nothing included, so Nothing Is Nothing is True; anything else raises 424.
    if (op == "is") {
        const Variant &a = x.deref(), &b = y.deref();
        if (a.type() != VarType::Object || b.type() != VarType::Object) ObjectRequired();
        return Variant(a.object().get() == b.object().get());
    }
    Variant a = Operand(x), b = Operand(y);
    if (a.isNull() || b.isNull()) return Variant::Null();
    VarType ta = a.type(), tb = b.type();
    int c;
    auto sign = [](auto p, auto q) { return p < q ? -1 : p > q ? 1 : 0; };
    // Text comparison applies when both sides are text, or text against Empty (taken as ""). It
    // compares bytes, so case matters. Any other mix compares as numbers, which converts the text
    // through vb::CDbl.
    if ((ta == VarType::String || ta == VarType::Empty) && (tb == VarType::String || tb == VarType::Empty) &&
        (ta == VarType::String || tb == VarType::String)) {
        std::string p = ta == VarType::String ? a.str() : "", q = tb == VarType::String ? b.str() : "";
        c = sign(p.compare(q), 0);
    } else {
        c = sign(NumberOf(a), NumberOf(b));
    }
    bool r = op == "=" ? c == 0 : op == "<>" ? c != 0 : op == "<" ? c < 0 : op == ">" ? c > 0 : op == "<=" ? c <= 0 : c >= 0;
    return Variant(r);
}

}  // namespace

// Text of a value as Print shows it, starting at array depth 0.
std::string FormatValue(const Variant& value) { return FormatNested(value, 0); }

namespace {

// A value within `depth` arrays. An array nested beyond kMostNested (a =
// Array(a), over and over) raises error 28 rather than overflow the stack.
std::string FormatNested(const Variant& value, int depth) {
    const Variant& v = value.deref();
    switch (v.type()) {
        case VarType::Empty: return "Empty";
        case VarType::Null: return "Null";
        case VarType::Integer: return std::to_string(v.integer());
        case VarType::Long: return std::to_string(v.lng());
        // A Single shows at most 7 significant digits and a Double at most 15.
        case VarType::Single: return FormatNumber(v.single(), 7);
        case VarType::Double: return FormatNumber(v.dbl(), 15);
        case VarType::Currency: return FormatCurrency(v.currency());
        case VarType::Date: return FormatDate(v.date());
        case VarType::String: return v.str();
        case VarType::Boolean: return v.boolean() ? "True" : "False";
        // Prints a placeholder and does not call the object's default member.
        case VarType::Object: return v.object() ? "<Object>" : "Nothing";
        case VarType::Error: return v.isMissing() ? "Missing" : "Error " + std::to_string(v.error());
        case VarType::Array: {
            const Array& a = v.array();
            // An array with no dimensions prints {} without reaching the depth check.
            if (a.dims() == 0) return "{}";
            if (depth >= kMostNested) Raise(err::OutOfStackSpace);
            std::vector<int32_t> idx(a.bounds().size());
            return FormatArrayLevel(a, 0, idx, depth);
        }
    }
    return {};
}

}  // namespace

// ---------------------------------------------------------------- engine

struct Host::Impl {
    std::ostream& out;
    Creator create;
    int errors = 0;
    int lines = 0;  // lines run so far: the number of the current one
    std::unordered_map<std::string, Variant> vars;  // by lower-case name; slots never move
    std::vector<std::string> order;                 // creation order, for releasing at the end

    Impl(std::ostream& o, Creator c) : out(o), create(std::move(c)) {}
    ~Impl() {
        // Objects go in reverse order of their variables' creation, the way
        // a script's variables are released when it ends.
        for (auto it = order.rbegin(); it != order.rend(); ++it) vars[*it] = Variant();
    }

    // Returns a pointer into the map, or null for an unknown name; it never creates a variable.
    Variant* Find(const std::string& name) {
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : &it->second;
    }
    // Creates the variable as Empty on first use and records its creation order. The returned
    // reference stays valid as other variables are added, which passing variables by reference
    // relies on.
    Variant& Slot(const std::string& name) {
        auto [it, added] = vars.try_emplace(name);
        if (added) order.push_back(name);
        return it->second;
    }

    // A value that is not an object raises 424; Nothing raises 91.
    static Ref<Object> ObjectOf(const Variant& v) {
        if (v.type() != VarType::Object) ObjectRequired();
        if (!v.object()) Raise(err::ObjectNotSet);
        return v.object();
    }

    // ------------------------------------------------------------ statements

    void Execute(std::string_view line) {
        // The first keyword picks the statement. Any other line is either an assignment or a call,
        // decided by whether = follows the parsed target.
        Parser p(Tokenize(line));
        if (p.AtEnd()) return;
        if (p.AcceptKeyword("print")) {
            std::vector<NodePtr> items;
            if (!p.AtEnd()) {
                // Comma-separated items are each evaluated, then joined with tabs on one output
                // line; a bare Print writes an empty line.
                do items.push_back(p.Expr());
                while (p.AcceptOp(","));
            }
            p.ExpectEnd();
            std::string text;
            for (size_t i = 0; i < items.size(); ++i) {
                if (i) text += '\t';
                text += FormatValue(Eval(*items[i]));
            }
            out << text << '\n';
            out.flush();
            return;
        }
        if (p.AcceptKeyword("dim")) {
            std::vector<std::string> names;
            do names.push_back(p.Name());
            while (p.AcceptOp(","));
            p.ExpectEnd();
            // Creates each variable as Empty. Declaring an existing name again keeps its value,
            // since try_emplace does not overwrite.
            for (const std::string& n : names) Slot(n);
            return;
        }
        // Option Explicit is accepted but has no effect: an undeclared variable still reads as
        // Empty.
        if (p.AcceptKeyword("option")) {
            if (!p.AcceptKeyword("explicit")) SyntaxFail();
            p.ExpectEnd();
            return;
        }
        if (p.AcceptKeyword("call")) {
            NodePtr target = p.Postfix();
            p.ExpectEnd();
            CallStatement(*target);
            return;
        }
        // Set demands an object value; Let only forbids the line from being a bare call.
        bool set = p.AcceptKeyword("set");
        bool let = !set && p.AcceptKeyword("let");
        NodePtr target = p.Postfix();
        // Postfix stops before =, so here = means assignment rather than comparison.
        if (p.AcceptOp("=")) {
            NodePtr value = p.Expr();
            p.ExpectEnd();
            Assign(*target, *value, set);
            return;
        }
        if (set || let) SyntaxFail();
        if (p.AtEnd()) {
            CallStatement(*target);
            return;
        }
        // A call without parentheses: `x.M a, b`. When the target ended in an
        // argument list, that list was the start of the first argument:
        // `x.M (a), b` passes (a) by value and b by reference.
        NodePtr call = Make(Nk::Call);
        // Example: for x.M (a), b, the target was parsed as a call of x.M with a. Its callee is
        // kept and the cursor goes back to the '(', so (a) is parsed again as the first argument.
        if (target->kind == Nk::Call && p.LastOpen() != std::string::npos) {
            call->a = std::move(target->a);
            p.Rewind(p.LastOpen());
        } else {
            call->a = std::move(target);
        }
        call->args = p.ArgList(false);
        CallStatement(*call);
    }

    // A bare variable name is called with no arguments. A variable holding an object calls its
    // default member, and an unknown name is looked up among the built-ins.
    void CallStatement(const Node& n) {
        switch (n.kind) {
            case Nk::Call:
            case Nk::Member: Eval(n); return;
            case Nk::Var: {
                Node call(Nk::Call);
                call.a = Make(Nk::Var);
                call.a->name = n.name;
                EvalCall(call);
                return;
            }
            default: SyntaxFail();
        }
    }

    void Assign(const Node& target, const Node& valueNode, bool set) {
        Variant value = Eval(valueNode);
        if (set && value.type() != VarType::Object) ObjectRequired();
        // An object value is passed to a member as a property set even without the Set keyword.
        CallKind kind = set || value.type() == VarType::Object ? CallKind::Set : CallKind::Let;
        switch (target.kind) {
            // A plain variable takes the value directly and is created if needed; Set and Let make
            // no difference here.
            case Nk::Var: Slot(target.name) = std::move(value); return;
            case Nk::Member: {
                Ref<Object> o = ObjectOf(Eval(*target.a));
                Args args{std::move(value)};
                o->Invoke(target.name, kind, args);
                return;
            }
            case Nk::Call: {
                const Node& callee = *target.a;
                if (callee.kind == Nk::Member) {
                    Ref<Object> o = ObjectOf(Eval(*callee.a));
                    Args args = EvalArgs(target.args);
                    args.push_back(std::move(value));
                    o->Invoke(callee.name, kind, args);
                    return;
                }
                // v(i, j) = x writes into an array held in variable v. Indices raises 9 when the
                // number of subscripts differs from the array's dimensions.
                Variant* slot = callee.kind == Nk::Var ? Find(callee.name) : nullptr;
                if (slot && slot->type() == VarType::Array) {
                    Args args = EvalArgs(target.args);
                    Array& a = slot->arrayMut();
                    a.at(Indices(a, args)) = std::move(value);
                    return;
                }
                // Otherwise the callee must hold an object whose default member takes the
                // subscripts followed by the value. An unknown variable reads as Empty and so
                // raises 13.
                Variant holder = slot ? *slot : callee.kind == Nk::Var ? Variant() : Eval(callee);
                if (holder.type() != VarType::Object) Raise(err::TypeMismatch);
                Ref<Object> o = ObjectOf(holder);
                std::string def(o->DefaultMember());
                if (def.empty()) Raise(err::NoSuchMember);
                Args args = EvalArgs(target.args);
                args.push_back(std::move(value));
                o->Invoke(def, kind, args);
                return;
            }
            default: SyntaxFail();
        }
    }

    // ------------------------------------------------------------ expressions

    Variant Eval(const Node& n) {
        switch (n.kind) {
            case Nk::Literal: return n.value;
            case Nk::Var: {
                Variant* v = Find(n.name);
                // An unknown variable reads as Empty and is not created.
                return v ? v->deref() : Variant();
            }
            case Nk::Paren: return Eval(*n.a);
            case Nk::Missing: return Variant::Missing();
            case Nk::Member: {
                Ref<Object> o = ObjectOf(Eval(*n.a));
                Args none;
                // A member named without arguments is a Get with none. Its result is dereferenced,
                // so the script keeps the value itself.
                return o->Invoke(n.name, CallKind::Get, none).deref();
            }
            case Nk::Call: return EvalCall(n);
            case Nk::Neg: return Negate(Eval(*n.a));
            case Nk::Not: return LogicalNot(Eval(*n.a));
            case Nk::Binary: {
                // Both operands are evaluated, left then right, before the operator runs, so And
                // and Or do not short-circuit.
                Variant a = Eval(*n.a), b = Eval(*n.b);
                const std::string& op = n.name;
                if (op == "+" || op == "-" || op == "*" || op == "/") return Arithmetic(op[0], a, b);
                if (op == "&") return Concatenate(a, b);
                if (op == "and" || op == "or") return Logical(op == "and", a, b);
                return Compare(op, a, b);
            }
        }
        SyntaxFail();
    }

    // Arguments of a call: a variable by reference, anything else by value.
    Args EvalArgs(const std::vector<NodePtr>& nodes) {
        Args args;
        args.reserve(nodes.size());
        for (const NodePtr& n : nodes) {
            // A plain variable is passed as a reference to its slot, created as Empty if unknown,
            // so the callee can change it. Members, parenthesised expressions and literals are
            // passed as values.
            if (n->kind == Nk::Var) args.push_back(Variant::ByRef(&Slot(n->name)));
            else args.push_back(Eval(*n));
        }
        return args;
    }

    Variant EvalCall(const Node& n) {
        const Node& callee = *n.a;
        if (callee.kind == Nk::Member) {
            Ref<Object> o = ObjectOf(Eval(*callee.a));
            Args args = EvalArgs(n.args);
            return o->Invoke(callee.name, CallKind::Get, args).deref();
        }
        if (callee.kind == Nk::Var) {
            // A variable wins over a built-in of the same name. Its value is copied first, so
            // changes made through a by-reference argument during the call do not alter what is
            // being called.
            if (Variant* v = Find(callee.name)) {
                Variant target = *v;
                Args args = EvalArgs(n.args);
                return Apply(target, args);
            }
            return Builtin(callee.name, n.args);
        }
        Variant target = Eval(callee);
        Args args = EvalArgs(n.args);
        return Apply(target, args);
    }

    // Subscripts are converted with vb::CLng in order; their number must equal the array's
    // dimensions, or 9 is raised.
    static std::vector<int32_t> Indices(const Array& a, const Args& args) {
        if (static_cast<int>(args.size()) != a.dims()) Raise(err::SubscriptOutOfRange);
        std::vector<int32_t> idx;
        for (const Variant& x : args) idx.push_back(vb::CLng(x.deref()));
        return idx;
    }

    // A value called with arguments: an array is indexed, an object's
    // default member is called.
    static Variant Apply(const Variant& target, Args& args) {
        if (target.type() == VarType::Array) {
            // An array called with no arguments, as in a(), gives the whole array.
            if (args.empty()) return target;
            const Array& a = target.array();
            return a.at(Indices(a, args));
        }
        if (target.type() != VarType::Object) Raise(err::TypeMismatch);
        Ref<Object> o = ObjectOf(target);
        std::string def(o->DefaultMember());
        if (def.empty()) Raise(err::NoSuchMember);
        return o->Invoke(def, CallKind::Get, args).deref();
    }

    // Built-ins take every argument by value and refuse an omitted one with 449. count raises 450
    // outside the allowed range. Names arrive lower-cased from the parser, so matching ignores
    // case.
    Variant Builtin(const std::string& name, const std::vector<NodePtr>& nodes) {
        std::vector<Variant> a;
        for (const NodePtr& n : nodes) {
            if (n->kind == Nk::Missing) Raise(err::ArgNotOptional);
            a.push_back(Eval(*n));
        }
        auto count = [&](size_t lo, size_t hi) {
            if (a.size() < lo || a.size() > hi) Raise(err::WrongArgCount);
        };
        if (name == "createobject") {
            count(1, 1);
            std::string progid = vb::CStr(a[0]);
            // With no creator given to the host, every CreateObject raises 429.
            Ref<Object> o = create ? create(progid) : Ref<Object>();
            if (!o) Raise(err::CantCreateObject);
            return Variant(o);
        }
        // Array takes any number of arguments, none included.
        if (name == "array") return Variant(Array::FromList(std::move(a)));
        if (name == "typename") {
            count(1, 1);
            return Variant(a[0].typeName());
        }
        if (name == "isempty" || name == "isnull" || name == "isobject" || name == "isarray") {
            count(1, 1);
            VarType t = a[0].type();
            VarType want = name == "isempty" ? VarType::Empty
                           : name == "isnull" ? VarType::Null
                           : name == "isobject" ? VarType::Object
                                                : VarType::Array;
            return Variant(t == want);
        }
        if (name == "ubound" || name == "lbound") {
            count(1, 2);
            if (a[0].type() != VarType::Array) Raise(err::TypeMismatch);
            const Array& arr = a[0].array();
            // The dimension defaults to 1 and must lie between 1 and the array's dimensions, or 9
            // is raised.
            int32_t dim = a.size() > 1 ? vb::CLng(a[1]) : 1;
            if (dim < 1 || dim > arr.dims()) Raise(err::SubscriptOutOfRange);
            return Variant(name == "ubound" ? arr.UBound(dim) : arr.LBound(dim));
        }
        // Neither a variable nor a function: nothing to call.
        Raise(err::TypeMismatch);
    }
};

Host::Host(std::ostream& out, Creator create) : impl_(std::make_unique<Impl>(out, std::move(create))) {}
Host::~Host() = default;

// Runs one line and tells whether it succeeded. The counter advances for blank and failing lines
// too, so reported numbers match the input. Errors keep their number; any other standard exception
// is reported as 51 with its own text.
bool Host::RunLine(std::string_view line) {
    const int lineNumber = ++impl_->lines;
    int32_t number = 0;
    std::string description;
    try {
        impl_->Execute(line);
        return true;
    } catch (const Error& e) {
        number = e.number();
        description = e.description();
    } catch (const std::exception& e) {
        number = kInternalError;
        description = e.what();
    }
    ++impl_->errors;
    impl_->out << "Error " << number << ": " << description << " (line " << lineNumber << ")\n";
    impl_->out.flush();
    return false;
}

int Host::Run(std::istream& in) {
    impl_->lines = 0;  // the lines of this script count from 1
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);  // UTF-8 mark
        first = false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        RunLine(line);
    }
    // The count is not reset by Run, so the result is 1 when any line has failed since the host
    // was made.
    return impl_->errors ? 1 : 0;
}

int Host::Errors() const { return impl_->errors; }

// The name is lowered before lookup, and an unknown name gives Empty; the stored value is returned
// without dereferencing.
Variant Host::Value(std::string_view name) const {
    Variant* v = impl_->Find(LowerAscii(name));
    return v ? *v : Variant();
}

}  // namespace com::script
