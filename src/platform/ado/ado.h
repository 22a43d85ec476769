// Data access over SQLite with the object model the system's code expects:
// Connection (Open, Execute, BeginTrans / CommitTrans / RollbackTrans, Close,
// State) and Recordset (read whole on Open; navigation; Fields by position
// and by case-insensitive name; Filter and Sort evaluated in memory; GetRows).
//
// Every statement takes bound parameters ("?" placeholders); no outside text
// is ever pasted into SQL.
//
// One physical SQLite handle per database file and thread is shared by every
// logical Connection opened on that file in that thread (busy time-out; the
// journal follows the file system, see SetFileSystemProbe).
// BeginTrans nests as savepoints on that handle, so a transaction begun on one
// logical connection covers the work of the others until it ends.
//
// Connection string keys: "Data Source" names the database file;
// "Jet OLEDB:Database Password" carries the password, checked against the
// salted verifier the database holds; other keys are accepted and ignored.
// Errors never contain the password.
//
// The password verifier: the table _oq_security(salt, verifier) holds one
// row; salt is 16 random bytes in hex, verifier the hex of SHA-256 applied
// 20000 times, first to the salt text followed by the password (UTF-8), then
// to the previous digest. Every database this program makes holds that
// table from its start (CreateDatabase): it is what tells a database of
// ours from another program's, which Open refuses (Cause::OtherProgram).
//
// Behaviour worth knowing:
// - every cursor is a client-side static one whatever CursorType says, so
//   all navigation works and RecordCount is always known;
// - Recordset.Open of a statement that returns no rows runs it and leaves
//   the recordset closed (there is nothing to read; State tells a caller
//   which it was); Filter, Sort and navigation on a closed recordset raise
//   3704, and its Fields.Count is 0;
// - Connection.Execute called by name returns an open Recordset when the
//   command returns rows, else the number of records affected (also stored
//   in the optional by-reference RecordsAffected argument).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/object.h"

struct sqlite3;

namespace ado {

using com::Ref;
using com::Variant;

// Provider error numbers (as HRESULTs), raised as com::Error. The errors of
// the data-access objects themselves carry their plain numbers (3021, ...),
// as the run time showed them in Err.Number.
inline constexpr int32_t E_FAIL = static_cast<int32_t>(0x80004005);              // generic provider error
inline constexpr int32_t DB_E_ERRORSINCOMMAND = static_cast<int32_t>(0x80040E14);  // SQL error
inline constexpr int32_t DB_E_INTEGRITYVIOLATION = static_cast<int32_t>(0x80040E2F);  // key violation
inline constexpr int32_t DB_SEC_E_AUTH_FAILED = static_cast<int32_t>(0x80040E4D);  // "Not a valid password."
inline constexpr int32_t adErrNoCurrentRecord = 3021;
// Raises 3021 from the recordset, with its text: for a record the caller
// expected to stand on and found gone.
[[noreturn]] void RaiseNoCurrentRecord();
inline constexpr int32_t adErrItemNotFound = 3265;
inline constexpr int32_t adErrObjectClosed = 3704;
inline constexpr int32_t adErrObjectOpen = 3705;
inline constexpr int32_t adErrNoTransaction = static_cast<int32_t>(0x8004D00E);
inline constexpr int32_t DB_E_NOCOMMAND = static_cast<int32_t>(0x80040E0C);        // no command text
inline constexpr int32_t DB_E_PARAMNOTOPTIONAL = static_cast<int32_t>(0x80040E10);  // missing parameter value
inline constexpr int32_t adErrInvalidArgument = 3001;  // bad Filter, ...
inline constexpr int32_t adErrFeatureNotAvailable = 3251;  // updates
inline constexpr int32_t adErrInvalidConnection = 3709;

// ADO data type numbers (Field.Type).
inline constexpr int32_t adSmallInt = 2;
inline constexpr int32_t adInteger = 3;
inline constexpr int32_t adSingle = 4;
inline constexpr int32_t adDouble = 5;
inline constexpr int32_t adCurrency = 6;
inline constexpr int32_t adDate = 7;
inline constexpr int32_t adBoolean = 11;
inline constexpr int32_t adVarWChar = 202;

// AbsolutePosition outside the rows.
inline constexpr int32_t adPosUnknown = -1;  // empty recordset
inline constexpr int32_t adPosBOF = -2;
inline constexpr int32_t adPosEOF = -3;

inline constexpr int32_t adFilterNone = 0;

inline constexpr int32_t adStateClosed = 0;
inline constexpr int32_t adStateOpen = 1;
inline constexpr int32_t adUseServer = 2;
inline constexpr int32_t adUseClient = 3;
inline constexpr int32_t adOpenForwardOnly = 0;
inline constexpr int32_t adOpenKeyset = 1;
inline constexpr int32_t adOpenDynamic = 2;
inline constexpr int32_t adOpenStatic = 3;
inline constexpr int32_t adLockReadOnly = 1;
inline constexpr int32_t adLockOptimistic = 3;

class Handle;  // the shared physical SQLite handle (ado.cpp)
class Recordset;
struct FilterExpr;  // a parsed Filter (filter.cpp)

// Creates a new database file with the verifier of `password` (owner-only
// permissions). Raises when the file exists.
void CreateDatabase(const std::string& path, const std::string& password);

// Parses "Key=Value;Key=Value"; keys case-insensitive; empty when absent.
std::string ConnectionStringValue(std::string_view connectionString, std::string_view key);

// What a database error says of the database itself, and what a clerk is
// told then: the program and the library's import say it alike. It is
// decided by the SQLite result code the error carries
// (com::Error::nativeError), never by its wording, which can hold a file
// name; an error without a code (the Jet reader's, the run time's) has no
// cause here.
enum class Cause {
    None,         // nothing of the database file: the statement, the data, this program itself (SQLITE_LOCKED)
    InUse,        // another program or connection holds the file, after the busy wait (SQLITE_BUSY)
    ReadOnly,     // the file cannot be written (SQLITE_READONLY, SQLITE_PERM)
    // The file can be written, but this program cannot write the write-ahead
    // log's shared memory beside it (its -shm): another account's program
    // made it and has (or had) the database open, or it could only be read
    // when this program opened the database. SQLite answers SQLITE_READONLY
    // alone, as for a file that may only be read; the data layer tells the
    // two apart by the files when it raises the error, and carries
    // SQLITE_READONLY_CANTINIT, SQLite's own code for shared memory the
    // process cannot write (as is SQLITE_READONLY_CANTLOCK).
    SharedMemoryReadOnly,
    FolderReadOnly,  // the file's folder cannot be written, where the write-ahead log's files go (SQLITE_READONLY_DIRECTORY)
    DiskFull,     // SQLITE_FULL
    Damaged,      // the file is damaged or no database at all (SQLITE_CORRUPT, SQLITE_NOTADB)
    CannotOpen,   // the file cannot be opened: missing, no permission (SQLITE_CANTOPEN)
    // A file of the database could not be opened because the process, or
    // the system, has as many files open as it may (EMFILE, ENFILE): SQLite
    // answers SQLITE_CANTOPEN (or an input/output error), and the system's
    // error tells (kTooManyOpenFilesCode).
    TooManyOpenFiles,
    InputOutput,  // reading or writing the file failed: the disk, the network (SQLITE_IOERR)
    // The file is a database of an earlier version of the program (a Jet
    // .mdb file), which only the import reads (Connection::OpenEarlierVersion):
    // a connection to the live database refuses it, and writes nothing to it
    // (kEarlierVersionCode).
    EarlierVersion,
    // The file is an SQLite database of another program: it lacks the table
    // every database of ours holds from its start (_oq_security). Refused
    // before anything is written to it, the journal's mode included
    // (kOtherProgramCode).
    OtherProgram,
    // The file is empty (0 bytes): no database at all, which SQLite would
    // take for a new one and write to. Refused, and nothing is written to it
    // (kEmptyFileCode).
    EmptyFile,
    // A folder stands where the database file should (kFolderCode).
    Folder,
};
Cause CauseOf(const com::Error& e);
// The clerk's sentence of a cause (Portuguese, what happened and what to
// do); empty for Cause::None. `file`, the database file as the settings
// name it, is named by the sentences of what stands under the database's
// name (Cause::EarlierVersion, OtherProgram, EmptyFile, Folder, Damaged;
// without it, the sentence speaks of the file the settings give).
// What the import tells of an earlier version's file by its layout: the
// oldest and the newest of the versions whose files have that layout
// ("5.3.8" and "5.3.12" share one; "5.3.13" and "5.3.13" for a version of a
// layout of its own). The sentence of Cause::EarlierVersion then names the
// version, and the name the import window asks of its file (that of the
// newest); without it, it gives the name of each version's file.
struct FileVersions {
    std::string oldest, newest;
};
std::string CauseText(Cause cause, std::string_view file = {}, const std::optional<FileVersions>& versions = {});
// The SQLite code the error of a connection to the live database carries
// when the file is a database of an earlier version (Cause::EarlierVersion):
// SQLite's SQLITE_NOTADB, as SQLite would answer for the file, with an
// extended code of the data layer's own, above those SQLite gives (one byte).
inline constexpr int32_t kEarlierVersionCode = 26 | (256 << 8);
// The SQLite code an error carries when a file of the database could not be
// opened, or read or written, because no descriptor was left
// (Cause::TooManyOpenFiles): SQLite's SQLITE_CANTOPEN with an extended code
// of the data layer's own, as kEarlierVersionCode.
inline constexpr int32_t kTooManyOpenFilesCode = 14 | (256 << 8);
// The SQLite codes an error of a connection to the live database carries
// when the file is another program's SQLite database (Cause::OtherProgram),
// an empty file (Cause::EmptyFile) or a folder (Cause::Folder): SQLite's
// SQLITE_NOTADB, SQLITE_NOTADB and SQLITE_CANTOPEN with extended codes of
// the data layer's own, as kEarlierVersionCode.
inline constexpr int32_t kOtherProgramCode = 26 | (257 << 8);
inline constexpr int32_t kEmptyFileCode = 26 | (258 << 8);
inline constexpr int32_t kFolderCode = 14 | (257 << 8);
// True when the file at `path` is a database of an earlier version of the
// program (it starts with a Jet header). Reads only the file's first bytes,
// and nothing of a file SQLite handles of the process hold.
bool IsEarlierVersionDatabase(const std::string& path);
// What stands at `path`, where the live database should be, when its kind
// alone tells that it is no database of this program's: a folder
// (Cause::Folder), an empty file (EmptyFile), a Jet file (EarlierVersion) or
// a file that starts as no database at all (Damaged). Cause::None for a
// file that starts as an SQLite database (whose tables tell whose it is:
// IsOwnDatabase), for one SQLite handles of the process hold (a database of
// ours), and for what cannot be looked at or read (its opening tells why).
// Reads only the file's first bytes, and nothing of a held file; writes
// nothing.
Cause CauseOfFileKind(const std::string& path);
// What stands at `path` when it is no database of this program's, as far as
// it can be told without writing anything to it: CauseOfFileKind, and for a
// whole SQLite file its tables, read through a read-only handle that waits
// for no lock (Cause::OtherProgram; Damaged when they cannot be read as
// such), and for a database of ours every page (SQLite's quick check:
// Damaged wherever the damage lies; it reads the whole file, about a second
// for 120 MB on a local disk; damage read while another program changed the
// file is none). Cause::None for a database of
// ours, and for what cannot be told
// here (a file that cannot be opened, one another program holds): a
// connection's opening tells why.
Cause CauseOfDatabaseFile(const std::string& path);
// Whether the SQLite database open on `db` is one this program made: it
// holds the table of the password's verifier, as every database of ours
// does from its start (CreateDatabase). Reads only the schema; nullopt when
// it could not be read (SQLite's error is then the last on `db`).
std::optional<bool> IsOwnDatabase(sqlite3* db);
// What SQLite's `check` (its integrity_check, or its quick_check: the pages
// and their trees, without comparing indexes with their tables) says of the
// database open on `db`: true for "ok", false for damage it found, nullopt
// when it could not run (another program's lock, say). Unless "ok",
// `said` takes what it found, or why it could not run.
std::optional<bool> IntegrityOk(sqlite3* db, const char* check, std::string* said = nullptr);
inline constexpr const char* kInUseText =
    "A base de dados está a ser usada por outro programa.\r\nAguarde um momento e tente de novo.";

// The journal of a database follows the file system the file lies on.
// SQLite's write-ahead log keeps its index in memory shared through a mapped
// file, which only programs of one machine can share: on a network file
// system two desks would each see their own, and the database can be
// damaged. So a database on a network file system (or one whose type is not
// known) gets the rollback journal, which needs only the file system's
// locks; any other keeps the log, which lets readers and a writer work at
// once. The choice is made each time a physical handle opens the file.
//
// The type of the file system holding `path` (statfs's f_type), nullopt when
// it cannot be told.
using FileSystemProbe = std::function<std::optional<uint32_t>(const std::string& path)>;
// Replaces how the type is found (tests); an empty probe restores statfs.
void SetFileSystemProbe(FileSystemProbe probe);

// Opens the database file at `path` with SQLite itself (sqlite3_open_v2 with
// `flags`; `*rc` its result), for the program's own work on the file beside
// the connections (a backup, a compaction). The file is held as the data
// layer's handles hold theirs (ado_internal.h, SqliteHold: nothing of ours
// reads its bytes meanwhile, which would drop the process's locks) until the
// pointer ends, which closes the handle. On a failure the pointer keeps the
// handle SQLite gave, for its message. A file SQLite keeps beside a database
// the process holds (its -wal, -shm or -journal, however named) is no
// database and is not opened: the pointer is null, `*rc` SQLITE_NOTADB.
std::shared_ptr<sqlite3> OpenSqliteHeld(const std::string& path, int flags, int* rc);

// The error SQLite's result `rc` on `db` (null: an opening that left no
// handle) is, as the data layer raises its own: its text names the
// system's cause of a file that could not be opened, read or written, and
// its code is the one CauseOf tells the file's fault by (no descriptor
// left included). For the code that works on an SQLite handle itself.
com::Error SqliteError(sqlite3* db, int rc);

// Gives the memory the C library keeps free back to the system. A large
// report's rows and its sort leave hundreds of megabytes free in the heap
// when they are released, which the C library otherwise keeps for the
// process: a window that held one calls this when it closes.
void ReturnFreeMemory();

// Where the data layer's notes go (a setting SQLite refused). Default:
// standard error; a note made before a sink is set also reaches the sink
// when it is set (the program sets its log at start).
using LogSink = std::function<void(const std::string& text)>;
void SetLogSink(LogSink sink);

class Connection : public com::Object {
public:
    static Ref<Connection> New();
    ~Connection() override;

    std::string_view ClassName() const override { return "Connection"; }

    // Raises 3705 when already open. Never creates the database file. A
    // failed Open is remembered until the next Open (or a new connection
    // string): every later use of the unopened connection that needs the
    // database (Execute, Query, BeginTrans, CommitTrans, RollbackTrans,
    // FirstOnHandle, a Recordset opened on it, a connection opened beside
    // it) tries the Open again (EnsureOpen) and, while the cause lasts,
    // raises its error, with its number, text and SQLite code, instead of
    // saying only that the connection is closed (3704, 3709). A caller that
    // keeps an unopened connection to report its failure at its first use
    // (the library's records do) so tells why, and recovers once it is gone.
    // A database of an earlier version of the program (a Jet file) is not
    // opened: the error says so (Cause::EarlierVersion), and nothing is
    // written to the file; only OpenEarlierVersion opens one. Nor is what
    // else is no database of ours: a folder (Cause::Folder), an empty file
    // (EmptyFile), another program's SQLite database (OtherProgram, told by
    // its tables before anything writes to it: the journal's mode is set
    // only on a database of ours, and a handle of another program's file
    // neither checkpoints nor measures it as it closes).
    void Open(const std::string& connectionString);
    // Opens a database file of an earlier version of the program (a Jet 4
    // .mdb), read-only, through the Jet reader (jet.h), for the import's
    // source; every other file is refused, as the reader refuses it. Failures
    // are kept and tried again as Open's are.
    void OpenEarlierVersion(const std::string& connectionString);
    // Opens this connection on the database `other` has open, with the same
    // connection string, without looking for the file or checking the
    // password again (`other` did both). Its transactions are its own, as
    // after Open. Raises 3705 when this one is open, 3704 when `other` is
    // not. When `other`'s last Open failed, this one tries that Open again,
    // as its own Open with the string `other` was given (its cause may be
    // gone by now): it is opened, or raises and keeps that attempt's error
    // as any failed Open does; `other` stays as it was.
    void OpenBeside(const Connection& other);
    // Rolls back this connection's open transactions; closing the last
    // connection of a file closes the physical handle. Raises 3704 when the
    // connection is not open (as the provider did).
    void Close();
    int32_t State() const;
    // The error of the last Open when it failed; null once an Open succeeded
    // or the connection string changed.
    const com::Error* OpenFailure() const { return openFailure_.get(); }
    // Makes the connection ready for a use. One whose last Open failed opens
    // again with what that Open was given, since its cause may be gone by
    // now (the folder's permissions mended, another program's lock let go),
    // and raises the error of this attempt when it fails too; a record that
    // keeps its connection thus recovers once the database can be used. One
    // never opened, or closed, raises 3704.
    void EnsureOpen();
    std::string ConnectionString() const { return names_->connectionString; }
    // Sets the string a later Open without argument uses; raises 3705 when open.
    void put_ConnectionString(std::string s);
    // Path of the database file (after Open).
    const std::string& DataSource() const { return names_->dataSource; }

    // Runs a statement that changes data; returns the number of rows affected.
    int64_t Execute(const std::string& sql, const std::vector<Variant>& params = {});
    // Runs a query and returns an open client-side recordset.
    Ref<Recordset> Query(const std::string& sql, const std::vector<Variant>& params = {});

    // Nesting transactions (savepoints on the shared handle); BeginTrans
    // returns the nesting level (1 for the outermost of this connection).
    int32_t BeginTrans();
    void CommitTrans();
    void RollbackTrans();

    std::shared_ptr<Handle> handle() const { return handle_; }
    // True the first time `what` is asked on the physical handle this
    // connection shares, false afterwards (a file opened afresh gets a new
    // handle, which asks again): for work that a program does once each time
    // it opens a database. Raises 3704 when closed.
    bool FirstOnHandle(const std::string& what);

protected:
    const com::DispatchTable* Table() const override;

private:
    void requireOpen();
    // requireOpen, for a use that may write: a handle opened read-only on a
    // file that may be written now is traded for a fresh one, unless such an
    // opening failed a moment ago and nothing it depends on has changed
    // since; then the write raises that failure's error (see ado.cpp).
    void requireWritable();
    void endAll() noexcept;  // rolls back this connection's savepoints, drops the handle
    // Open, or OpenEarlierVersion when `earlierVersion`.
    void open(const std::string& connectionString, bool earlierVersion);
    void endTrans(bool rollback);
    // The connection string and the file's path, shared with the connections
    // opened beside this one (a guide's many lines need no copies of their own).
    struct Names {
        std::string connectionString, dataSource;
    };
    static const std::shared_ptr<const Names>& NoNames();
    std::shared_ptr<const Names> names_ = NoNames();
    std::shared_ptr<Handle> handle_;
    std::vector<std::string> savepoints_;  // this connection's open savepoints
    std::shared_ptr<const com::Error> openFailure_;  // why the last Open failed
    std::string failedWith_;                         // and the connection string it was given
    bool earlierVersion_ = false;                    // opened (or to open) by OpenEarlierVersion
};

// The page cache every database file gets when its physical handle opens:
// 64 MiB, so that the pages a desktop program's lists, guides and imports
// read again and again stay in memory.
inline constexpr int64_t kPageCacheKiB = 65536;

// Gives the database a connection has open a page cache of `kib` KiB for as
// long as the object lives, and restores the size it found when it ends,
// also when what ran meanwhile raised. The page cache belongs to the
// physical handle, so every connection open on that file in this thread
// shares the size meanwhile; scopes nest. A size below what the cache holds
// gives the pages beyond it back. Raises 3704 when the connection is not
// open. Like every use of a connection (Connection::EnsureOpen), this,
// PageCacheHeldKiB and ReadThrough open again a connection whose Open
// failed, and so take it as one they may change.
class PageCacheScope {
public:
    PageCacheScope(Connection& conn, int64_t kib);
    ~PageCacheScope();
    PageCacheScope(const PageCacheScope&) = delete;
    PageCacheScope& operator=(const PageCacheScope&) = delete;

private:
    std::shared_ptr<Handle> handle_;
    int64_t previous_ = 0;  // as PRAGMA cache_size gives it: pages, or KiB when negative
};

// The memory the page cache of the database a connection has open holds
// now, in KiB (the pages it keeps with their headers). Raises 3704 when the
// connection is not open.
int64_t PageCacheHeldKiB(Connection& conn);

// Runs a query on the database `conn` has open through to its last row,
// keeping none, and returns how many rows it gave; raises the database's
// error as any read does. It meets every page the query reads: a program
// runs again a read that failed where its error was kept from it (the
// library's report lists answer a failure with nothing) to learn why.
// Raises 3704 when the connection is not open.
int64_t ReadThrough(Connection& conn, const std::string& sql, const std::vector<Variant>& params = {});

// While it lives, what this thread opens and reads of a database does not
// wait for another program's lock: a lock held is told at once (SQLite's
// SQLITE_BUSY, Cause::InUse). For a read run again to learn why one that
// already waited failed, so that the clerk waits once. When the last such
// scope ends, every handle of the thread waits again as long as it did
// before the first (its busy timeout, whatever a statement set it to); a
// handle opened meanwhile, as long as any handle waits when it opens.
class NoLockWait {
public:
    NoLockWait();
    ~NoLockWait();
    NoLockWait(const NoLockWait&) = delete;
    NoLockWait& operator=(const NoLockWait&) = delete;
};

class Field : public com::Object {
public:
    std::string_view ClassName() const override { return "Field"; }
    std::string_view DefaultMember() const override { return "Value"; }
    std::string Name() const;
    Variant Value() const;  // raises 3021 without a current record
    int32_t Type() const;   // ADO data type number (adInteger 3, adVarWChar 202, ...)

protected:
    const com::DispatchTable* Table() const override;

private:
    friend class Recordset;
    friend class Fields;
    Field(Ref<Recordset> rs, int index) : rs_(std::move(rs)), index_(index) {}
    Ref<Recordset> rs_;
    int index_;
};

class Fields : public com::Object {
public:
    std::string_view ClassName() const override { return "Fields"; }
    std::string_view DefaultMember() const override { return "Item"; }
    int32_t Count() const;
    // By position from 0 or by name (case-insensitive); raises 3265 otherwise.
    Ref<Field> Item(const Variant& index);

protected:
    const com::DispatchTable* Table() const override;

private:
    friend class Recordset;
    explicit Fields(Ref<Recordset> rs) : rs_(std::move(rs)) {}
    Ref<Recordset> rs_;
};

class Recordset : public com::Object {
public:
    static Ref<Recordset> New();
    Recordset();
    ~Recordset() override;
    std::string_view ClassName() const override { return "Recordset"; }
    // rs("Name") and rs(0) reach the fields.
    std::string_view DefaultMember() const override { return "Fields"; }

    // Connection and source are set as properties before Open, as the
    // library's callers do.
    void putref_ActiveConnection(Ref<Connection> c) { conn_ = std::move(c); }
    Ref<Connection> ActiveConnection() const { return conn_; }
    void put_Source(std::string s) { source_ = std::move(s); }
    const std::string& Source() const { return source_; }
    void put_CursorLocation(int32_t v) { cursorLocation_ = v; }
    int32_t CursorLocation() const { return cursorLocation_; }
    void put_CursorType(int32_t v) { cursorType_ = v; }
    int32_t CursorType() const { return cursorType_; }
    void put_LockType(int32_t v) { lockType_ = v; }
    int32_t LockType() const { return lockType_; }
    // Values bound to the "?" placeholders of Source.
    void SetParameters(std::vector<Variant> params) { params_ = std::move(params); }
    // Provider properties (Properties("IRowsetIdentity") = True): kept by
    // name, case-insensitively, and otherwise without effect.
    void put_Property(const std::string& name, const Variant& value);
    Variant Property(const std::string& name) const;

    // Runs Source on ActiveConnection and reads every row.
    void Open();
    void Open(const std::string& source, Ref<Connection> conn, std::vector<Variant> params = {});
    void Close();
    int32_t State() const;

    bool Eof() const;
    bool Bof() const;
    int32_t RecordCount() const;  // rows visible through the filter
    void MoveFirst();
    void MoveNext();  // raises 3021 when already at EOF
    void MovePrevious();
    void MoveLast();
    int32_t AbsolutePosition() const;  // 1-based; -3 at EOF, -2 at BOF
    void put_AbsolutePosition(int32_t pos);

    Ref<Fields> GetFields();
    // Value of a column of the current row by position or name.
    Variant Value(int index) const;
    Variant Value(std::string_view name) const;
    // Value of column `col` of the row at `position` (from 0) among the rows
    // visible through the filter and sort, without moving to it: a grid shows
    // the rows where they are kept. Empty when closed or outside the rows.
    Variant ValueAt(int32_t position, int col) const;
    int FieldCount() const;
    std::string FieldName(int index) const;
    int FieldIndex(std::string_view name) const;  // -1 when absent

    // Filter: "" / 0 shows every row; otherwise an expression of
    // "column op value" joined by AND / OR (op: = <> < > <= >= LIKE, value a
    // number, a 'text' or #date#; LIKE takes * and % as wild cards).
    // AND binds tighter than OR; parentheses group. Columns may be written
    // [in brackets]; "= Null" / "<> Null" test for Null; True and False are
    // -1 and 0. Texts compare without regard to case. #date# is month first
    // (#12-31-2020#, #12/31/2020 10:30#) or ISO (#2020-12-31#). An invalid
    // expression raises 3001 and leaves the previous filter in place.
    // Numeric filters: 0 (adFilterNone) and 3 (fetched records) show every
    // row, the others (pending, affected, conflicting records) none.
    void put_Filter(const Variant& filter);
    Variant Filter() const { return filter_; }
    // Sort: "column [ASC|DESC], ..."; "" restores the read order. Stable;
    // Null sorts first ascending; texts without regard to case. An unknown
    // column raises 3265. Setting Filter or Sort moves to the first row.
    void put_Sort(const std::string& sort);
    std::string Sort() const { return sort_; }

    // GetRows: a two-dimensional array (field, row) of the rows from the
    // current one on (at most `rows`, -1 for all); moves past them.
    Variant GetRows(int32_t rows = -1);

    // One value as read, kept compactly (recordset.cpp): a report of a
    // hundred thousand lines holds millions of them; and the rows of them.
    struct Cell;
    struct Storage;

protected:
    const com::DispatchTable* Table() const override;

private:
    friend class Field;
    friend class Fields;
    struct Column {
        std::string name;
        std::string declType;
        int32_t adoType = 0;
    };
    void requireOpen() const;
    void requireCurrent() const;
    void rebuildView();
    // Opens on freshly read rows: no filter, no sort, on the first row.
    void takeRows(std::vector<Column> columns, std::vector<std::vector<Variant>> rows);
    void opened(std::vector<Column> columns);
    // The row read at `row`, column `col`, as a value.
    Variant cellValue(size_t row, size_t col) const;
    size_t currentIndex() const;  // the row read at the current position
    void readAll(const std::string& sql);

    Ref<Connection> conn_;
    std::string source_;
    int32_t cursorLocation_ = adUseServer;
    int32_t cursorType_ = adOpenForwardOnly;
    int32_t lockType_ = adLockReadOnly;
    std::vector<Variant> params_;
    bool open_ = false;
    std::vector<Column> columns_;
    // The rows as read (recordset.cpp): one cell per value, row after row,
    // in blocks of rows; their texts one after another in blocks of texts.
    std::shared_ptr<Storage> rows_;
    size_t rowCount_ = 0;
    std::vector<size_t> view_;                // rows through filter and sort
    long pos_ = 0;                            // index into view_; -1 BOF, size() EOF
    Variant filter_ = Variant(std::string());
    std::shared_ptr<const FilterExpr> filterExpr_;  // null: every row
    std::string sort_;
    std::vector<std::pair<int, bool>> sortKeys_;  // column, descending
    std::map<std::string, Variant> properties_;    // by lower-case name
};

}  // namespace ado
