// INI files read and written as the Windows profile functions do.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vb {

// GetPrivateProfileString: the value of `key` in `section` of the INI file.
// - Section and key names match without regard to case; the first matching
//   section and, within it, the first matching key are taken.
// - Blanks and tabs around names and values are dropped; a value enclosed in
//   double (or single) quotes loses them.
// - Lines starting with ';' are comments; CR LF and LF line ends both work.
// - The default (without its trailing blanks) comes back when the file, the
//   section or the key is absent; a key with nothing after '=' gives "".
// - The result keeps at most bufferSize - 1 bytes: the callers read into a
//   buffer of bufferSize characters that ends in a terminator, so a longer
//   value is cut there (a 450-character value comes back as 399).
// The file is read as bytes, so UTF-8 and Windows-1252 pass through unchanged.
std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    const std::string& iniPath, size_t bufferSize = 400);

// The same lookup in the text of an INI file already read (as bytes, a
// leading UTF-8 byte-order mark included).
std::string ProfileStringFromText(std::string_view text, std::string_view section, std::string_view key,
                                  std::string_view defaultValue, size_t bufferSize = 400);

// WritePrivateProfileString: sets `key` of `section` to `value`, replacing the
// first matching key or adding it at the end of the section; the file and the
// section are created when absent. A missing value (nullopt) removes the key;
// a missing key removes the whole section. Line ends follow the file's own
// (CR LF for a new file). Returns false when the file cannot be written.
bool WritePrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value, const std::string& iniPath);

}  // namespace vb
