// Files the program writes where the user chooses (the text exports, the
// backup copy). The program's own files are refused as targets under any
// name, and a target is replaced through a temporary file beside it, renamed
// into place only when it is whole: a failure part-way leaves any earlier
// file of that name as it was.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

// The live database: the file the connection string names, else the
// database folder's file.
std::string LiveDatabase();

// True when both paths name the same file: the same file identity when both
// exist (symbolic links, hard links and relative paths resolved), else the
// same normalised absolute path.
bool SameFile(const std::string& a, const std::string& b);

// True when `target` names one of the program's own files: the live
// database, its -wal, -shm and -journal files, or the settings file.
bool ApplicationFile(const std::string& target);

// A file written in place of `target`. A new name or an existing regular
// file (a symbolic link is followed to the file it names) is written through
// a hidden temporary beside it, "." + name + "." + tag + "-XXXXXX", which
// Commit renames into place; until then the temporary is locked, and
// temporaries of the same tag left in that folder by a process that died
// part-way (unlocked ones) are removed when the next one is made. Any other
// existing target (a device, a pipe) is written as it stands when
// `inPlaceElse` holds, else refused with the file error 75.
// Failures raise the run time's file errors (vb::FileErrorNumber).
class ReplacingFile {
public:
    ReplacingFile(const std::string& target, const std::string& tag, bool inPlaceElse);
    ~ReplacingFile();  // removes an uncommitted temporary (and its -journal, -wal, -shm)
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Where to write.
    const std::string& path() const { return path_; }
    // Gives the temporary the target's permissions (owner-only when
    // `ownerOnly`, else those of the file it replaces or of a new file),
    // flushes it to the disk and renames it into place.
    void Commit(bool ownerOnly = false);

private:
    void Discard();
    std::string target_, path_;
    int lock_ = -1;
    bool temporary_ = false;
};

}  // namespace shell
