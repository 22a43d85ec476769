// Files the program writes where the user chooses (the text exports, the
// backup copy). The program's own files are refused as targets under any
// name, and a target is replaced through a temporary file in its folder,
// renamed into place only when it is whole: a failure part-way leaves any
// earlier file of that name as it was. What cannot be replaced whole (a
// pipe, a socket, a folder) is refused; a character device (a printer port)
// may be written as it stands, without ever holding the caller.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

// The live database: the file the connection string names, else the
// database folder's file.
std::string LiveDatabase();

// True when both paths name the same file: the same file identity when both
// exist (symbolic links, hard links and relative paths resolved), else the
// same normalised absolute path.
bool SameFile(const std::string& a, const std::string& b);

// True when `target` names one of the program's own files: the live
// database, its -wal, -shm and -journal files, the settings file, the
// program's own choices (Quillaros.ini), the class registry, the stored
// print settings, and the program's and the library's logs with their .old
// copies. Overwriting any of them would break the program (the class
// registry: no library object could be made until it is registered again).
bool ApplicationFile(const std::string& target);

// How long a device written in place may take nothing before the writing
// fails with error 57: 10 seconds; tests set less, 0 puts the 10 back.
void SetDeviceWait(int milliseconds);

// A file written in place of `target`. A new name or an existing regular
// file (a symbolic link is followed to the file it names) is written through
// a hidden temporary in the same folder, "." + tag + "-XXXXXX" (made unique
// as mkstemp makes it, and short, so that it fits wherever the target's own
// name fits), which Commit renames into place; until then the temporary is
// locked, and temporaries of the same tag left in that folder by a process
// that died part-way (unlocked ones, under this name or the longer
// "." + name + "." + tag + "-XXXXXX" of earlier versions) are removed when
// the next one is made. An existing character device is written as it stands when `deviceInPlace`
// holds, opened without waiting (see Write). Anything else that exists (a
// pipe, a socket, a folder, a block device; a device when !deviceInPlace)
// cannot be written whole and is refused with the file error 75; a name
// longer than its folder takes is refused with 52, before anything is
// written. Failures raise the run time's file errors (vb::FileErrorNumber).
class ReplacingFile {
public:
    ReplacingFile(const std::string& target, const std::string& tag, bool deviceInPlace);
    ~ReplacingFile();  // removes an uncommitted temporary (and its -journal, -wal, -shm)
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Where to write, for a writer that opens the file itself (the database
    // engine): the temporary.
    const std::string& path() const { return path_; }
    // Writes the bytes at the end of what is written. A device that takes
    // nothing for the wait of SetDeviceWait fails with error 57, so that a
    // stalled printer port cannot hold the window.
    void Write(std::string_view bytes);
    // A temporary: gives it the target's permissions (owner-only when
    // `ownerOnly`, else those of the file it replaces or of a new file),
    // flushes it to the disk and renames it into place. A device: closes it.
    void Commit(bool ownerOnly = false);

private:
    void Discard();
    void OpenDevice(const std::string& device);
    std::string target_, path_;
    int fd_ = -1;  // the temporary (held locked) or the device
    bool temporary_ = false;
};

}  // namespace core
