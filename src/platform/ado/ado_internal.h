// Internals shared by the data-access sources: the physical SQLite handle,
// statement helpers, error raising, and the in-memory Filter and Sort.
#pragma once

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ado/ado.h"

namespace ado {

// Sources of the errors, as the caller sees them in Err.Source.
inline constexpr const char* kConnectionSource = "ADODB.Connection";
inline constexpr const char* kRecordsetSource = "ADODB.Recordset";
inline constexpr const char* kFieldSource = "ADODB.Field";
inline constexpr const char* kProviderSource = "Quillaros SQLite Provider";

// ---------------------------------------------------------------- the files SQLite holds
// (held_files.cpp)
//
// SQLite's locks on a database file are the process's (POSIX locks), and
// closing any descriptor of the file drops every one of them, those of
// SQLite's handles included, which SQLite then still believes it holds: its
// handles share their locks within the process and keep their own
// descriptors open while one is held, but a descriptor of ours knows nothing
// of that. Another program could then take the database out of the
// write-ahead log, or end the log, under this one's handles, and what they
// commit would be lost for every other program. So the files the data
// layer's SQLite handles have open are known, process-wide (the locks are
// the process's, the handles each thread's), by identity: a handle holds its
// file from before SQLite opens it until after SQLite has closed it
// (SqliteHold), and our own code reads no held file's bytes, nor those of the
// files SQLite keeps beside it (ReadFileHead): its write-ahead log (-wal),
// the log's shared memory (-shm, on which SQLite holds locks of its own,
// dropped alike) and its rollback journal (-journal).

// A file held for an SQLite handle while the object lives (empty: none).
class SqliteHold {
public:
    SqliteHold() = default;
    // `sharedMemoryReadOnly`: the write-ahead log's shared memory beside the
    // file (its -shm) is there and this account cannot write it, so SQLite
    // opens it read-only, for every handle of the file in the process while
    // one is open. Taken into account when no handle of the process holds
    // the file yet. `name`: the path SQLite is given for the file, after
    // which it names the files it keeps beside it (SQLite resolves links in
    // it: the canonical path).
    SqliteHold(std::string name, const struct stat& file, bool sharedMemoryReadOnly);
    ~SqliteHold();
    SqliteHold(SqliteHold&& other) noexcept;
    SqliteHold& operator=(SqliteHold&& other) noexcept;
    SqliteHold(const SqliteHold&) = delete;
    SqliteHold& operator=(const SqliteHold&) = delete;

private:
    void Leave() noexcept;
    bool held_ = false;
    unsigned long long device_ = 0, inode_ = 0;
    std::string name_;
};

// What the first bytes of a file are, as ReadFileHead found them.
struct FileHead {
    enum class Kind {
        Read,           // `bytes` holds them (fewer than asked when the file is shorter)
        NotAFile,       // no regular file there (a folder, a pipe, a device): nothing was opened
        HeldDatabase,   // a file SQLite handles of the process hold: a database of ours, not read
        HeldCompanion,  // the -wal, -shm or -journal of such a file (however named): not read
        CannotOpen,     // the file could not be looked at or opened: `error` is the system's error number
        CannotRead,     // it was opened, and reading failed: `error` is the system's error number
    };
    Kind kind = Kind::NotAFile;
    std::string bytes;
    int error = 0;
};
// The first `n` bytes of the regular file at `path`, read without waiting (a
// pipe is refused before it is opened), unless SQLite handles of the process
// hold the file, or it is a file SQLite keeps beside a held one (its -wal,
// -shm or -journal, told by identity, whatever the name it is asked by: a
// hard link, another spelling of the path): closing our descriptor of the
// file or of its shared memory would drop the locks the process holds on
// it, and the log and the journal are SQLite's alone. The look and the read
// are made with every hold's start and end kept waiting, so that no handle
// opens the file in between; a name that comes to such a file between the
// look and the opening leaves the descriptor open until the last hold of
// the database ends.
FileHead ReadFileHead(const std::string& path, size_t n);
// The error of a database file the system did not let us open (`reading`
// false) or read, `error` the system's error number: its cause, with
// SQLite's code of it (CarriedCode: no descriptor left is told as such),
// never told as a damaged file or one of another format.
[[noreturn]] void RaiseUnreadable(const std::string& path, bool reading, int error, const char* source);
// ReadFileHead's bytes (empty for what is no regular file, or could not be
// opened or read), or nullopt, unread, for a held file or a file SQLite
// keeps beside one.
std::optional<std::string> FileStartUnlessHeld(const std::string& path, size_t n);
// True when SQLite handles of the process hold the file and its
// write-ahead log's shared memory was opened read-only (see SqliteHold).
bool SharedMemoryHeldReadOnly(const struct stat& file);
// The path SQLite names the files it keeps beside a database after, when it
// is given `path`: the canonical one (SQLite resolves links and "." and ".."
// in it).
std::string NameForSqlite(const std::string& path);
// True when the file `st` is one SQLite keeps beside a held file.
bool KeptBesideAHeldFile(const struct stat& st);

// How long a failed opening afresh of a read-only handle's file holds the
// next one back while the files stay as they were (ado.cpp,
// kReopenRetryAfter: 10 s); gives the period it replaces. For tests that
// count the openings, which a slow run must not see repeated.
std::chrono::steady_clock::duration SetReopenRetryAfter(std::chrono::steady_clock::duration period);

// One open SQLite database, shared by the logical connections of a thread.
class Handle {
public:
    Handle(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    ~Handle();
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    sqlite3* db() const { return db_; }
    const std::string& path() const { return path_; }

    // Identity of a new savepoint ("oq_<n>", n counting per handle).
    std::string NextSavepoint() { return "oq_" + std::to_string(++savepointCounter_); }
    // Savepoints open on the handle, outermost first, by identity. When
    // SQLite has ended the transaction on its own (autocommit is back on),
    // none are. In SQL the savepoint at position i is named "sp_<i+1>", so
    // the few statements that open and end savepoints are prepared once.
    std::vector<std::string>& Active();
    // Runs a cached statement of one SQL statement without parameters.
    void Run(const std::string& sql);
    static std::string SqlName(size_t position) { return "sp_" + std::to_string(position + 1); }

    // Identity of the file the handle has open (a file replaced under the
    // same name gets a handle of its own).
    unsigned long long device = 0, inode = 0;

    // Opened read-only on a file that could not be written, and fit to be
    // opened afresh once it can (see ado.cpp, ReadOnlyButWritableNow).
    bool mayReopen = false;
    // The last opening afresh of such a handle's file that failed (see
    // Connection::requireWritable): its error, the state of the files it
    // depended on then (ado.cpp, FilesState) and when; `lasting` unless
    // another program's lock made it fail (which does not hold the next
    // opening back).
    struct FailedReopen {
        std::shared_ptr<const com::Error> error;
        std::string files;
        std::chrono::steady_clock::time_point when;
        bool lasting = true;
    };
    std::optional<FailedReopen> failedReopen;

    // The file held for SQLite while the handle lives (SqliteHold): it ends
    // after the destructor has closed the database.
    SqliteHold hold;

    // The wait for another program's lock (SQLite's busy timeout, in
    // milliseconds) the handle has outside NoLockWait scopes: kept by the
    // first scope, given back by the last.
    int lockWaitMs = 0;

    // The file is a database of ours (IsOwnDatabase): only then does the
    // handle checkpoint and measure it as it closes (a handle left before
    // that, on another program's file, writes nothing to it).
    bool ours = false;

    // The verifier row that a password last passed, with a quick digest of
    // that password, so that opening again with it need not repeat the
    // slow derivation. Kept in memory only.
    struct Verified {
        std::string salt, verifier, quick;
    } verified;

    // A prepared statement kept for reuse, for a text of exactly one
    // statement; nullptr for a text of several. Raises on SQL errors. The
    // caller resets it when done (ResetOnExit).
    sqlite3_stmt* Cached(const std::string& sql);

    // True the first time `what` is asked on this handle (Connection::FirstOnHandle).
    bool First(const std::string& what) { return firstDone_.insert(what).second; }

private:
    std::unordered_map<std::string, sqlite3_stmt*> cache_;
    sqlite3* db_;
    std::string path_;
    long long savepointCounter_ = 0;
    std::vector<std::string> active_;
    std::unordered_set<std::string> firstDone_;
};

// Resets a cached statement and clears its bindings when the scope ends.
struct ResetOnExit {
    sqlite3_stmt* st;
    ~ResetOnExit() {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
};

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// Prepares the next statement of [*pos, end); advances *pos past it. Null
// when only blanks, comments or ";" remain. Raises on SQL errors.
Stmt PrepareNext(sqlite3* db, const char*& pos, const char* end);
// Binds the statement's parameters from params[next...]; advances next.
// Raises DB_E_PARAMNOTOPTIONAL when too few values remain.
void BindParameters(sqlite3_stmt* st, const std::vector<Variant>& params, size_t& next);
// Raises the error of a failed SQLite call as the provider's error, with
// SQLite's result code `rc` carried (com::Error::nativeError).
[[noreturn]] void RaiseSqlite(sqlite3* db, int rc);
// The code an error of SQLite carries (com::Error::nativeError): `rc`, but
// SQLITE_FULL for an input/output error whose system error was a full disk
// (ENOSPC): on a full disk SQLite in WAL mode answers with the shared
// memory's or the write's I/O error, not with SQLITE_FULL; and
// kTooManyOpenFilesCode for a file that could not be opened (or an
// input/output error) when no descriptor was left (EMFILE, ENFILE).
int CarriedCode(int rc, int systemErrno);
// SQLite's text of a failed call, followed by the system's cause when the
// call failed opening, reading or writing a file (SQLITE_CANTOPEN,
// SQLITE_IOERR) and the system gave one: "unable to open database file:
// Too many open files".
std::string SqliteText(const std::string& text, int rc, int systemErrno);
// The text of column i of the current row ("" for Null), bytes as stored.
inline std::string ColumnText(sqlite3_stmt* st, int i) {
    const unsigned char* t = sqlite3_column_text(st, i);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st, i)))
             : std::string();
}

// Makes the settings SQLite takes only before it starts (sqlite_settings.cpp):
// page caches without a first block of pages. Called when this library
// loads; a refusal (SQLite was started before this library loaded) is
// noted to the log sink. False on a refusal.
bool ConfigureSqlite();

// The memory this thread keeps, freed by earlier recordsets, for the rows of
// later ones (at most 32 MiB of cells and 32 MiB of texts; recordset.cpp).
size_t SpareRowBytes();

// Runs SQL without parameters or results.
void Exec(sqlite3* db, const std::string& sql);

// `sqliteCode`: the SQLite result code of the fault the provider found
// itself, the one SQLite gives for the same fault (a missing file:
// SQLITE_CANTOPEN), so that its cause is told as SQLite's would be; 0 for
// none.
[[noreturn]] void RaiseAdo(int32_t number, std::string_view description, const char* source, int sqliteCode = 0);

// Case-insensitive comparison of UTF-8 texts (ASCII fast path, Unicode
// case folding otherwise), as the database engine compared texts.
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);

// ---------------------------------------------------------------- Filter and Sort

// Parses a Filter expression against the recordset's columns; raises 3001
// with a description of what is wrong.
std::shared_ptr<const FilterExpr> ParseFilter(std::string_view text, const Recordset& rs);
// True when the row passes the filter (only the columns FilterColumns marks
// need values).
bool FilterMatches(const FilterExpr& f, const std::vector<Variant>& row);
// Marks in `used` (one entry per column) the columns the filter reads.
void FilterColumns(const FilterExpr& f, std::vector<bool>& used);

// Parses a Sort text into (column, descending) keys; raises 3265 for an
// unknown column, 3001 for a malformed text.
std::vector<std::pair<int, bool>> ParseSort(std::string_view text, const Recordset& rs);
// Orders two values for Sort: Null first, then numbers and dates, then texts.
int CompareForSort(const Variant& a, const Variant& b);

}  // namespace ado
