// Windows-1252 texts: the code page of the machines the system's text files
// are read on. Texts in memory are UTF-8; files are written in Windows-1252.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace vb {

// UTF-8 to Windows-1252; a character the code page lacks becomes '?'. A
// byte that is not part of valid UTF-8 is kept as it is (it is taken to be
// Windows-1252 text already).
std::string ToCp1252(std::string_view utf8);
// Windows-1252 to UTF-8 (the five unassigned codes map to U+0081, U+008D,
// U+008F, U+0090 and U+009D, as Windows maps them).
std::string FromCp1252(std::string_view bytes);

// The size in bytes of the regular file at `path`; -1 when the path names
// no regular file (no such path, a folder, a pipe, an empty or invalid path)
// or its size cannot be read. Never raises.
int64_t FileSize(const std::string& path);

// The run time's file error number for a system error (errno): 76 path not
// found, 70 permission denied (a read-only folder or disk too), 61 disk full,
// 57 device input/output error, 52 bad file name, else 75 path/file access
// error. Each has its Portuguese description (com::ErrorText).
int32_t FileErrorNumber(int errnum);

// A text file written line by line in Windows-1252, as Open ... For Output /
// For Append, Print # and Close. A failure raises the file error of the
// system's error (FileErrorNumber); an empty name or a file not open raises 52.
class TextFileWriter {
public:
    enum class Mode { Output, Append };

    TextFileWriter() = default;
    TextFileWriter(const std::string& path, Mode mode) { Open(path, mode); }
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    // Output creates or empties the file; Append creates it or adds at its end.
    void Open(const std::string& path, Mode mode);
    // The text and CR LF.
    void Print(std::string_view line = {});
    // The text alone (Print # with a trailing ';').
    void Write(std::string_view text);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

private:
    void Put(const std::string& bytes);
    std::FILE* file_ = nullptr;
};

}  // namespace vb
