// A data folder the program can read but not write, as a clerk meets the
// folder of another account (the folder 755, its files 644): SQLite opens
// the database read-only, and the write-ahead log, whose -wal and -shm files
// must be made beside the database, cannot be made, so that not even a read
// of the database can be done (SQLite answers SQLITE_READONLY).
//
// Root is held back by no permission: a process of root acts, while the
// object lives, as another account (its effective user and group ids those
// of "nobody"), and is root again when the object ends; its saved ids stay
// root's, which is what lets it come back. Any other process takes the
// write permission away from the folder and its files meanwhile, from its
// own account as well. Either way the folder and its files are given their
// permissions back at the end.
//
// Nothing of the folder may be open in the process when the object is made:
// a database handle opened before would be shared, and SQLite would go on
// using the log files it made then.
//
// FilesOnly keeps only the files from being written (another account's
// database, 644, in a folder every account writes: SQLite opens it
// read-only); OwnFiles too, the files being the account's own (444, in its
// own folder: root's process acts on files given to "nobody"). MendFiles
// gives them their write permission back while the object lives, as an
// administrator mending them; MendFile one of them.
#pragma once

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

namespace testsupport {

class UnwritableFolder {
public:
    enum Kept { FolderAndFiles, FilesOnly, OwnFiles };

    explicit UnwritableFolder(std::filesystem::path folder, Kept kept = FolderAndFiles) : folder_(std::move(folder)) {
        namespace fs = std::filesystem;
        const bool root = ::geteuid() == 0;
        // What another account may do with the folder of its own, 755 and
        // 644; for this process's own account the same without writing.
        // (FilesOnly, OwnFiles: a folder every account writes, the process's
        // own as it is.)
        const fs::perms folderPerms = kept != FolderAndFiles
                                          ? (root ? fs::perms(0777) : fs::status(folder_).permissions())
                                          : (root ? fs::perms(0755) : fs::perms(0555));
        const fs::perms filePerms = root && kept != OwnFiles ? fs::perms(0644) : fs::perms(0444);
        const struct passwd* nobody = ::getpwnam("nobody");
        uid_ = nobody ? nobody->pw_uid : 65534;
        gid_ = nobody ? nobody->pw_gid : 65534;
        for (const fs::directory_entry& e : fs::directory_iterator(folder_)) {
            if (!e.is_regular_file()) continue;
            kept_.emplace_back(e.path(), e.status().permissions());
            fs::permissions(e.path(), filePerms, fs::perm_options::replace);
            if (root && kept == OwnFiles) {
                struct stat st {};
                ::stat(e.path().c_str(), &st);
                owners_.push_back({e.path(), st.st_uid, st.st_gid});
                EXPECT_EQ(::chown(e.path().c_str(), uid_, gid_), 0);
            }
        }
        kept_.emplace_back(folder_, fs::status(folder_).permissions());
        fs::permissions(folder_, folderPerms, fs::perm_options::replace);
        if (!root) return;
        asAnother_ = ::setegid(gid_) == 0 && ::seteuid(uid_) == 0;
        EXPECT_TRUE(asAnother_) << "root could not act as another account";
    }
    // Every account may write the folder's files again, those made since
    // (the write-ahead log's) too; the process acts as before.
    void MendFiles() {
        for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(folder_))
            if (e.is_regular_file()) MendFile(e.path());
    }
    // Every account may write the file at `path` (one of the folder's, the
    // database alone, say); the process acts as before.
    void MendFile(const std::filesystem::path& path) {
        if (asAnother_) {
            EXPECT_EQ(::seteuid(0), 0);
            EXPECT_EQ(::setegid(0), 0);
        }
        std::filesystem::permissions(path, std::filesystem::perms(0666), std::filesystem::perm_options::replace);
        if (asAnother_) {
            EXPECT_EQ(::setegid(gid_), 0);
            EXPECT_EQ(::seteuid(uid_), 0);
        }
    }
    ~UnwritableFolder() {
        if (asAnother_) {
            EXPECT_EQ(::seteuid(0), 0);
            EXPECT_EQ(::setegid(0), 0);
        }
        for (const auto& [path, perms] : kept_) {
            std::error_code ec;
            std::filesystem::permissions(path, perms, std::filesystem::perm_options::replace, ec);
        }
        for (const Owner& o : owners_) (void)::chown(o.path.c_str(), o.uid, o.gid);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

private:
    std::filesystem::path folder_;
    std::vector<std::pair<std::filesystem::path, std::filesystem::perms>> kept_;  // the files, then the folder
    struct Owner {
        std::filesystem::path path;
        uid_t uid;
        gid_t gid;
    };
    std::vector<Owner> owners_;  // OwnFiles: whose the files were
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    bool asAnother_ = false;
};

}  // namespace testsupport
