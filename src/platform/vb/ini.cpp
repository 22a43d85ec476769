/*
 * Looks up and rewrites INI keys by treating the text as a list of lines. ReadAll loads a regular
 * file as raw bytes without a UTF-8 byte-order mark, Lines splits it, and Parse sorts each trimmed
 * line into a section header, a key line or anything else. The lookup walks those lines in order,
 * searching only the first section whose name matches, and cuts its answer with Fit. The writer
 * edits the same line list in memory and then replaces the whole file with it.
 */
#include "vb/ini.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "vb/strings.h"

namespace vb {

namespace {

// Both sides are trimmed before the case-blind comparison, so a caller's " Port" matches a stored
// "port".
bool NamesMatch(std::string_view a, std::string_view b) { return EqualsNoCaseAscii(TrimBlanks(a), TrimBlanks(b)); }

bool ReadAll(const std::string& path, std::string& out) {
    // Only a regular file is read: a pipe or a device would block or never end.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream s;
    s << f.rdbuf();
    out = s.str();
    if (out.size() >= 3 && out.compare(0, 3, "\xEF\xBB\xBF") == 0) out.erase(0, 3);
    return true;
}

// The lines of a text without their line ends (CR LF or LF).
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    // A text ending in a line end yields no empty last line, and an empty text yields no lines;
    // blank lines in between are kept.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

struct ParsedLine {
    enum Kind { Other, Section, Key } kind = Other;
    std::string_view name;
    std::string_view value;
};

ParsedLine Parse(std::string_view raw) {
    ParsedLine p;
    std::string_view line = TrimBlanks(raw);
    if (line.empty() || line.front() == ';') return p;
    if (line.front() == '[') {
        size_t close = line.find(']');
        p.kind = ParsedLine::Section;
        // A header without ']' takes the rest of the line as its name: "[Main" names "Main".
        p.name = TrimBlanks(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        return p;
    }
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return p;
    p.kind = ParsedLine::Key;
    p.name = TrimBlanks(line.substr(0, eq));
    // Only the first '=' splits the line, so "a=b=c" gives the value "b=c".
    p.value = TrimBlanks(line.substr(eq + 1));
    return p;
}

// At most bufferSize - 1 characters, as the caller's buffer would hold.
std::string Fit(std::string_view value, size_t bufferSize) {
    // A zero size gives "" rather than letting bufferSize - 1 wrap around.
    if (bufferSize == 0) return {};
    return Left(value, static_cast<int64_t>(bufferSize - 1));
}

}  // namespace

std::string ProfileStringFromText(std::string_view text, std::string_view section, std::string_view key,
                                  std::string_view defaultValue, size_t bufferSize) {
    std::string_view fallback = defaultValue;
    while (!fallback.empty() && fallback.back() == ' ') fallback.remove_suffix(1);
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.remove_prefix(3);

    bool inSection = false;
    for (std::string_view raw : Lines(text)) {
        const ParsedLine line = Parse(raw);
        if (line.kind == ParsedLine::Section) {
            // A later section with the same name is never reached.
            if (inSection) break;  // only the first matching section is searched
            inSection = NamesMatch(line.name, section);
        } else if (line.kind == ParsedLine::Key && inSection && NamesMatch(line.name, key)) {
            std::string_view value = line.value;
            // Quotes go only when both ends carry the same one: 'x' gives x, while "x' stays as it
            // is.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
                value = value.substr(1, value.size() - 2);
            }
            return Fit(value, bufferSize);
        }
    }
    return Fit(fallback, bufferSize);
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    const std::string& iniPath, size_t bufferSize) {
    std::string text;
    // An absent or unreadable file is searched as empty text, which yields the default.
    if (!ReadAll(iniPath, text)) text.clear();
    return ProfileStringFromText(text, section, key, defaultValue, bufferSize);
}

bool WritePrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value, const std::string& iniPath) {
    std::string text;
    const bool exists = ReadAll(iniPath, text);
    std::string eol = "\r\n";
    // LF is kept only for a file that has LF and no CR LF anywhere; an empty or absent file gets
    // CR LF.
    if (exists && text.find('\n') != std::string::npos && text.find("\r\n") == std::string::npos) eol = "\n";

    std::vector<std::string> lines;
    for (std::string_view l : Lines(text)) lines.emplace_back(l);

    // The first matching section: its header line and the end of its lines.
    size_t header = lines.size(), end = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        const ParsedLine p = Parse(lines[i]);
        if (p.kind != ParsedLine::Section) continue;
        if (header == lines.size()) {
            if (NamesMatch(p.name, section)) header = i;
        } else {
            end = i;
            break;
        }
    }

    if (!key) {
        // Removing from an absent section changes nothing and returns true without writing the
        // file.
        if (header == lines.size()) return true;
        // The header and every line up to the next header go, blank lines and comments included.
        lines.erase(lines.begin() + static_cast<long>(header), lines.begin() + static_cast<long>(end));
    } else if (header == lines.size()) {
        if (!value) return true;
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(std::string(*key) + "=" + std::string(*value));
    } else {
        size_t found = end;
        size_t lastContent = header;
        for (size_t i = header + 1; i < end; ++i) {
            const ParsedLine p = Parse(lines[i]);
            if (!TrimBlanks(lines[i]).empty()) lastContent = i;
            if (p.kind == ParsedLine::Key && NamesMatch(p.name, *key)) {
                found = i;
                break;
            }
        }
        if (found != end) {
            // The line is rebuilt from the caller's key spelling, so the stored case, spacing and
            // quotes are lost.
            if (value) lines[found] = std::string(*key) + "=" + std::string(*value);
            else lines.erase(lines.begin() + static_cast<long>(found));
        } else if (value) {
            // Added after the section's last line, before any blank lines that
            // separate it from the next section.
            for (size_t i = lastContent + 1; i < end; ++i)
                if (!TrimBlanks(lines[i]).empty()) lastContent = i;
            // For [A] holding "k=1", a blank line and then [B], the new key goes right after
            // "k=1", keeping the blank line before [B].
            lines.insert(lines.begin() + static_cast<long>(lastContent + 1),
                         std::string(*key) + "=" + std::string(*value));
        }
    }

    std::string out;
    for (const std::string& l : lines) out += l + eol;
    // The file is truncated and rewritten in full; false comes back when it cannot be opened or
    // the write fails.
    std::ofstream f(iniPath, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f << out;
    f.flush();
    return static_cast<bool>(f);
}

}  // namespace vb
