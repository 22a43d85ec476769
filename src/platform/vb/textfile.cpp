/*
 * Converts between UTF-8 and Windows-1252, maps errno values to the run time's file error numbers,
 * and writes text files through TextFileWriter. Both conversions use kHigh for the codes 80 to 9F;
 * every other byte equals its Latin-1 code point. TextFileWriter owns one FILE handle. Open closes
 * any previous file first, Print and Write convert to Windows-1252 and hand the bytes to Put, and
 * Close releases the handle.
 */
#include "vb/textfile.h"

#include <sys/stat.h>

#include <cerrno>

#include "com/object.h"
#include "vb/strings.h"

namespace vb {

int64_t FileSize(const std::string& path) {
    struct stat st {};
    // S_ISREG excludes folders, pipes and devices; an empty path or a failed stat gives -1 without
    // raising.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

namespace {

// Unicode of the codes 0x80..0x9F; 0 where the code page leaves a hole.
constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

int ToCode(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    // A byte that was not UTF-8 is taken to be Windows-1252 already.
    if (cp >= 0xDC80 && cp <= 0xDCFF) return static_cast<int>(cp - 0xDC00);
    // Looks cp up in the table: U+20AC gives 0x80, and a hole such as 0x81 maps back to its own
    // code, since FromCp1252 turns it into U+0081.
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == cp && cp != 0) return 0x80 + i;
        if (kHigh[i] == 0 && cp == static_cast<char32_t>(0x80 + i)) return 0x80 + i;
    }
    // Anything else, such as U+0080 or a character outside the code page, has no code, and
    // ToCp1252 writes '?'.
    return -1;
}

}  // namespace

std::string ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (char32_t cp : ToCodePoints(utf8)) {
        const int code = ToCode(cp);
        out += code < 0 ? '?' : static_cast<char>(code);
    }
    return out;
}

std::string FromCp1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char ch : bytes) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out += ch;
        } else if (b < 0xA0) {
            const char32_t cp = kHigh[b - 0x80];
            AppendUtf8(out, cp ? cp : static_cast<char32_t>(b));
        } else {
            AppendUtf8(out, b);
        }
    }
    return out;
}

int32_t FileErrorNumber(int errnum) {
    switch (errnum) {
        case ENOENT:
        case ENOTDIR: return 76;  // path not found
        case EACCES:
        case EPERM:
        case EROFS: return 70;  // permission denied
        case ENOSPC:
        case EDQUOT: return 61;  // disk full
        case EIO: return 57;     // device I/O error
        case ENAMETOOLONG:
        case EINVAL: return 52;  // bad file name
        default: return 75;      // path/file access error
    }
}

TextFileWriter::~TextFileWriter() {
    if (file_) std::fclose(file_);
}

void TextFileWriter::Open(const std::string& path, Mode mode) {
    Close();
    if (path.empty()) com::Raise(52);
    // Binary modes, so line ends are written exactly as Print builds them.
    file_ = std::fopen(path.c_str(), mode == Mode::Append ? "ab" : "wb");
    if (!file_) com::Raise(FileErrorNumber(errno));
}

void TextFileWriter::Put(const std::string& bytes) {
    if (!file_) com::Raise(52);
    // Cleared first so that a short write which sets no errno raises 57.
    errno = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        com::Raise(errno ? FileErrorNumber(errno) : 57);
}

void TextFileWriter::Print(std::string_view line) { Put(ToCp1252(line) + "\r\n"); }

void TextFileWriter::Write(std::string_view text) { Put(ToCp1252(text)); }

void TextFileWriter::Close() {
    if (!file_) return;
    errno = 0;
    const int rc = std::fclose(file_);
    // Cleared before raising so the destructor does not close the same handle a second time.
    file_ = nullptr;
    if (rc != 0) com::Raise(errno ? FileErrorNumber(errno) : 57);
}

}  // namespace vb
