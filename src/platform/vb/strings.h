// String functions of the run time over UTF-8 texts.
//
// Positions and lengths count characters (code points), not bytes, so
// Portuguese letters (ç, ã, é, º) count as one. Positions are 1-based.
// A byte that is not valid UTF-8 counts as one character of its own.
// Arguments out of range raise 5 (invalid procedure call), as the run time does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vb {

// How texts are compared: byte for byte, or without regard to case
// (ASCII and Latin-1 letters).
enum class Compare { Binary = 0, Text = 1 };

inline constexpr const char* vbCrLf = "\r\n";
inline constexpr const char* vbCr = "\r";
inline constexpr const char* vbLf = "\n";
inline constexpr const char* vbTab = "\t";

// Blanks (' ') only; tabs and line ends stay.
std::string Trim(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);
// Blanks and tabs dropped at both ends (as settings, dates and numbers are read).
std::string_view TrimBlanks(std::string_view s);

std::string Left(std::string_view s, int64_t length);
std::string Right(std::string_view s, int64_t length);
// Mid(s, start[, length]); start < 1 or length < 0 raises 5; a start past
// the end gives "".
std::string Mid(std::string_view s, int64_t start);
std::string Mid(std::string_view s, int64_t start, int64_t length);
int64_t Len(std::string_view s);

// InStr([start,] text, find[, compare]): position of the first occurrence at
// or after start, 0 when absent; an empty find gives start.
int64_t InStr(std::string_view text, std::string_view find);
int64_t InStr(int64_t start, std::string_view text, std::string_view find, Compare compare = Compare::Binary);
// InStrRev(text, find[, start[, compare]]): the last occurrence lying wholly
// within the first `start` characters (-1: the whole text).
int64_t InStrRev(std::string_view text, std::string_view find, int64_t start = -1,
                 Compare compare = Compare::Binary);

std::string UCase(std::string_view s);
std::string LCase(std::string_view s);

// Split(text[, delimiter[, limit]]): "" gives no element; an empty delimiter
// gives the whole text as one element; limit -1 means no limit.
std::vector<std::string> Split(std::string_view text, std::string_view delimiter = " ", int64_t limit = -1,
                               Compare compare = Compare::Binary);
std::string Join(const std::vector<std::string>& parts, std::string_view delimiter = " ");

// Replace(text, find, with[, start[, count[, compare]]]): as the run time,
// the result starts at `start` (the characters before it are dropped);
// count -1 replaces every occurrence.
std::string Replace(std::string_view text, std::string_view find, std::string_view with, int64_t start = 1,
                    int64_t count = -1, Compare compare = Compare::Binary);

std::string Space(int64_t n);
// String(n, character): n copies of the first character of `character`
// (raises 5 when it is empty), or of the Windows-1252 character with that code.
std::string String(int64_t n, std::string_view character);
std::string String(int64_t n, int code);

// -1, 0 or 1 as the first text sorts before, equal to or after the second.
int StrComp(std::string_view a, std::string_view b, Compare compare = Compare::Binary);
bool EqualsNoCase(std::string_view a, std::string_view b);
// Equal without regard to the case of the letters A to Z; other bytes compare
// as they are (names of settings, keywords).
bool EqualsNoCaseAscii(std::string_view a, std::string_view b);

std::string StrReverse(std::string_view s);

// Character codes: Asc/Chr in Windows-1252 (the machine's code page),
// AscW/ChrW in Unicode.
int Asc(std::string_view s);
std::string Chr(int code);
int32_t AscW(std::string_view s);
std::string ChrW(int32_t code);

// Characters of the texts the program parses: an ASCII digit, a blank
// (space or tab), and a character of a name (letters, digits, "_" and any
// byte of a multi-byte UTF-8 character).
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsNameChar(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80; }

// UTF-8 helpers.
std::u32string ToCodePoints(std::string_view s);
std::string FromCodePoints(std::u32string_view cps);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace vb
