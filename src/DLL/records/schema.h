// The database of the system: its tables, their columns in stored order, the
// stored query Query_ParteVariavel and the rows the delivered file carries.
//
// The delivered database is made once, by the database maker (tools/mkdb);
// nothing in the library or the program creates, alters or drops a table
// (the library only adds a missing index, CreateIndexes).
//
// Declared column types are the words the data layer maps to value kinds:
//   LONG     32-bit whole number        SHORT   16-bit whole number
//   YESNO    Boolean, stored 1/0        DATETIME date, stored as ISO text
//   TEXT     text                       DOUBLE  floating point
// Table and column names match without regard to case (SQLite does this).
#pragma once

#include <string>
#include <vector>

#include "ado/ado.h"

namespace oq {

// One column of a table: its name, declared type and the rest of its
// definition ("NOT NULL", "DEFAULT 0", ...; may be empty).
struct ColumnDef {
    std::string name;
    std::string type;
    std::string extra;
};

struct TableDef {
    std::string name;
    std::vector<ColumnDef> columns;     // in stored order
    std::vector<std::string> primaryKey;  // empty: the table has no key
};

// Every table of the database, in creation order.
const std::vector<TableDef>& Tables();

// The names of every table (not the view), in creation order.
std::vector<std::string> TableNames();

// Name of the stored query read by the printing path.
inline constexpr const char* kQueryParteVariavel = "Query_ParteVariavel";

// Creates every table and the stored query, all inside one transaction: on
// any failure nothing is left behind and the error reaches the caller.
void CreateSchema(ado::Connection& conn);

// The indexes the statements rely on for their speed beyond the tables'
// keys: the guides' dates, by which the report selects a year or a month.
// Creates those that are missing (CreateSchema includes them; a database
// made before an index existed gets it when the library opens it, see
// mdl_Biz). Errors reach the caller.
void CreateIndexes(ado::Connection& conn);

// Factory values of the two-dimensional barcode settings: the TAB_CONFIG row
// with config_id 1, which the settings dialog's "Defaults" button loads.
void InsertFactorySettings(ado::Connection& conn);

// The rows of the eleven reference tables and of the ten rule tables.
void InsertReferenceAndRuleRows(ado::Connection& conn);

}  // namespace oq
