// Connection: the connection string, the shared physical handle per file and
// thread, the password verifier, statements with bound parameters and the
// nesting transactions.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <utility>

#include "ado/ado_internal.h"
#include "ado/jet.h"
#include "vb/convert.h"
#include "vb/datetime.h"

namespace ado {

namespace fs = std::filesystem;

namespace {

constexpr const char* kClosedText = "Operation is not allowed when the object is closed.";
constexpr const char* kOpenText = "Operation is not allowed when the object is open.";
constexpr const char* kDuplicateText =
    "The changes you requested to the table were not successful because they would create duplicate values in "
    "the index, primary key, or relationship. Change the data in the field or fields that contain duplicate "
    "data, remove the index, or redefine the index to permit duplicate entries and try again.";
constexpr int kVerifierRounds = 20000;
constexpr int kBusyTimeoutMs = 5000;

// The physical handles of this thread, by canonical file path, and by the
// path as connection strings gave it (so that opening again by the same name
// needs one look at the file, not its canonical path).
thread_local std::unordered_map<std::string, std::weak_ptr<Handle>> t_handles;
thread_local std::unordered_map<std::string, std::weak_ptr<Handle>> t_handlesByName;
// How many NoLockWait scopes of this thread live.
thread_local int t_noLockWait = 0;

// How long a handle of this thread opened now waits for another program's lock.
int LockWaitMs() { return t_noLockWait > 0 ? 0 : kBusyTimeoutMs; }

// How long a handle waits for another program's lock (SQLite's busy
// timeout, which a statement may have changed), in milliseconds.
int LockWaitOf(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    int ms = kBusyTimeoutMs;
    if (sqlite3_prepare_v2(db, "PRAGMA busy_timeout", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        ms = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return ms;
}

// SQLite's settings that must precede its start (sqlite_settings.cpp), made
// when this library loads, before any connection opens.
[[maybe_unused]] const bool kSqliteConfigured = ConfigureSqlite();

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return std::string(s.substr(b, e - b));
}

// Key of a connection-string entry: trimmed, lower case, inner blanks as one.
std::string NormalizeKey(std::string_view key) {
    std::string t = com::LowerAscii(Trim(key));
    std::string r;
    bool blank = false;
    for (char c : t) {
        if (c == ' ' || c == '\t') {
            blank = true;
            continue;
        }
        if (blank && !r.empty()) r += ' ';
        blank = false;
        r += c;
    }
    return r;
}

// Splits "Key=Value;..." into (normalized key, value) pairs. A value may be
// quoted with " or ' (the quote doubled inside), which lets it hold ";".
std::vector<std::pair<std::string, std::string>> ParseConnectionString(std::string_view cs) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t i = 0;
    while (i < cs.size()) {
        size_t eq = cs.find('=', i);
        size_t semi = cs.find(';', i);
        if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
            // An entry without "=" (also an empty one) is skipped.
            if (semi == std::string_view::npos) break;
            i = semi + 1;
            continue;
        }
        std::string key = NormalizeKey(cs.substr(i, eq - i));
        size_t v = eq + 1;
        while (v < cs.size() && (cs[v] == ' ' || cs[v] == '\t')) ++v;
        std::string value;
        if (v < cs.size() && (cs[v] == '"' || cs[v] == '\'')) {
            char q = cs[v++];
            while (v < cs.size()) {
                if (cs[v] == q) {
                    if (v + 1 < cs.size() && cs[v + 1] == q) {
                        value += q;
                        v += 2;
                        continue;
                    }
                    ++v;
                    break;
                }
                value += cs[v++];
            }
            size_t next = cs.find(';', v);
            i = next == std::string_view::npos ? cs.size() : next + 1;
        } else {
            size_t next = cs.find(';', v);
            size_t stop = next == std::string_view::npos ? cs.size() : next;
            value = Trim(cs.substr(v, stop - v));
            i = next == std::string_view::npos ? cs.size() : next + 1;
        }
        if (!key.empty()) out.emplace_back(std::move(key), std::move(value));
    }
    return out;
}

// Hides a password in an error text: every occurrence of the known one, and
// whatever follows "password=" (a malformed connection string can leave the
// password inside the file name).
std::string Scrub(std::string text, const std::string& secret) {
    size_t p;
    if (!secret.empty())
        while ((p = text.find(secret)) != std::string::npos) text.replace(p, secret.size(), "***");
    const std::string lower = com::LowerAscii(text);
    for (size_t at = lower.rfind("password"); at != std::string::npos;
         at = at == 0 ? std::string::npos : lower.rfind("password", at - 1)) {
        size_t eq = at + 8;
        while (eq < text.size() && text[eq] == ' ') ++eq;
        if (eq >= text.size() || text[eq] != '=') continue;
        size_t stop = text.find_first_of(";'", eq + 1);
        if (stop == std::string::npos) stop = text.size();
        text.replace(eq + 1, stop - eq - 1, "***");
    }
    return text;
}

// True when only blanks, comments and ";" remain in [pos, end).
bool OnlyBlanks(const char* pos, const char* end) {
    while (pos < end) {
        if (*pos == ' ' || *pos == '\t' || *pos == '\r' || *pos == '\n' || *pos == ';') {
            ++pos;
        } else if (end - pos >= 2 && pos[0] == '-' && pos[1] == '-') {
            while (pos < end && *pos != '\n') ++pos;
        } else if (end - pos >= 2 && pos[0] == '/' && pos[1] == '*') {
            constexpr std::string_view kClose = "*/";
            const char* close = std::search(pos + 2, end, kClose.begin(), kClose.end());
            pos = close == end ? end : close + 2;
        } else {
            return false;
        }
    }
    return true;
}

std::string Verifier(const std::string& salt, const std::string& password) {
    QByteArray data = QByteArray::fromStdString(salt + password);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int i = 0; i < kVerifierRounds; ++i) {
        hash.reset();
        hash.addData(data);
        QByteArray next = hash.result();
        data.fill('\0');
        data = std::move(next);
    }
    return data.toHex().toStdString();
}

bool ConstantTimeEquals(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

std::string NewSalt() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex().toStdString();
}

// True when a file's first bytes are the SQLite header.
bool IsSqliteHead(const std::string& head) {
    return head.size() >= 16 && std::memcmp(head.data(), "SQLite format 3", 16) == 0;
}

// How many of a file's first bytes tell what it is: SQLite's header (100
// bytes) and the kind of page 1's tree after it, or Jet's header.
constexpr size_t kHeadBytes = std::max<size_t>(101, jet::kJetHeadBytes);

// True when a file's first kHeadBytes bytes are those of a whole SQLite
// database: its header with a page size SQLite writes, the fixed fields
// SQLite requires, a journal mode byte it knows, and page 1 holding the
// schema's table tree. A file cut short of its first page, or whose first
// page was overwritten, is damaged before SQLite reads it (and SQLite, on
// such a file, would first make the log's files beside it).
bool SoundSqliteHead(const std::string& head) {
    if (head.size() < 101 || !IsSqliteHead(head)) return false;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(head[i]); };
    const unsigned pageSize = byte(16) << 8 | byte(17);
    const bool sizeOk = pageSize == 1 || (pageSize >= 512 && (pageSize & (pageSize - 1)) == 0);
    const bool modesOk = (byte(18) == 1 || byte(18) == 2) && (byte(19) == 1 || byte(19) == 2);
    const bool fixedOk = byte(21) == 64 && byte(22) == 32 && byte(23) == 32;
    const bool schemaTree = byte(100) == 0x0D || byte(100) == 0x05;  // a table tree's leaf or interior page
    return sizeOk && modesOk && fixedOk && schemaTree;
}

// What a file's first bytes (kHeadBytes of them, fewer for a shorter file)
// say it is when they say it is no database of ours (ado.h,
// CauseOfFileKind): Cause::None for a whole SQLite header.
Cause CauseOfHead(const std::string& head) {
    if (head.empty()) return Cause::EmptyFile;
    if (jet::IsJetHead(head)) return Cause::EarlierVersion;
    if (SoundSqliteHead(head)) return Cause::None;
    return Cause::Damaged;
}

// Raises the error of a file whose kind (CauseOfHead, a folder) tells that
// it is no database of ours, with the code its cause is told by.
[[noreturn]] void RaiseNotOurs(const std::string& path, Cause cause) {
    switch (cause) {
        case Cause::EarlierVersion:
            RaiseAdo(E_FAIL,
                     "The database '" + path +
                         "' is a database of an earlier version of the program (a Jet file), which only the "
                         "import reads; it was not opened and nothing was written to it.",
                     kProviderSource, kEarlierVersionCode);
        case Cause::EmptyFile:
            RaiseAdo(E_FAIL, "The database '" + path + "' is an empty file (0 bytes); nothing was written to it.",
                     kProviderSource, kEmptyFileCode);
        case Cause::Folder:
            RaiseAdo(E_FAIL, "The database '" + path + "' is a folder, not a file.", kProviderSource, kFolderCode);
        case Cause::OtherProgram:
            RaiseAdo(E_FAIL,
                     "The database '" + path +
                         "' is an SQLite database of another program (it lacks the table _oq_security that every "
                         "database of this program holds); nothing was written to it.",
                     kProviderSource, kOtherProgramCode);
        default: RaiseAdo(E_FAIL, "Unrecognized database format '" + path + "'.", kProviderSource, SQLITE_NOTADB);
    }
}

// The statement that tells a database of ours (IsOwnDatabase). It reads the
// whole schema, so that a file that merely starts like a database fails here.
constexpr const char* kOwnTableQuery =
    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = '_oq_security'";

// A path as an SQLite URI's path: every byte but the unreserved ones and
// "/" written as %XX.
std::string UriPath(const std::string& path) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        const auto b = static_cast<unsigned char>(c);
        if (std::isalnum(b) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

// Whether the SQLite file at `path`, whose first bytes are `head`, is in the
// write-ahead log's mode with no log beside it: no program has it open.
bool LoggedModeWithoutLog(const std::string& path, const std::string& head) {
    return head.size() > 19 && head[18] == 2 && head[19] == 2 && ::access((path + "-wal").c_str(), F_OK) != 0 &&
           errno == ENOENT;
}

// What the schema of the whole SQLite file at `path` (whose first bytes are
// `head`) says of it: a database of ours (Cause::None), another program's
// (OtherProgram), or a damaged one (Damaged); nullopt when it could not be
// read for another cause (another program's lock, no descriptor left: the
// opening of a connection tells). It is read through a read-only handle,
// which writes nothing to the file, and waits for no lock. A file in the
// write-ahead log's mode without its log beside it is open in no program (one
// that has it open keeps its log there) and holds all its pages: it is read
// as it stands (immutable), so that SQLite makes no log's files beside it
// for the look. With `everyPage`, a database of ours is read whole (SQLite's
// quick check): a damaged page anywhere makes it Damaged.
std::optional<Cause> CauseOfSchema(const std::string& path, const std::string& head, bool everyPage = false) {
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) return std::nullopt;
    const bool unlogged = LoggedModeWithoutLog(path, head);
    const std::string name = NameForSqlite(path);
    const SqliteHold hold(name, before, false);  // ends after the handle is closed
    sqlite3* raw = nullptr;
    const int rc = unlogged ? sqlite3_open_v2(("file:" + UriPath(name) + "?immutable=1").c_str(), &raw,
                                              SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr)
                            : sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close_v2);
    if (rc != SQLITE_OK) return std::nullopt;
    sqlite3_extended_result_codes(raw, 1);
    // What the read says of the file: damage read without SQLite's locks
    // (immutable) holds only when no program changed the file meanwhile
    // (opened it, which makes its log, or wrote to it): a sound file another
    // program writes while it is read may read as damaged.
    const auto damaged = [&]() -> std::optional<Cause> {
        if (!unlogged) return Cause::Damaged;
        struct stat after {};
        const bool same = ::stat(path.c_str(), &after) == 0 && after.st_size == before.st_size &&
                          after.st_mtim.tv_sec == before.st_mtim.tv_sec &&
                          after.st_mtim.tv_nsec == before.st_mtim.tv_nsec && LoggedModeWithoutLog(path, head);
        if (same) return Cause::Damaged;
        return std::nullopt;
    };
    if (const std::optional<bool> ours = IsOwnDatabase(raw)) {
        if (!*ours) return Cause::OtherProgram;
        if (!everyPage) return Cause::None;
        // SQLite's quick check reads every page and the trees they make:
        // damage anywhere in the file.
        if (const std::optional<bool> sound = IntegrityOk(raw, "PRAGMA quick_check(1)"))
            return *sound ? Cause::None : damaged();
    }
    const Cause cause = CauseOf(SqliteError(raw, sqlite3_extended_errcode(raw)));
    if (cause == Cause::Damaged) return damaged();
    return std::nullopt;
}

std::string QuickDigest(const std::string& salt, const std::string& password) {
    return QCryptographicHash::hash(QByteArray::fromStdString("quick:" + salt + password),
                                    QCryptographicHash::Sha256)
        .toStdString();
}

// Checks the password against the database's verifier. Every file a handle
// opens holds the verifier's table (another is refused as another
// program's: IsOwnDatabase); one whose table went since takes any password.
// Verifier rows that a password passed in this thread, by database file, so
// that opening again (also through a new handle) need not repeat the slow
// derivation. Kept in memory only.
thread_local std::unordered_map<std::string, Handle::Verified> t_verified;

void CheckPassword(Handle& handle, const std::string& password) {
    // This handle has already checked this password against its file's row.
    const Handle::Verified& mine = handle.verified;
    if (!mine.quick.empty() && ConstantTimeEquals(QuickDigest(mine.salt, password), mine.quick)) return;

    sqlite3* db = handle.db();
    sqlite3_stmt* probe = handle.Cached(
        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = '_oq_security'");
    ResetOnExit resetProbe{probe};
    int rc = sqlite3_step(probe);
    if (rc != SQLITE_ROW) RaiseSqlite(db, rc);
    if (sqlite3_column_int(probe, 0) == 0) return;

    sqlite3_stmt* read = handle.Cached("SELECT salt, verifier FROM _oq_security LIMIT 1");
    ResetOnExit resetRead{read};
    rc = sqlite3_step(read);
    bool ok = false;
    if (rc == SQLITE_ROW) {
        const std::string salt = ColumnText(read, 0);
        const std::string verifier = ColumnText(read, 1);
        Handle::Verified& known = t_verified[handle.path()];
        if (!known.quick.empty() && known.salt == salt && known.verifier == verifier)
            ok = ConstantTimeEquals(QuickDigest(salt, password), known.quick);
        if (!ok) {
            ok = ConstantTimeEquals(Verifier(salt, password), verifier);
            if (ok) known = Handle::Verified{salt, verifier, QuickDigest(salt, password)};
        }
        if (ok) handle.verified = known;
    } else if (rc != SQLITE_DONE) {
        RaiseSqlite(db, rc);
    }
    if (!ok) RaiseAdo(DB_SEC_E_AUTH_FAILED, "Not a valid password.", kProviderSource);
}

FileSystemProbe& Probe() {
    static FileSystemProbe probe;
    return probe;
}

std::optional<uint32_t> FileSystemType(const std::string& path) {
    if (Probe()) return Probe()(path);
    struct statfs fs {};
    if (::statfs(path.c_str(), &fs) != 0) return std::nullopt;
    return static_cast<uint32_t>(fs.f_type);
}

// File systems on which the write-ahead log is not safe: those that share
// files between machines, and FUSE, whose one type covers sshfs, rclone,
// s3fs and GlusterFS as well as local ones (ntfs-3g): a local FUSE file
// system only loses the log's concurrency, a networked one would be
// damaged by it. An unknown type gets the journal that is safe everywhere.
bool IsNetworkFileSystem(std::optional<uint32_t> type) {
    if (!type) return true;
    switch (*type) {
        case 0x6969u:      // NFS
        case 0x517Bu:      // SMB (smbfs)
        case 0xFE534D42u:  // SMB2 / SMB3 (cifs)
        case 0xFF534D42u:  // CIFS
        case 0x65735546u:  // FUSE (sshfs, rclone, s3fs, GlusterFS, ...)
        case 0x01021997u:  // 9P (shares of virtual machines and WSL)
        case 0x6B414653u:  // AFS (kAFS)
        case 0x5346414Fu:  // AFS (OpenAFS)
        case 0x73757245u:  // Coda
        case 0x564Cu:      // NCP (NetWare)
        case 0x00C36400u:  // Ceph
        case 0x01161970u:  // GFS2
        case 0x7461636Fu:  // OCFS2
        case 0x0BD00BD0u:  // Lustre
        case 0x47504653u:  // GPFS
            return true;
        default: return false;
    }
}

// The first column of a one-row statement's row, empty when it gives none.
std::string FirstText(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    std::string text;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        text = ColumnText(st, 0);
    sqlite3_finalize(st);
    return text;
}

// Sets a database's page cache: `size` pages, or -`size` KiB when negative.
void SetPageCache(sqlite3* db, int64_t size) {
    sqlite3_exec(db, ("PRAGMA cache_size = " + std::to_string(size)).c_str(), nullptr, nullptr, nullptr);
}

// Puts a database in the journal its file system calls for (ado.h).
void SetJournal(sqlite3* db, const std::string& path, const std::string& file) {
    // A page cache of 64 MiB (kPageCacheKiB) instead of SQLite's 2 MiB: the
    // pages lists, guides and exports read again stay at hand, and an
    // import writes its transaction of tens of thousands of rows from the
    // cache (with 2 MiB an import of 50,000 lines took 1.3 times as long). A
    // read that goes once over a year's pages runs with a smaller cache of
    // its own (PageCacheScope): each page a cache takes beyond what it holds
    // is fresh memory.
    SetPageCache(db, -kPageCacheKiB);
    if (!IsNetworkFileSystem(FileSystemType(file))) {
        // A write-protected file stays in its journal mode (and read-only).
        sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        // No memory map: a page read through one is decoded afresh at every
        // use, which made the many small queries of an export or of opening
        // a guide 15 to 25 % slower; a large report read again gained what
        // those lost.
        return;
    }
    // Leaving the log takes the database to itself (its pages go back into
    // the file and the log is removed): SQLite refuses at once while another
    // program has it open in the log, and then this one must not use the log
    // beside it either. So the open is refused, and nothing changes for the
    // other program.
    std::string mode = FirstText(db, "PRAGMA journal_mode = DELETE");
    if (mode.empty()) mode = FirstText(db, "PRAGMA journal_mode");
    if (mode.empty() || com::LowerAscii(mode) == "wal") {
        if (sqlite3_db_readonly(db, "main") == 1)
            RaiseAdo(E_FAIL,
                     "The database '" + path +
                         "' is on a network file system and is kept with the write-ahead log, which a "
                         "write-protected file cannot leave.",
                     kProviderSource, SQLITE_READONLY);
        RaiseAdo(E_FAIL,
                 "The database '" + path +
                     "' is on a network file system, where it is opened with the rollback journal, and another "
                     "program has it open with the write-ahead log. It can be opened once no other program has it "
                     "open.",
                 kProviderSource, SQLITE_BUSY);
    }
}

bool MayWrite(const std::string& path) { return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

// The write-ahead log's files beside a database.
constexpr const char* kLogFiles[] = {"-wal", "-shm"};

// SQLite makes the write-ahead log's files (-wal, -shm) beside a database
// with the permissions the database file has then (its read and write
// bits), and a handle that cannot write them opens them read-only: a
// database the account made read-only (444) and mended (644) keeps log
// files of 444, which keep every later handle from writing it, also after
// the program is started again. So, before SQLite opens a file the account
// may write, a log's file the account owns and cannot write gets the file's
// read and write bits, those SQLite would make it with now. Another
// account's, and one this account can write, are left as they are.
//
// In a folder every account writes, another account could put a link in a
// log file's place between a look at the name and a change by the name, and
// have a file of ours changed: so the name is opened without following a
// link and without reading or writing (O_PATH), and the file that
// descriptor names is looked at and changed. The descriptor is no reader of
// the file: closing it drops no lock the process holds on it.
void GiveOwnLogFilesTheFilesPermissions(const std::string& key, const struct stat& file) {
    if (!MayWrite(key)) return;
    const mode_t wanted = file.st_mode & 0777;
    for (const char* suffix : kLogFiles) {
        const std::string companion = key + suffix;
        const int fd = ::open(companion.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        const std::string named = "/proc/self/fd/" + std::to_string(fd);
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && !MayWrite(named) &&
            (st.st_mode & 07777) != wanted)
            ::chmod(named.c_str(), wanted);
        ::close(fd);
    }
}

// True when the log's shared memory beside the file is there and this
// account cannot write it: SQLite then opens it read-only.
bool SharedMemoryUnwritable(const std::string& key) {
    const std::string shm = key + "-shm";
    return ::access(shm.c_str(), F_OK) == 0 && !MayWrite(shm);
}

// A write that SQLite refused as read-only (SQLITE_READONLY, without more)
// on a database file this account may write: what cannot be written is the
// write-ahead log's shared memory beside it (or the log itself), made by
// another account's program with the file's permissions of then, or opened
// read-only by this process when it could only be read (SQLite keeps it so
// for every handle of the file in the process while one is open). SQLite
// answers alike for a file that may only be read; the files tell them apart.
bool LogReadOnlyFor(sqlite3* db) {
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    if (!name || !*name) return false;
    const std::string file = name;
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !MayWrite(file)) return false;
    if (SharedMemoryHeldReadOnly(st)) return true;
    for (const char* suffix : kLogFiles) {
        const std::string companion = file + suffix;
        if (::access(companion.c_str(), F_OK) == 0 && !MayWrite(companion)) return true;
    }
    return false;
}

// SQLite opens a file that may only be read (another account's, say)
// read-only, and its handle stays so. Once this program may write the file,
// such a handle is no longer the one to share: the file is opened afresh.
// Only a handle that opening afresh may help (Handle::mayReopen): not one of
// a file that the system called writable and that opened read-only all the
// same, nor one whose reopening did not help (see requireWritable).
bool ReadOnlyButWritableNow(const Handle& h) {
    return h.mayReopen && sqlite3_db_readonly(h.db(), "main") == 1 && MayWrite(h.path());
}

// What opening a file afresh depends on, as the system tells it: the file,
// its folder and the log's files beside it, each by identity, permissions
// and owner (or its absence).
std::string FilesState(const std::string& key) {
    const std::string folder = fs::path(key).parent_path().string();
    std::string state;
    for (const std::string& p : {key, folder.empty() ? std::string(".") : folder, key + "-wal", key + "-shm"}) {
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0) {
            state += "-;";
            continue;
        }
        for (const unsigned long long v : {static_cast<unsigned long long>(st.st_dev),
                                           static_cast<unsigned long long>(st.st_ino),
                                           static_cast<unsigned long long>(st.st_mode),
                                           static_cast<unsigned long long>(st.st_uid),
                                           static_cast<unsigned long long>(st.st_gid)})
            state += std::to_string(v) + ':';
        state += ';';
    }
    return state;
}

// A failed opening afresh of a read-only handle's file is tried again only
// once what it depends on has changed (FilesState: the permissions mended,
// the log's files made or removed), or after this long, for what the files
// do not show (space freed on a full disk): an opening costs a schema read,
// the password's check and, when another program holds the file, a wait of
// up to kBusyTimeoutMs, which every write of a clerk's repeated saves would
// otherwise pay again. Settable for tests (SetReopenRetryAfter).
constexpr std::chrono::seconds kReopenRetryAfter{10};
std::atomic<std::chrono::steady_clock::rep> g_reopenRetryAfter{
    std::chrono::duration_cast<std::chrono::steady_clock::duration>(kReopenRetryAfter).count()};

// True when a read-only handle of a file that may be written now is to be
// traded for the file opened afresh: not while an opening that failed stays
// as it was.
bool WorthOpeningAfresh(const Handle& h) {
    if (!ReadOnlyButWritableNow(h)) return false;
    if (!h.failedReopen || !h.failedReopen->lasting) return true;
    return std::chrono::steady_clock::now() - h.failedReopen->when >=
               std::chrono::steady_clock::duration(g_reopenRetryAfter.load()) ||
           FilesState(h.path()) != h.failedReopen->files;
}

// Keeps why opening a read-only handle's file afresh failed. Another
// program's lock (SQLITE_BUSY) does not hold the next opening back
// (Handle::FailedReopen::lasting): it ends when that program lets go, which
// no file shows, and trying again costs what any write on a locked file
// costs, the wait.
void RememberFailedReopen(Handle& h, const com::Error& e) {
    h.failedReopen = Handle::FailedReopen{std::make_shared<const com::Error>(e), FilesState(h.path()),
                                          std::chrono::steady_clock::now(),
                                          (e.nativeError() & 0xff) != SQLITE_BUSY};
}

// The handle kept for a file, when it is still that file's: fit to share,
// or (`stale`) one opened read-only to be traded for the file opened afresh.
std::shared_ptr<Handle> Kept(const std::unordered_map<std::string, std::weak_ptr<Handle>>& handles,
                             const std::string& key, const struct stat& st, std::shared_ptr<Handle>& stale) {
    const auto it = handles.find(key);
    if (it == handles.end()) return nullptr;
    std::shared_ptr<Handle> h = it->second.lock();
    if (!h || h->device != st.st_dev || h->inode != st.st_ino) return nullptr;
    if (!WorthOpeningAfresh(*h)) return h;
    stale = std::move(h);
    return nullptr;
}

// Opens an existing database file afresh: `path` as a connection string
// named it, `key` its canonical path, `file` what stat said of it (null when
// it could not).
std::shared_ptr<Handle> OpenHandle(const std::string& path, const std::string& key, const std::string& password,
                                   const struct stat* file) {
    // What the file is, by its first bytes; a file an SQLite handle of the
    // process holds (another thread's, one being traded for the file opened
    // afresh) is a database of ours, and is not read (ado_internal.h), nor is
    // one of the files SQLite keeps beside such a file, which is no database.
    // Enough bytes for either header (SQLite's with page 1's first byte, Jet's), read once.
    const FileHead head = ReadFileHead(key, kHeadBytes);
    switch (head.kind) {
        case FileHead::Kind::HeldDatabase: break;
        case FileHead::Kind::Read: {
            // A database of the earlier versions is no database of this
            // program's: only the import reads it (OpenEarlierVersion). Nor
            // is an empty file, which SQLite would take for a new database
            // and write one into. Neither is opened, so nothing is written
            // to them.
            if (const Cause cause = CauseOfHead(head.bytes); cause != Cause::None) RaiseNotOurs(path, cause);
            // A file in the write-ahead log's mode that no program has open:
            // SQLite's opening for writing would make the log's two files
            // beside it before its schema could tell whose it is. Its
            // schema is read first as the file stands (CauseOfSchema):
            // another program's is refused here; damage the opening tells.
            if (LoggedModeWithoutLog(key, head.bytes))
                if (CauseOfSchema(key, head.bytes) == Cause::OtherProgram) RaiseNotOurs(path, Cause::OtherProgram);
            break;
        }
        case FileHead::Kind::NotAFile:
        case FileHead::Kind::HeldCompanion:
            RaiseAdo(E_FAIL, "Unrecognized database format '" + path + "'.", kProviderSource, SQLITE_NOTADB);
        // A file that could not be opened or read is no damaged file: the
        // system's cause is kept, and told as SQLite tells its own.
        case FileHead::Kind::CannotOpen: RaiseUnreadable(path, false, head.error, kProviderSource);
        case FileHead::Kind::CannotRead: RaiseUnreadable(path, true, head.error, kProviderSource);
    }

    SqliteHold hold;
    if (file) {
        GiveOwnLogFilesTheFilesPermissions(key, *file);
        hold = SqliteHold(key, *file, SharedMemoryUnwritable(key));
    }
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(key.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto handle = std::make_shared<Handle>(raw, key);  // closes raw whatever happens next
    handle->hold = std::move(hold);
    handle->device = file ? file->st_dev : 0;
    handle->inode = file ? file->st_ino : 0;
    if (rc != SQLITE_OK) {
        const int code = raw ? sqlite3_extended_errcode(raw) : rc;
        const int systemErrno = raw ? sqlite3_system_errno(raw) : 0;
        const std::string msg = SqliteText(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc), code, systemErrno);
        RaiseAdo(E_FAIL, "Could not open the database '" + path + "': " + msg, kProviderSource,
                 CarriedCode(code, systemErrno));
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, LockWaitMs());
    handle->lockWaitMs = kBusyTimeoutMs;  // the wait it has outside a NoLockWait scope
    // Until the file is known to be ours, closing the handle writes nothing
    // to it: no checkpoint of a log another program left (nor, Handle's
    // destructor, any measuring).
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    const auto unrecognized = [&] {
        const int code = sqlite3_errcode(raw);
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
            RaiseAdo(E_FAIL, "Unrecognized database format '" + path + "'.", kProviderSource,
                     sqlite3_extended_errcode(raw));
    };
    // Reading the schema tells a database from another file that merely
    // starts like one, and its tables whose database it is: another
    // program's is refused before anything (the journal's mode first of
    // all) is written to it. The schema's read is the one every opening
    // makes: it costs nothing more.
    const std::optional<bool> ours = IsOwnDatabase(raw);
    if (!ours) {
        unrecognized();
        RaiseSqlite(raw, sqlite3_extended_errcode(raw));
    }
    if (!*ours) RaiseNotOurs(path, Cause::OtherProgram);
    handle->ours = true;
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    try {
        Exec(raw, "PRAGMA foreign_keys = OFF");
        SetJournal(raw, path, key);
    } catch (const com::Error&) {
        unrecognized();
        throw;
    }
    // Opened read-only because the file may not be written: opening it
    // afresh once it may be can help.
    handle->mayReopen = sqlite3_db_readonly(raw, "main") == 1 && !MayWrite(key);
    return handle;
}

// Opens (or finds) the shared handle of an existing database file; `seen` is
// what stat said of `path` a moment ago.
std::shared_ptr<Handle> AcquireHandle(const std::string& path, const std::string& password, const struct stat& seen) {
    // This thread's handle of the file opened read-only, when it is opened
    // afresh here: a failure to is kept with it (WorthOpeningAfresh).
    std::shared_ptr<Handle> stale;
    // Opened by this name before, and still the same file.
    if (auto h = Kept(t_handlesByName, path, seen, stale)) return h;
    std::error_code ec;
    fs::path canonical = fs::canonical(fs::path(path), ec);
    std::string key = ec ? path : canonical.string();
    struct stat st {};
    const bool known = ::stat(key.c_str(), &st) == 0;
    if (known)
        if (auto h = Kept(t_handles, key, st, stale)) return h;
    if (!stale) return OpenHandle(path, key, password, known ? &st : nullptr);
    try {
        return OpenHandle(path, key, password, known ? &st : nullptr);
    } catch (const com::Error& e) {
        // The read-only handle still reads the file: it serves this
        // connection, which tells the failure only once it writes
        // (Connection::requireWritable).
        RememberFailedReopen(*stale, com::Error(e.number(), Scrub(e.description(), password), e.source(),
                                                e.nativeError()));
        return stale;
    }
}

void ForgetExpiredHandles() {
    for (auto* map : {&t_handles, &t_handlesByName}) {
        for (auto it = map->begin(); it != map->end();) {
            if (it->second.expired()) it = map->erase(it);
            else ++it;
        }
    }
}

}  // namespace

std::shared_ptr<sqlite3> OpenSqliteHeld(const std::string& path, int flags, int* rc) {
    auto hold = std::make_shared<SqliteHold>();
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        // A file SQLite keeps beside a held database is none, and SQLite's
        // descriptor of it would drop the process's locks when closed.
        if (KeptBesideAHeldFile(st)) {
            *rc = SQLITE_NOTADB;
            return nullptr;
        }
        *hold = SqliteHold(NameForSqlite(path), st, SharedMemoryUnwritable(path));
    }
    sqlite3* raw = nullptr;
    *rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    // The hold ends with the deleter, after the handle is closed.
    return std::shared_ptr<sqlite3>(raw, [hold](sqlite3* db) { sqlite3_close_v2(db); });
}

std::chrono::steady_clock::duration SetReopenRetryAfter(std::chrono::steady_clock::duration period) {
    return std::chrono::steady_clock::duration(g_reopenRetryAfter.exchange(period.count()));
}

// ---------------------------------------------------------------- shared helpers

Handle::~Handle() {
    for (auto& [sql, st] : cache_) sqlite3_finalize(st);
    if (db_) {
        // The planner's statistics kept current, as SQLite advises before a
        // connection closes: the tables whose indexes this connection's
        // queries weighed, and that have no statistics or have grown much
        // since, are measured on a sample (a few hundred rows of each index),
        // which takes milliseconds. A database that is read-only or that
        // another program is writing is left as it is, without waiting.
        if (ours && sqlite3_db_readonly(db_, "main") == 0) {
            sqlite3_busy_timeout(db_, 0);
            sqlite3_exec(db_, "PRAGMA analysis_limit = 400; PRAGMA optimize", nullptr, nullptr, nullptr);
        }
        sqlite3_close_v2(db_);
    }
}

sqlite3_stmt* Handle::Cached(const std::string& sql) {
    auto it = cache_.find(sql);
    if (it != cache_.end()) return it->second;
    const char* pos = sql.data();
    const char* end = sql.data() + sql.size();
    Stmt st = PrepareNext(db_, pos, end);
    sqlite3_stmt* kept = nullptr;
    if (st && OnlyBlanks(pos, end)) kept = st.release();
    // Texts of several statements are remembered as such and run the slow way.
    if (cache_.size() >= 512) {
        for (auto& entry : cache_) sqlite3_finalize(entry.second);
        cache_.clear();
    }
    cache_.emplace(sql, kept);
    return kept;
}

void Handle::Run(const std::string& sql) {
    sqlite3_stmt* st = Cached(sql);
    if (!st) {
        Exec(db_, sql);
        return;
    }
    ResetOnExit reset{st};
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) RaiseSqlite(db_, sqlite3_extended_errcode(db_));
}

std::vector<std::string>& Handle::Active() {
    if (sqlite3_get_autocommit(db_)) active_.clear();
    return active_;
}

void RaiseAdo(int32_t number, std::string_view description, const char* source, int sqliteCode) {
    throw com::Error(number, std::string(description), source, sqliteCode);
}

int CarriedCode(int rc, int systemErrno) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_IOERR && systemErrno == ENOSPC) return SQLITE_FULL;
    if ((primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR) && (systemErrno == EMFILE || systemErrno == ENFILE))
        return kTooManyOpenFilesCode;
    return rc;
}

std::string SqliteText(const std::string& text, int rc, int systemErrno) {
    const int primary = rc & 0xff;
    if (systemErrno == 0 || (primary != SQLITE_CANTOPEN && primary != SQLITE_IOERR)) return text;
    return text + ": " + std::strerror(systemErrno);
}

com::Error SqliteError(sqlite3* db, int rc) {
    const int systemErrno = db ? sqlite3_system_errno(db) : 0;
    return com::Error(E_FAIL, SqliteText(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), rc, systemErrno),
                      kProviderSource, CarriedCode(rc, systemErrno));
}

void RaiseSqlite(sqlite3* db, int rc) {
    const int systemErrno = db ? sqlite3_system_errno(db) : 0;
    std::string msg = SqliteText(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), rc, systemErrno);
    rc = CarriedCode(rc, systemErrno);
    // A file that can be written whose log's shared memory this program
    // cannot write: carried as SQLite's own code for such shared memory.
    if (rc == SQLITE_READONLY && LogReadOnlyFor(db)) rc = SQLITE_READONLY_CANTINIT;
    int primary = rc & 0xff;
    if (primary == SQLITE_CONSTRAINT) {
        if (rc == SQLITE_CONSTRAINT_PRIMARYKEY || rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_ROWID)
            RaiseAdo(DB_E_INTEGRITYVIOLATION, kDuplicateText, kProviderSource, rc);
        RaiseAdo(DB_E_INTEGRITYVIOLATION, msg, kProviderSource, rc);
    }
    if (primary == SQLITE_ERROR) RaiseAdo(DB_E_ERRORSINCOMMAND, msg, kProviderSource, rc);
    RaiseAdo(E_FAIL, msg, kProviderSource, rc);
}

Stmt PrepareNext(sqlite3* db, const char*& pos, const char* end) {
    while (pos < end) {
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(db, pos, static_cast<int>(end - pos), &raw, &tail);
        Stmt st(raw);
        if (rc != SQLITE_OK) RaiseSqlite(db, rc);
        pos = tail ? tail : end;
        if (st) return st;
        if (!tail) break;
    }
    return nullptr;
}

void BindParameters(sqlite3_stmt* st, const std::vector<Variant>& params, size_t& next) {
    const int count = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= count; ++i) {
        if (next >= params.size())
            RaiseAdo(DB_E_PARAMNOTOPTIONAL, "No value given for one or more required parameters.",
                     kProviderSource);
        const Variant& v = params[next++].deref();
        int rc = SQLITE_OK;
        switch (v.type()) {
            case com::VarType::Empty:
            case com::VarType::Null: rc = sqlite3_bind_null(st, i); break;
            case com::VarType::Integer: rc = sqlite3_bind_int64(st, i, v.integer()); break;
            case com::VarType::Long: rc = sqlite3_bind_int64(st, i, v.lng()); break;
            case com::VarType::Boolean: rc = sqlite3_bind_int64(st, i, v.boolean() ? 1 : 0); break;
            case com::VarType::Single: rc = sqlite3_bind_double(st, i, v.single()); break;
            case com::VarType::Double: rc = sqlite3_bind_double(st, i, v.dbl()); break;
            case com::VarType::Currency:
                rc = sqlite3_bind_double(st, i, static_cast<double>(v.currency().scaled) / 10000.0);
                break;
            case com::VarType::Date: {
                std::string iso = vb::ToIso(v.date());
                rc = sqlite3_bind_text(st, i, iso.data(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
                break;
            }
            case com::VarType::String:
                rc = sqlite3_bind_text(st, i, v.str().data(), static_cast<int>(v.str().size()), SQLITE_TRANSIENT);
                break;
            default: com::Raise(com::err::TypeMismatch);
        }
        if (rc != SQLITE_OK) RaiseSqlite(sqlite3_db_handle(st), rc);
    }
}

void Exec(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK) RaiseSqlite(db, sqlite3_extended_errcode(db));
}

// ---------------------------------------------------------------- free functions

void SetFileSystemProbe(FileSystemProbe probe) { Probe() = std::move(probe); }

std::string ConnectionStringValue(std::string_view connectionString, std::string_view key) {
    const std::string k = NormalizeKey(key);
    std::string value;
    for (auto& [name, v] : ParseConnectionString(connectionString))
        if (name == k) value = v;  // the last one counts
    return value;
}

Cause CauseOf(const com::Error& e) {
    if (e.nativeError() == kEarlierVersionCode) return Cause::EarlierVersion;
    if (e.nativeError() == kOtherProgramCode) return Cause::OtherProgram;
    if (e.nativeError() == kEmptyFileCode) return Cause::EmptyFile;
    if (e.nativeError() == kFolderCode) return Cause::Folder;
    if (e.nativeError() == kTooManyOpenFilesCode) return Cause::TooManyOpenFiles;
    // A folder this account cannot write, where the file's write-ahead log
    // must be made: not even a read can be done, however the file stands.
    if (e.nativeError() == SQLITE_READONLY_DIRECTORY) return Cause::FolderReadOnly;
    // The log's shared memory, which this program cannot write (SQLite's
    // codes for it; the data layer's for a write refused because of it).
    if (e.nativeError() == SQLITE_READONLY_CANTINIT || e.nativeError() == SQLITE_READONLY_CANTLOCK)
        return Cause::SharedMemoryReadOnly;
    switch (e.nativeError() & 0xff) {
        // Another program or connection holds the file: its lock outlasted
        // the wait every handle allows (kBusyTimeoutMs).
        case SQLITE_BUSY: return Cause::InUse;
        // SQLITE_LOCKED is no other program's lock: SQLite gives it for a
        // conflict inside one connection (or among connections sharing a
        // cache, which we never open), and this program keeps one handle
        // per file and thread (two only while a read-only one is left for a
        // handle opened afresh, which shares none of its statements). Here
        // it can only mean that a statement of
        // this program needed a table another of its own statements was
        // still reading on the same handle (our recordsets are read whole
        // and their statements reset at once, so that is a fault of ours):
        // waiting would not end it, so it is told as the general database
        // error with its number.
        case SQLITE_LOCKED: return Cause::None;
        case SQLITE_READONLY:
        case SQLITE_PERM: return Cause::ReadOnly;
        case SQLITE_FULL: return Cause::DiskFull;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return Cause::Damaged;
        case SQLITE_CANTOPEN: return Cause::CannotOpen;
        case SQLITE_IOERR: return Cause::InputOutput;
        default: return Cause::None;
    }
}

namespace {

// The start of a sentence about what stands under the database's name:
// "O ficheiro "<file>", que as definições do programa indicam como a base de
// dados," (`what` in place of "O ficheiro"), or, without a file, the file the
// settings give.
std::string NamedAsTheDatabase(std::string_view file, const char* what = "O ficheiro") {
    if (file.empty()) return std::string(what) + " que as definições do programa indicam como a base de dados";
    return std::string(what) + " \"" + std::string(file) + "\", que as definições do programa indicam como a base de dados,";
}

// The name the import window asks of a file of an earlier version
// ("5.3.14": "Tarvelas200_5_3_14.mdb").
std::string FileNameOfVersion(std::string version) {
    std::replace(version.begin(), version.end(), '.', '_');
    return "Tarvelas200_" + version + ".mdb";
}

// What puts a database of ours back where the settings name it.
constexpr const char* kPutBackOrMakeNew =
    "ponha no seu lugar, com o mesmo nome, a cópia de segurança mais recente da base de dados deste programa; sem "
    "cópia, inicie o programa com scripts/run, que faz uma base de dados nova, vazia, quando não encontra nenhuma.";

}  // namespace

std::string CauseText(Cause cause, std::string_view file, const std::optional<FileVersions>& versions) {
    switch (cause) {
        case Cause::None: break;
        case Cause::InUse: return kInUseText;
        case Cause::ReadOnly:
            return "Não foi possível gravar na base de dados: o ficheiro só pode ser lido.\r\n"
                   "Verifique as permissões do ficheiro e da sua pasta.";
        case Cause::SharedMemoryReadOnly:
            return "Não foi possível gravar na base de dados: este programa não pode escrever no ficheiro de memória "
                   "partilhada que está ao lado dela (o que termina em \"-shm\"). Esse ficheiro foi feito pelo "
                   "programa de outro utilizador, que tem ou teve a base de dados aberta, ou só podia ser lido quando "
                   "este programa a abriu.\r\n"
                   "Feche as janelas deste programa que usam a base de dados e, depois, o programa do outro "
                   "utilizador (se ele já o fechou, peça-lhe que o abra e feche de novo); então tente de novo.";
        case Cause::FolderReadOnly:
            return "Não foi possível usar a base de dados: este utilizador não pode escrever na pasta onde ela "
                   "está.\r\nVerifique as permissões da pasta da base de dados.";
        case Cause::DiskFull:
            return "O disco está cheio: não foi possível gravar na base de dados.\r\n"
                   "Liberte espaço no disco e tente de novo.";
        case Cause::Damaged:
            // Compaction refuses a damaged database (it checks it first), so
            // only a backup helps.
            return (file.empty() ? std::string("A base de dados") : "A base de dados \"" + std::string(file) + "\"") +
                   " está danificada: não pode ser usada como está.\r\n"
                   "Feche o programa e ponha no lugar desse ficheiro, com o mesmo nome, a cópia de segurança mais "
                   "recente da base de dados; depois inicie o programa de novo.";
        case Cause::CannotOpen:
            return "Não foi possível abrir a base de dados.\r\n"
                   "Verifique se o ficheiro indicado nas definições do programa existe e se tem permissão para o "
                   "usar.";
        case Cause::InputOutput:
            return "Não foi possível ler ou gravar o ficheiro da base de dados: o disco ou a ligação à rede "
                   "falhou.\r\nVerifique o disco ou a ligação à rede e tente de novo.";
        case Cause::TooManyOpenFiles:
            return "Não foi possível abrir a base de dados: foi atingido o limite de ficheiros que podem estar "
                   "abertos ao mesmo tempo.\r\n"
                   "Feche as janelas do programa de que não precisa e tente de novo; se voltar a acontecer, feche o "
                   "programa e abra-o de novo, ou peça ao apoio técnico que aumente esse limite.";
        case Cause::EarlierVersion: {
            // The import window asks each version's file by its own name, so
            // the file is moved under the name of the version that wrote it
            // (the one it has, 5.3.13's, serves that version alone).
            std::string text = NamedAsTheDatabase(file) + " é uma base de dados de uma versão anterior do programa";
            if (versions && versions->oldest == versions->newest)
                text += " (da versão " + versions->newest + ")";
            else if (versions)
                text += " (de uma das versões " + versions->oldest + " a " + versions->newest +
                        ", que guardam os dados da mesma forma)";
            text += ": este programa não a usa como está, e nada foi gravado nela.\r\nPara usar os seus dados: feche "
                    "o programa e mova esse ficheiro para outra pasta, ";
            if (versions)
                text += "com o nome " + FileNameOfVersion(versions->newest) +
                        "; inicie o programa com scripts/run, que faz uma base de dados nova quando não a encontra; "
                        "depois, em \"Importar\", escolha esse ficheiro e a versão " + versions->newest + ".";
            else
                text += "com o nome da versão que o fez: " + FileNameOfVersion("5.3.8") + " para a versão 5.3.8, " +
                        FileNameOfVersion("5.3.9") + " para a 5.3.9, e assim por diante, até " +
                        FileNameOfVersion("5.3.14") +
                        " para a 5.3.14; inicie o programa com scripts/run, que faz uma base de dados nova quando não "
                        "a encontra; depois, em \"Importar\", escolha esse ficheiro e essa versão.";
            return text;
        }
        case Cause::OtherProgram:
            return NamedAsTheDatabase(file) +
                   " não é uma base de dados deste programa, mas de outro programa: este programa não a usa, e nada "
                   "foi gravado nela.\r\nSe as definições do programa (Orvane_Quillar.Ini) indicam o ficheiro errado, "
                   "corrija-as. Senão, feche o programa, mova esse ficheiro para outra pasta (pertence a outro "
                   "programa) e " +
                   kPutBackOrMakeNew;
        case Cause::EmptyFile:
            return NamedAsTheDatabase(file) +
                   " está vazio (0 bytes): não tem dados, e nada foi gravado nele.\r\nFeche o programa e ponha no seu "
                   "lugar, com o mesmo nome, a cópia de segurança mais recente da base de dados deste programa; ou, "
                   "para começar com uma base de dados nova, vazia, apague esse ficheiro vazio e inicie o programa "
                   "com scripts/run, que faz uma base de dados nova quando não encontra nenhuma.";
        case Cause::Folder:
            return NamedAsTheDatabase(file, "O caminho") +
                   " é uma pasta, não um ficheiro: este programa não a usa, e nada foi gravado nela.\r\nSe as "
                   "definições do programa (Orvane_Quillar.Ini) indicam o caminho errado, corrija-as. Senão, feche "
                   "o programa, mova essa pasta para outro lugar (ou mude-lhe o nome) e " +
                   kPutBackOrMakeNew;
    }
    return {};
}

bool IsEarlierVersionDatabase(const std::string& path) { return jet::IsJetFile(path); }

namespace {

// CauseOfFileKind, with the file's first bytes it read (when it read them).
Cause CauseOfFileKind(const std::string& path, FileHead& head) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Cause::Folder;
    head = ReadFileHead(path, kHeadBytes);
    return head.kind == FileHead::Kind::Read ? CauseOfHead(head.bytes) : Cause::None;
}

}  // namespace

Cause CauseOfFileKind(const std::string& path) {
    FileHead head;
    return CauseOfFileKind(path, head);
}

Cause CauseOfDatabaseFile(const std::string& path) {
    FileHead head;
    if (const Cause kind = CauseOfFileKind(path, head); kind != Cause::None) return kind;
    // A whole SQLite file: its tables tell whose it is (CauseOfSchema). One
    // held here is ours, and is not opened again.
    if (head.kind != FileHead::Kind::Read) return Cause::None;
    return CauseOfSchema(path, head.bytes, true).value_or(Cause::None);
}

std::optional<bool> IsOwnDatabase(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    std::optional<bool> ours;
    if (sqlite3_prepare_v2(db, kOwnTableQuery, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        ours = sqlite3_column_int(st, 0) > 0;
    // Finalizing a statement whose step failed leaves its error the last on
    // the handle.
    sqlite3_finalize(st);
    return ours;
}

std::optional<bool> IntegrityOk(sqlite3* db, const char* check, std::string* said) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, check, -1, &st, nullptr) != SQLITE_OK) {
        if (said) *said = sqlite3_errmsg(db);
        return std::nullopt;
    }
    std::optional<bool> ok;
    if (sqlite3_step(st) == SQLITE_ROW) {
        const auto* row = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        ok = row && std::strcmp(row, "ok") == 0;
        if (said && !*ok) *said = row ? row : "";
    } else if (said) {
        *said = sqlite3_errmsg(db);
    }
    // Finalizing a statement whose step failed leaves its error the last on
    // the handle.
    sqlite3_finalize(st);
    return ok;
}

void CreateDatabase(const std::string& path, const std::string& password) {
    if (path.empty()) RaiseAdo(E_FAIL, "No database file name was given.", kProviderSource);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) RaiseAdo(E_FAIL, "Database '" + path + "' already exists.", kProviderSource);
        RaiseAdo(E_FAIL, "Could not create the database '" + path + "': " + std::strerror(errno), kProviderSource);
    }
    ::fchmod(fd, 0600);
    struct stat made {};
    const bool known = ::fstat(fd, &made) == 0;
    ::close(fd);
    // Held for the handle that writes it (ado_internal.h), until it is closed.
    const SqliteHold hold = known ? SqliteHold(NameForSqlite(path), made, false) : SqliteHold();

    sqlite3* db = nullptr;
    auto cleanup = [&] {
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        std::error_code ec;
        fs::remove(path, ec);
        fs::remove(path + "-wal", ec);
        fs::remove(path + "-shm", ec);
    };
    try {
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) RaiseSqlite(db, rc);
        sqlite3_extended_result_codes(db, 1);
        // On a network file system it keeps the rollback journal it starts with.
        if (!IsNetworkFileSystem(FileSystemType(path))) Exec(db, "PRAGMA journal_mode = WAL");
        Exec(db, "BEGIN");
        Exec(db, "CREATE TABLE _oq_security (salt TEXT NOT NULL, verifier TEXT NOT NULL)");
        const std::string insert = "INSERT INTO _oq_security (salt, verifier) VALUES (?, ?)";
        const char* pos = insert.data();
        Stmt st = PrepareNext(db, pos, insert.data() + insert.size());
        const std::string salt = NewSalt();
        std::vector<Variant> values{Variant(salt), Variant(Verifier(salt, password))};
        size_t next = 0;
        BindParameters(st.get(), values, next);
        rc = sqlite3_step(st.get());
        if (rc != SQLITE_DONE) RaiseSqlite(db, rc);
        st.reset();
        Exec(db, "COMMIT");
        sqlite3_close_v2(db);
        db = nullptr;
    } catch (...) {
        cleanup();
        throw;
    }
}

// ---------------------------------------------------------------- Connection

Ref<Connection> Connection::New() { return com::MakeRef<Connection>(); }

Connection::~Connection() { endAll(); }

const std::shared_ptr<const Connection::Names>& Connection::NoNames() {
    static const std::shared_ptr<const Names> none = std::make_shared<const Names>();
    return none;
}

namespace {

// The handle of a connection for a use of it (as every use, EnsureOpen: a
// connection whose Open failed opens again first).
std::shared_ptr<Handle> HandleFor(Connection& conn) {
    conn.EnsureOpen();
    return conn.handle();
}

}  // namespace

void Connection::EnsureOpen() {
    if (handle_) return;
    if (!openFailure_) RaiseAdo(adErrObjectClosed, kClosedText, kConnectionSource);
    const std::string connectionString = failedWith_;
    open(connectionString, earlierVersion_);  // raises, and keeps, the error of this attempt
}

void Connection::requireOpen() {
    if (!handle_) EnsureOpen();
}

void Connection::requireWritable() {
    requireOpen();
    // A connection outside every transaction of its handle whose file was
    // read-only when it was opened, and may be written now, takes the handle
    // of the file opened afresh (which the connections opened from now on
    // share too): a save tried again after the file was mended then works
    // without closing anything. The connections that keep the old handle
    // read on, and move at their own next write. Should the file not open
    // now, the connection keeps its handle, and the write fails with why;
    // that opening is not tried again while the files it depends on stay as
    // they were, for some seconds (WorthOpeningAfresh): the write fails with
    // the same error at once.
    // Not within a NoLockWait scope either: the scope gives the handles it
    // knows their wait back, and optional work can wait for the next time.
    if (t_noLockWait > 0 || !savepoints_.empty() || !handle_->Active().empty() || !ReadOnlyButWritableNow(*handle_))
        return;
    if (!WorthOpeningAfresh(*handle_)) throw com::Error(*handle_->failedReopen->error);
    std::shared_ptr<Handle> kept = std::move(handle_);
    const std::shared_ptr<const Names> names = names_;
    const auto keep = [&] {  // the connection as it was, its handle the file's shared one again
        handle_ = kept;
        names_ = names;
        openFailure_.reset();
        failedWith_.clear();
        t_handles[kept->path()] = kept;
        t_handlesByName[names->dataSource] = kept;
    };
    try {
        Open(names->connectionString);
    } catch (const com::Error&) {
        keep();
        throw;
    }
    // The file did not open afresh: AcquireHandle kept why with `kept`, and
    // gave this connection `kept` again.
    if (handle_ == kept) throw com::Error(*kept->failedReopen->error);
    // The write-ahead log's shared memory is the process's for the file:
    // when a handle opened it read-only (another account's -shm), it stays
    // so for every handle of the file while one lives, and the file opened
    // afresh cannot be written either. A write lock taken and let go at once
    // tells; then the old handle is kept, and not opened afresh again. (A
    // handle inside another connection's transaction was opened afresh, and
    // tried, by that connection.)
    sqlite3* db = handle_->db();
    if (sqlite3_get_autocommit(db) == 0) return;
    const int rc = sqlite3_db_readonly(db, "main") == 1 ? SQLITE_READONLY
                                                          : sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        Exec(db, "ROLLBACK");
        return;
    }
    // Another program is writing: the file opened afresh can be written, and
    // stays this connection's and the file's shared handle; the write tells
    // that the database is in use, as a write after the same wait would, and
    // the next one waits for the lock, without opening the file again.
    if ((rc & 0xff) == SQLITE_BUSY) RaiseSqlite(db, sqlite3_extended_errcode(db));
    if ((rc & 0xff) == SQLITE_READONLY) {
        kept->mayReopen = false;
        keep();
        return;
    }
    try {
        RaiseSqlite(db, sqlite3_extended_errcode(db));
    } catch (const com::Error& e) {
        keep();
        RememberFailedReopen(*kept, e);
        throw;
    }
}

int32_t Connection::State() const { return handle_ ? adStateOpen : adStateClosed; }

void Connection::put_ConnectionString(std::string s) {
    if (handle_) RaiseAdo(adErrObjectOpen, kOpenText, kConnectionSource);
    names_ = std::make_shared<const Names>(Names{std::move(s), names_->dataSource});
    openFailure_.reset();
    failedWith_.clear();
}

void Connection::Open(const std::string& connectionString) { open(connectionString, false); }

void Connection::OpenEarlierVersion(const std::string& connectionString) { open(connectionString, true); }

void Connection::open(const std::string& connectionString, bool earlierVersion) {
    if (handle_) RaiseAdo(adErrObjectOpen, kOpenText, kConnectionSource);
    earlierVersion_ = earlierVersion;
    std::string password, path;
    for (auto& [name, v] : ParseConnectionString(connectionString)) {  // the last one of each counts
        if (name == "data source") path = std::move(v);
        else if (name == "jet oledb:database password") password = std::move(v);
    }
    try {
        if (path.empty())
            RaiseAdo(E_FAIL, "The connection string does not name the database file (Data Source).",
                     kProviderSource, SQLITE_CANTOPEN);
        struct stat seen {};
        if (::stat(path.c_str(), &seen) != 0 || (earlierVersion && S_ISDIR(seen.st_mode)))
            RaiseAdo(E_FAIL, "Could not find file '" + path + "'.", kProviderSource, SQLITE_CANTOPEN);
        // A folder under the live database's name is told as such.
        if (S_ISDIR(seen.st_mode)) RaiseNotOurs(path, Cause::Folder);

        // A file of an earlier version is read by its own provider (jet.cpp),
        // which refuses any other; its handle is this connection's alone.
        std::shared_ptr<Handle> h = earlierVersion ? jet::Open(path, password) : AcquireHandle(path, password, seen);
        if (!earlierVersion) {
            CheckPassword(*h, password);
            t_handles[h->path()] = h;
            t_handlesByName[path] = h;
        }
        handle_ = std::move(h);
    } catch (const com::Error& e) {
        // Kept for the uses of the unopened connection that follow (ado.h).
        openFailure_ = std::make_shared<const com::Error>(e.number(), Scrub(e.description(), password), e.source(),
                                                          e.nativeError());
        failedWith_ = connectionString;
        throw com::Error(*openFailure_);
    }
    openFailure_.reset();
    failedWith_.clear();
    names_ = std::make_shared<const Names>(Names{connectionString, path});
    savepoints_.clear();
}

void Connection::OpenBeside(const Connection& other) {
    if (handle_) RaiseAdo(adErrObjectOpen, kOpenText, kConnectionSource);
    if (!other.handle_) {
        // `other`'s Open failed: it is tried again, as this one's own (whose
        // failure this one then keeps), since its cause may be gone by now.
        if (!other.openFailure_) RaiseAdo(adErrObjectClosed, kClosedText, kConnectionSource);
        const std::string connectionString = other.failedWith_;
        open(connectionString, other.earlierVersion_);
        return;
    }
    openFailure_.reset();
    failedWith_.clear();
    earlierVersion_ = other.earlierVersion_;
    handle_ = other.handle_;
    names_ = other.names_;
    savepoints_.clear();
}

void Connection::endAll() noexcept {
    if (!handle_) return;
    sqlite3* db = handle_->db();
    while (!savepoints_.empty()) {
        std::string name = savepoints_.back();
        savepoints_.pop_back();
        auto& active = handle_->Active();
        for (size_t i = 0; i < active.size(); ++i) {
            if (active[i] != name) continue;
            const std::string sp = Handle::SqlName(i);
            sqlite3_exec(db, ("ROLLBACK TO " + sp + "; RELEASE " + sp).c_str(), nullptr, nullptr, nullptr);
            active.resize(i);
            break;
        }
    }
    handle_.reset();
    ForgetExpiredHandles();
}

PageCacheScope::PageCacheScope(Connection& conn, int64_t kib) : handle_(HandleFor(conn)) {
    sqlite3_stmt* st = handle_->Cached("PRAGMA cache_size");
    {
        ResetOnExit reset{st};
        if (sqlite3_step(st) != SQLITE_ROW) RaiseSqlite(handle_->db(), sqlite3_extended_errcode(handle_->db()));
        previous_ = sqlite3_column_int64(st, 0);
    }
    SetPageCache(handle_->db(), -kib);
}

PageCacheScope::~PageCacheScope() { SetPageCache(handle_->db(), previous_); }

int64_t PageCacheHeldKiB(Connection& conn) {
    const std::shared_ptr<Handle> handle = HandleFor(conn);
    int bytes = 0, highest = 0;
    sqlite3_db_status(handle->db(), SQLITE_DBSTATUS_CACHE_USED, &bytes, &highest, 0);
    return bytes / 1024;
}

int64_t ReadThrough(Connection& conn, const std::string& sql, const std::vector<Variant>& params) {
    const std::shared_ptr<Handle> handle = HandleFor(conn);
    sqlite3* db = handle->db();
    const char* pos = sql.data();
    Stmt st = PrepareNext(db, pos, sql.data() + sql.size());
    if (!st) return 0;
    size_t next = 0;
    BindParameters(st.get(), params, next);
    int64_t rows = 0;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) ++rows;
    if (rc != SQLITE_DONE) RaiseSqlite(db, sqlite3_extended_errcode(db));
    return rows;
}

NoLockWait::NoLockWait() {
    // The first scope keeps each handle's wait, whatever it is, and takes it
    // away; the scopes within it find them without one.
    if (t_noLockWait++ > 0) return;
    for (auto& [key, weak] : t_handles)
        if (auto h = weak.lock()) {
            h->lockWaitMs = LockWaitOf(h->db());
            sqlite3_busy_timeout(h->db(), 0);
        }
}

NoLockWait::~NoLockWait() {
    // The last scope gives every handle back the wait it had (a handle
    // opened within the scopes, the one every handle starts with).
    if (--t_noLockWait > 0) return;
    for (auto& [key, weak] : t_handles)
        if (auto h = weak.lock()) sqlite3_busy_timeout(h->db(), h->lockWaitMs);
}

bool Connection::FirstOnHandle(const std::string& what) {
    requireOpen();
    return handle_->First(what);
}

void Connection::Close() {
    // Closing what is not open is the caller's slip, whatever an Open met.
    if (!handle_) RaiseAdo(adErrObjectClosed, kClosedText, kConnectionSource);
    endAll();
}

int64_t Connection::Execute(const std::string& sql, const std::vector<Variant>& params) {
    requireWritable();
    sqlite3* db = handle_->db();
    if (sqlite3_stmt* st = handle_->Cached(sql)) {
        ResetOnExit reset{st};
        size_t next = 0;
        BindParameters(st, params, next);
        if (next < params.size())
            RaiseAdo(DB_E_ERRORSINCOMMAND, "More parameter values were given than the command has parameters.",
                     kProviderSource);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) RaiseSqlite(db, sqlite3_extended_errcode(db));
        return sqlite3_stmt_readonly(st) ? 0 : sqlite3_changes64(db);
    }
    const char* pos = sql.data();
    const char* end = sql.data() + sql.size();
    size_t next = 0;
    int64_t affected = 0;
    bool any = false;
    while (Stmt st = PrepareNext(db, pos, end)) {
        any = true;
        BindParameters(st.get(), params, next);
        if (next < params.size() && OnlyBlanks(pos, end))
            RaiseAdo(DB_E_ERRORSINCOMMAND, "More parameter values were given than the command has parameters.",
                     kProviderSource);
        const int64_t before = sqlite3_total_changes64(db);
        int rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) RaiseSqlite(db, rc);
        if (sqlite3_total_changes64(db) != before) affected += sqlite3_changes64(db);
    }
    if (!any) RaiseAdo(DB_E_NOCOMMAND, "Command text was not set for the command object.", kProviderSource);
    return affected;
}

Ref<Recordset> Connection::Query(const std::string& sql, const std::vector<Variant>& params) {
    requireOpen();
    Ref<Recordset> rs = Recordset::New();
    rs->put_CursorLocation(adUseClient);
    rs->put_CursorType(adOpenStatic);
    rs->Open(sql, Ref<Connection>(this), params);
    return rs;
}

int32_t Connection::BeginTrans() {
    requireWritable();
    std::string name = handle_->NextSavepoint();
    auto& active = handle_->Active();
    handle_->Run("SAVEPOINT " + Handle::SqlName(active.size()));
    active.push_back(name);
    savepoints_.push_back(std::move(name));
    return static_cast<int32_t>(savepoints_.size());
}

void Connection::CommitTrans() { endTrans(false); }

void Connection::RollbackTrans() { endTrans(true); }

void Connection::endTrans(bool rollback) {
    requireOpen();
    if (savepoints_.empty()) RaiseAdo(adErrNoTransaction, "No transaction is active.", kConnectionSource);
    const std::string& name = savepoints_.back();
    auto& active = handle_->Active();
    for (size_t i = 0; i < active.size(); ++i) {
        if (active[i] != name) continue;
        if (rollback) handle_->Run("ROLLBACK TO " + Handle::SqlName(i));
        handle_->Run("RELEASE " + Handle::SqlName(i));
        active.resize(i);
        break;
    }
    // When it is not active any more, an enclosing transaction of another
    // connection has already ended it.
    savepoints_.pop_back();
}

// ---------------------------------------------------------------- late binding

namespace {

// True when the first statement of the text returns rows.
bool ReturnsRows(sqlite3* db, const std::string& sql) {
    try {
        const char* pos = sql.data();
        Stmt st = PrepareNext(db, pos, sql.data() + sql.size());
        return st && sqlite3_column_count(st.get()) > 0;
    } catch (const com::Error&) {
        return false;  // Execute reports the error
    }
}

using com::Given;

}  // namespace

const com::DispatchTable* Connection::Table() const {
    static const com::DispatchTable table = [] {
        com::DispatchTable t =
            com::DispatchBuilder<Connection>()
                .raw("Open",
                     [](com::Object& o, com::Args& a) -> Variant {
                         // Open([ConnectionString], [UserID], [Password], [Options])
                         com::FitArgs(a, 4, "");
                         auto& c = static_cast<Connection&>(o);
                         std::string cs = Given(a[0]) ? vb::CStr(a[0].deref()) : c.ConnectionString();
                         if (Given(a[2]) && ConnectionStringValue(cs, "Jet OLEDB:Database Password").empty())
                             cs += ";Jet OLEDB:Database Password=" + vb::CStr(a[2].deref());
                         c.Open(cs);
                         return Variant();
                     })
                .raw("Execute",
                     [](com::Object& o, com::Args& a) -> Variant {
                         // Execute(CommandText, [RecordsAffected], [Options])
                         com::FitArgs(a, 3, "");
                         auto& c = static_cast<Connection&>(o);
                         c.requireOpen();
                         if (!Given(a[0])) com::Raise(com::err::ArgNotOptional);
                         const std::string sql = vb::CStr(a[0].deref());
                         if (ReturnsRows(c.handle_->db(), sql)) return Variant(c.Query(sql));
                         Variant n = vb::LongOrDouble(c.Execute(sql));
                         if (a[1].isByRef()) a[1].assign(n);
                         return n;
                     })
                .method("BeginTrans", &Connection::BeginTrans)
                .method("CommitTrans", &Connection::CommitTrans)
                .method("RollbackTrans", &Connection::RollbackTrans)
                .method("Close", &Connection::Close)
                .raw("State",
                     [](com::Object& o, com::Args& a) -> Variant {
                         com::FitArgs(a, 0, "");
                         return Variant(static_cast<Connection&>(o).State());
                     })
                .raw(
                    "ConnectionString",
                    [](com::Object& o, com::Args& a) -> Variant {
                        com::FitArgs(a, 0, "");
                        return Variant(static_cast<Connection&>(o).ConnectionString());
                    },
                    [](com::Object& o, com::Args& a, Variant& v) {
                        if (!a.empty()) com::Raise(com::err::WrongArgCount);
                        static_cast<Connection&>(o).put_ConnectionString(vb::CStr(v.deref()));
                    })
                .build();
        return t;
    }();
    return &table;
}

}  // namespace ado
