/*
 * Implements the run time's string functions over UTF-8 text, counting characters rather than
 * bytes. CharSize decides how many bytes form one character: it accepts only well-formed UTF-8 and
 * treats any other byte as a character of its own. ByteOffset and CharCount use it to convert
 * between character positions and byte offsets. Case-insensitive functions search a lower-cased
 * copy (Folded) but cut pieces from the original text, which works because case mapping keeps each
 * character's byte length. Invalid bytes survive a decode and re-encode as code points U+DC80 to
 * U+DCFF, which AppendUtf8 writes back as the single original byte.
 */
#include "vb/strings.h"

#include <algorithm>

#include "com/object.h"
#include "vb/textfile.h"

namespace vb {

namespace {

// True for a UTF-8 continuation byte, of the form 10xxxxxx.
bool IsCont(unsigned char c) { return (c & 0xC0) == 0x80; }

// Bytes of the character at byte i: a valid UTF-8 sequence, else one byte.
size_t CharSize(std::string_view s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t left = s.size() - i;
    if (c < 0x80) return 1;
    // Leads C0 and C1 could only start overlong two-byte forms, so they fall through to one byte.
    if (c >= 0xC2 && c <= 0xDF) {
        if (left >= 2 && IsCont(s[i + 1])) return 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        if (left >= 3 && IsCont(s[i + 1]) && IsCont(s[i + 2])) {
            const unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
            if (c == 0xE0 && c1 < 0xA0) return 1;  // overlong
            if (c == 0xED && c1 >= 0xA0) return 1;  // surrogate
            return 3;
        }
    } else if (c >= 0xF0 && c <= 0xF4) {
        if (left >= 4 && IsCont(s[i + 1]) && IsCont(s[i + 2]) && IsCont(s[i + 3])) {
            const unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
            // F0 with a second byte below 90 is overlong, and F4 with 90 or more lies past
            // U+10FFFF; both count as a single byte.
            if (c == 0xF0 && c1 < 0x90) return 1;
            if (c == 0xF4 && c1 >= 0x90) return 1;
            return 4;
        }
    }
    // Every failed check lands here, so a truncated sequence such as E2 82 at the end of the text
    // counts as two characters, one per byte.
    return 1;
}

// An invalid byte b is carried as the code point U+DC00 + b, so that it
// comes back unchanged when the text is encoded again.
char32_t DecodeAt(std::string_view s, size_t i, size_t n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // n comes from CharSize, so any multi-byte sequence reaching this point is already checked; a
    // lone byte E9 becomes U+DCE9.
    if (n == 1) return c < 0x80 ? c : 0xDC00 + c;
    // The lead keeps 5, 4 or 3 payload bits by length, and each continuation adds 6: C3 A7 gives
    // (3 << 6) | 0x27 = 0xE7.
    char32_t cp = n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return cp;
}

// Byte offset of the character with 0-based index `index` (the size when
// the text is shorter).
size_t ByteOffset(std::string_view s, int64_t index) {
    size_t i = 0;
    // Stops at the end of the text, so an index beyond the length gives s.size() rather than an
    // error.
    for (int64_t k = 0; k < index && i < s.size(); ++k) i += CharSize(s, i);
    return i;
}

int64_t CharCount(std::string_view s, size_t byteEnd) {
    int64_t n = 0;
    // Counts the characters that start before byteEnd; InStr and InStrRev turn a match's byte
    // offset into its 1-based position this way.
    for (size_t i = 0; i < byteEnd && i < s.size(); i += CharSize(s, i)) ++n;
    return n;
}

char32_t LowerCp(char32_t c) {
    // Adds 32 to A-Z and to the Latin-1 capitals C0 to DE except D7; the switch covers the
    // Windows-1252 capitals outside that block.
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    switch (c) {
        case 0x152: return 0x153;  // Œ
        case 0x160: return 0x161;  // Š
        case 0x17D: return 0x17E;  // Ž
        case 0x178: return 0xFF;   // Ÿ
        default: return c;
    }
}

char32_t UpperCp(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    // Inverse of LowerCp: E0 to FE except F7 lose 32, and the four switch cases map back; DF has
    // no capital here and stays.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    switch (c) {
        case 0x153: return 0x152;
        case 0x161: return 0x160;
        case 0x17E: return 0x17D;
        case 0xFF: return 0x178;
        default: return c;
    }
}

// Every case pair has the same UTF-8 length, so a text and its lower-case
// form have the same byte layout and offsets found in one hold in the other.
template <class F>
std::string MapCase(std::string_view s, F f) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const size_t n = CharSize(s, i);
        const char32_t cp = DecodeAt(s, i, n);
        const char32_t mapped = f(cp);
        // An unchanged character is copied byte for byte, which also keeps an invalid byte exactly
        // as it was.
        if (mapped == cp) out.append(s.substr(i, n));
        else AppendUtf8(out, mapped);
        i += n;
    }
    return out;
}

std::string Folded(std::string_view s, Compare compare) {
    // Text comparison lower-cases both sides; Binary keeps an exact copy.
    return compare == Compare::Text ? LCase(s) : std::string(s);
}

void CheckNonNegative(int64_t n) {
    // Raises 5 for a negative count or length.
    if (n < 0) com::Raise(com::err::InvalidCall);
}

}  // namespace

// Writes one code point as 1 to 4 UTF-8 bytes. The range DC80 to DCFF is tested before the
// three-byte branch so that carried bytes come back as one raw byte. A value past 10FFFF becomes
// '?'.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp >= 0xDC80 && cp <= 0xDCFF) {
        out += static_cast<char>(cp - 0xDC00);  // a byte carried through
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp <= 0x10FFFF) {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += '?';
    }
}

// Uses the same CharSize and DecodeAt rules as the rest of the file, so FromCodePoints gives back
// the same bytes, invalid ones included.
std::u32string ToCodePoints(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const size_t n = CharSize(s, i);
        out += DecodeAt(s, i, n);
        i += n;
    }
    return out;
}

std::string FromCodePoints(std::u32string_view cps) {
    std::string out;
    out.reserve(cps.size());
    for (char32_t c : cps) AppendUtf8(out, c);
    return out;
}

std::string LTrim(std::string_view s) {
    const size_t p = s.find_first_not_of(' ');
    return p == std::string_view::npos ? std::string() : std::string(s.substr(p));
}

std::string RTrim(std::string_view s) {
    const size_t p = s.find_last_not_of(' ');
    return p == std::string_view::npos ? std::string() : std::string(s.substr(0, p + 1));
}

// Returns a view into s, so it stays valid only as long as the text it was cut from.
std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string Trim(std::string_view s) {
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    const size_t e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

std::string Left(std::string_view s, int64_t length) {
    CheckNonNegative(length);
    // ByteOffset clamps to the text's size, so a length past the end gives the whole text.
    return std::string(s.substr(0, ByteOffset(s, length)));
}

std::string Right(std::string_view s, int64_t length) {
    CheckNonNegative(length);
    const int64_t n = Len(s);
    // Counts from the end in characters: Right("ação", 2) skips Len - 2 = 2 characters and returns
    // "ão".
    if (length >= n) return std::string(s);
    return std::string(s.substr(ByteOffset(s, n - length)));
}

std::string Mid(std::string_view s, int64_t start) {
    if (start < 1) com::Raise(com::err::InvalidCall);
    // Start is 1-based; a start past the end makes ByteOffset return the size, so the result is
    // empty.
    return std::string(s.substr(ByteOffset(s, start - 1)));
}

std::string Mid(std::string_view s, int64_t start, int64_t length) {
    if (start < 1) com::Raise(com::err::InvalidCall);
    CheckNonNegative(length);
    const size_t b = ByteOffset(s, start - 1);
    const std::string_view rest = s.substr(b);
    // The length is measured from the start position, so Mid("abcdef", 3, 2) takes rest "cdef" and
    // returns "cd".
    return std::string(rest.substr(0, ByteOffset(rest, length)));
}

int64_t Len(std::string_view s) { return CharCount(s, s.size()); }

int64_t InStr(std::string_view text, std::string_view find) { return InStr(1, text, find); }

int64_t InStr(int64_t start, std::string_view text, std::string_view find, Compare compare) {
    if (start < 1) com::Raise(com::err::InvalidCall);
    // An empty text gives 0 before the empty-find rule applies, so InStr(1, "", "") is 0.
    if (text.empty()) return 0;
    // An empty find matches at start itself while start is at most one past the last character:
    // InStr(4, "abc", "") is 4 and InStr(5, "abc", "") is 0.
    if (find.empty()) return start <= Len(text) + 1 ? start : 0;
    const std::string t = Folded(text, compare);
    const std::string f = Folded(find, compare);
    // The search starts at the byte of character start - 1 in the folded copy, whose offsets equal
    // those of the original.
    const size_t from = ByteOffset(t, start - 1);
    if (from >= t.size()) return 0;
    const size_t at = t.find(f, from);
    if (at == std::string::npos) return 0;
    // Searching "ação" for "o" finds byte 5, which CharCount turns into 3 characters before it, so
    // the result is 4.
    return CharCount(t, at) + 1;
}

int64_t InStrRev(std::string_view text, std::string_view find, int64_t start, Compare compare) {
    // Only -1 or a positive start is accepted; -1 stands for the whole text.
    if (start == 0 || start < -1) com::Raise(com::err::InvalidCall);
    const int64_t n = Len(text);
    if (start == -1) start = n;
    if (start > n) return 0;
    // An empty find returns start itself, while a start greater than the length has already given
    // 0.
    if (find.empty()) return start;
    if (text.empty()) return 0;
    const std::string t = Folded(text, compare);
    const std::string f = Folded(find, compare);
    // The match must end within the first `start` characters.
    const size_t limit = ByteOffset(t, start);
    if (f.size() > limit) return 0;
    // rfind over the first limit bytes only finds matches that end within them: InStrRev("abcabc",
    // "bc", 4) searches "abca" and returns 2.
    const size_t at = std::string_view(t).substr(0, limit).rfind(f);
    if (at == std::string::npos) return 0;
    return CharCount(t, at) + 1;
}

std::string UCase(std::string_view s) { return MapCase(s, UpperCp); }
std::string LCase(std::string_view s) { return MapCase(s, LowerCp); }

std::vector<std::string> Split(std::string_view text, std::string_view delimiter, int64_t limit, Compare compare) {
    // limit -1 means no limit, 0 gives no element, and any other negative value raises 5.
    if (limit < -1) com::Raise(com::err::InvalidCall);
    std::vector<std::string> out;
    if (text.empty() || limit == 0) return out;
    // Without a delimiter, or with limit 1, there is nothing to split, so the whole text is the
    // single element.
    if (delimiter.empty() || limit == 1) {
        out.emplace_back(text);
        return out;
    }
    const std::string t = Folded(text, compare);
    const std::string d = Folded(delimiter, compare);
    size_t from = 0;
    for (;;) {
        // Stops one short of the limit so the rest of the text, delimiters included, becomes the
        // last element: Split("a,b,c", ",", 2) gives "a" and "b,c".
        if (limit != -1 && static_cast<int64_t>(out.size()) == limit - 1) break;
        const size_t at = t.find(d, from);
        if (at == std::string::npos) break;
        // Offsets come from the folded copy but the piece is cut from the original text, so
        // case-insensitive splitting keeps the original case.
        out.emplace_back(text.substr(from, at - from));
        from = at + d.size();
    }
    // The remainder is always appended, so a text ending in the delimiter gives a final empty
    // element: "a," gives "a" and "".
    out.emplace_back(text.substr(from));
    return out;
}

std::string Join(const std::vector<std::string>& parts, std::string_view delimiter) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += delimiter;
        out += parts[i];
    }
    return out;
}

std::string Replace(std::string_view text, std::string_view find, std::string_view with, int64_t start, int64_t count,
                    Compare compare) {
    if (start < 1 || count < -1) com::Raise(com::err::InvalidCall);
    // The characters before start are dropped from the result as well as from the search.
    const std::string_view rest = text.substr(ByteOffset(text, start - 1));
    if (find.empty() || count == 0) return std::string(rest);
    const std::string t = Folded(rest, compare);
    const std::string f = Folded(find, compare);
    std::string out;
    size_t from = 0;
    int64_t done = 0;
    // Each search resumes after the matched text, so matches never overlap and inserted text is
    // not searched again.
    while (count == -1 || done < count) {
        const size_t at = t.find(f, from);
        if (at == std::string::npos) break;
        out.append(rest.substr(from, at - from));
        out.append(with);
        from = at + f.size();
        ++done;
    }
    out.append(rest.substr(from));
    return out;
}

std::string Space(int64_t n) {
    CheckNonNegative(n);
    return std::string(static_cast<size_t>(n), ' ');
}

std::string String(int64_t n, std::string_view character) {
    CheckNonNegative(n);
    if (character.empty()) com::Raise(com::err::InvalidCall);
    // Only the first character is repeated; CharSize gives its byte count, so a multi-byte
    // character is copied whole.
    const std::string_view first = character.substr(0, CharSize(character, 0));
    std::string out;
    out.reserve(first.size() * static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) out.append(first);
    return out;
}

std::string String(int64_t n, int code) {
    if (code < 0) com::Raise(com::err::InvalidCall);
    // The code is reduced modulo 256 before Chr, so 321 gives "A" (code 65).
    return String(n, Chr(code % 256));
}

int StrComp(std::string_view a, std::string_view b, Compare compare) {
    int r;
    // std::string::compare orders by unsigned byte, which for valid UTF-8 is code point order;
    // Text mode compares lower-cased copies.
    if (compare == Compare::Text) r = LCase(a).compare(LCase(b));
    else r = a.compare(b);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return StrComp(a, b, Compare::Text) == 0; }

bool EqualsNoCaseAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Only ASCII letters are folded; bytes of multi-byte characters must match exactly.
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string StrReverse(std::string_view s) {
    // Reverses by code point, so each multi-byte character stays intact.
    std::u32string cps = ToCodePoints(s);
    std::reverse(cps.begin(), cps.end());
    return FromCodePoints(cps);
}

int Asc(std::string_view s) {
    if (s.empty()) com::Raise(com::err::InvalidCall);
    // Converts only the first character to Windows-1252; a character the code page lacks becomes
    // '?', so Asc returns 63 for it.
    const std::string b = ToCp1252(s.substr(0, CharSize(s, 0)));
    return b.empty() ? 0 : static_cast<unsigned char>(b[0]);
}

std::string Chr(int code) {
    if (code < 0 || code > 255) com::Raise(com::err::InvalidCall);
    const char c = static_cast<char>(code);
    // The byte is read as Windows-1252 and returned as UTF-8, so Chr(128) gives U+20AC as three
    // bytes.
    return FromCp1252(std::string_view(&c, 1));
}

int32_t AscW(std::string_view s) {
    if (s.empty()) com::Raise(com::err::InvalidCall);
    const char32_t cp = DecodeAt(s, 0, CharSize(s, 0));
    // A carried invalid byte reports its own value: a lone E9 byte gives 233, not the DCE9 code it
    // is carried as.
    return (cp >= 0xDC80 && cp <= 0xDCFF) ? static_cast<int32_t>(cp - 0xDC00) : static_cast<int32_t>(cp);
}

std::string ChrW(int32_t code) {
    // Negative 16-bit codes wrap around: -1 becomes 65535, U+FFFF.
    if (code < 0 && code >= -32768) code += 65536;
    if (code < 0 || code > 0x10FFFF) com::Raise(com::err::InvalidCall);
    std::string out;
    AppendUtf8(out, static_cast<char32_t>(code));
    return out;
}

}  // namespace vb
