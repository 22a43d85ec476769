// The read-only Jet provider: database files (.mdb) written by the earlier
// versions of the system, read through libmdb (mdbtools).
//
// A Connection opened with OpenEarlierVersion (ado.h) on a file that carries
// the Jet header (whatever the connection string's Provider says) reads
// through this provider (Open refuses such a file: only the import reads
// it); its recordsets run the statements the import uses:
//
//   SELECT * FROM <table> [ORDER BY <column> [ASC|DESC], ...]
//   SELECT <column>, ... FROM <table> [ORDER BY ...]
//
// Table and column names match without regard to case and may be written in
// [brackets]. Rows are read whole and sorted here (Null first, numbers and
// dates by value, texts without regard to case; ties keep the stored order).
// Values are typed as the platform's Variant: Yes/No as Boolean, Byte and
// Integer as Integer, Long as Long, Single, Double, Currency, Date/Time as
// Date, Text and Memo as UTF-8 String (Memo read whole), Null as Null.
//
// Opening checks the database password held in the file's header against the
// connection string's "Jet OLEDB:Database Password" and refuses another one
// with the provider's "Not a valid password." (a file without a password
// takes any). Jet 4 files are read (Access 2000, what the earlier versions
// wrote); a Jet 3 file is an unrecognized format. Pages that Jet encrypted
// (the header gives them a key) are read decrypted, as libmdb reads them. A
// file that is truncated or damaged is an error, never an empty database or
// values read from other bytes; libmdb is handed nothing it would warn of.
// No page outside the file is read (the pages libmdb reaches on its own, a
// table's definition, the maps of its pages and the pages they name, are
// checked before it reads them, and every page a map names must hold that
// table's rows); a table's definition must agree with itself (every column
// of a kind the reader knows, in that kind's one form and size, numbered
// once, the variable ones counted and placed in the order of their numbers,
// the fixed ones one after another, no two of one name); every row must lie
// in its page below the row before it and lay out its values as the
// definition says (its count of columns and of variable columns, its bits of
// Nulls, where each variable column lies, no text of more characters than
// its column) before libmdb takes it apart; every text is in the form a Jet 4
// writer writes (two bytes a character, or compressed: FF FE, then runs of
// one byte and of two a character, a two-byte run never ending in half a
// character) and every date is one Access stores (100-01-01 to 9999-12-31, to
// the second); the list of tables is read by this reader as every table is
// (never by libmdb); a long value kept in its row is exactly the declared
// length its head gives, and one kept on pages of long values is walked
// before it is read and taken only as rows of such pages inside the file,
// none twice, holding exactly its declared length; and every table read must
// give exactly the rows its definition counts (0 included).
// Writing statements are not supported.
//
// No libmdb type appears here; everything of mdbtools stays in jet.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ado/ado.h"

namespace ado {

class Handle;

namespace jet {

// DB_E_NOTABLE: the statement names a table the file does not hold.
inline constexpr int32_t DB_E_NOTABLE = static_cast<int32_t>(0x80040E37);

// The first `n` bytes of a regular file (fewer when it is shorter); empty for
// a path that is not a regular file (a named pipe, a device, a folder) or
// cannot be opened, and for a file an SQLite handle of the process has open,
// which is never opened here (closing a descriptor of it would drop the
// process's locks on it: ado_internal.h, FileStartUnlessHeld). It never
// waits: a pipe is refused before it is read, and opened without blocking.
// Both providers recognise their files through it.
std::string FileStart(const std::string& path, size_t n);

// True when the file starts with the header of a Jet 3 or Jet 4 database.
bool IsJetFile(const std::string& path);
// Raises E_FAIL unless the file starts with such a header: "Could not open
// (read) the database '<path>': <the system's cause>." for a file that
// cannot be opened or read, else "Unrecognized database format '<path>'.".
void RequireJetFile(const std::string& path);
// The same for a file's first bytes already read (at least kJetHeadBytes of
// them, else false).
inline constexpr size_t kJetHeadBytes = 20;
bool IsJetHead(const std::string& head);

// The database password kept in a Jet file's header ("" when it has none).
// Raises E_FAIL "Unrecognized database format" for anything else.
std::string StoredPassword(const std::string& path);

// Opens a Jet file for a Connection after checking the password. The handle
// keeps the file open until its last reference goes; transactions on it
// change nothing. Raises the provider's errors.
std::shared_ptr<Handle> Open(const std::string& path, const std::string& password);

class Database;  // an open Jet file (jet.cpp)

// The Jet file a handle reads; nullptr for every other handle.
Database* Find(const Handle* handle);

struct Column {
    std::string name;
    std::string declType;  // "LONG", "SHORT", "YESNO", "DATETIME", "TEXT", "MEMO", ...
    int32_t adoType = 0;
};

struct Result {
    std::vector<Column> columns;
    std::vector<std::vector<Variant>> rows;
};

// Runs a statement of the forms above. Raises DB_E_ERRORSINCOMMAND for other
// statements, DB_E_NOTABLE for an unknown table, DB_E_PARAMNOTOPTIONAL for an
// unknown column (the engine takes an unknown name for a parameter) and
// E_FAIL when the file turns out to be damaged.
Result Query(Database& db, const std::string& sql, const std::vector<Variant>& params = {});

// The columns of a table (its name matched without regard to case), in
// their order, read from its definition alone, which is checked as before
// any read of its rows; none of its rows is read. Raises DB_E_NOTABLE for
// an unknown table and E_FAIL for a damaged definition.
std::vector<Column> TableColumns(Database& db, const std::string& table);

}  // namespace jet
}  // namespace ado
