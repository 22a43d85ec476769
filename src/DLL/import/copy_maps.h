// What each copy procedure of the import reads and writes: per source layout
// and table, the source statement, the source columns it reads as the files
// hold them, and the list of live columns with where each value comes from
// and how it is converted. The procedures themselves run one engine over
// these tables (cls_Importacao.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ado/jet.h"
#include "com/variant.h"

namespace oq::importacao {

// How a live column's value is made from the source row. Every value is
// bound to the statement, never pasted into it.
enum class Kind {
    Bare,        // the number as it stands (a numeric text becomes a number); Null stays Null
    Whole,       // a 32-bit whole number (banker's rounding); Null stays Null
    Short,       // a 16-bit whole number (banker's rounding); Null stays Null
    Text,        // text; Null becomes ""
    YesNo,       // a Yes/No value as it stands (numbers: non-zero is Yes); Null stays Null
    FlagYesNo,   // Yes when the value equals True, else No (Null included)
    FlagShort,   // 1 when the value equals True, else 0 (Null included)
    FlagText,    // "1" when the value equals True, else "0" (Null included)
    DateOnly,    // the calendar day of a date, without its time; Null stays Null
    DateTime,    // a date with its time; Null stays Null
    Constant,    // the column's constant, whatever the source holds
    // Made by the copy of the oldest layout:
    CustomerCounter,  // the next new customer id: 1, 3, 5, ...
    CustomerId,       // the id of the live customer whose code is at `position`, 0 when none
    FirstContract,    // Yes when that customer had no contract yet, else No
    Now,              // the moment of the import
    NReq2,            // 1 + the live guides of the customer code at `position` and the contract at `position2`
    TaxNumber,        // text; "0" when Null or empty
    // Made by the copy of layout 3 (guides without an annual number):
    AnnualNumber,     // running number per calendar year of the date at `position`, in guide order
};

// The kind of a column of a source table, as the Jet reader gives it. Each
// kind has one form in a file (the reader refuses any other): a number, a
// date or a Yes/No among a row's fixed bytes, a text or a long text among
// its variable ones. A column of the kind expected is so also fixed or
// variable as expected.
enum class SourceType { Long, Integer, YesNo, DateTime, Text, Memo };

struct SourceColumn {
    const char* name;  // matched without regard to case
    SourceType type;
};

struct TargetColumn {
    const char* name;  // live column
    int position;      // source position read (-1: none)
    Kind kind;
    com::Variant constant = {};
    int position2 = -1;  // second source position (NReq2)
};

struct TableCopy {
    const char* source;  // the text after "SELECT * FROM  "
    const char* target;  // live table
    std::vector<TargetColumn> columns;
    int16_t progress;  // the progress bar's value after the table
    // The source table's first columns, in their order, as the files of the
    // layout hold them: as many as the copy reads (ColumnsNeeded). A source
    // whose columns are not these is refused.
    std::vector<SourceColumn> reads = {};
};

struct Layout {
    std::string_view procedure;  // ImportaVersao_0514, ImportaVersaoAntiga_3, ...
    std::vector<TableCopy> tables;
    bool deactivateE03 = false;  // product E03 and its rules made inactive before the copy
    bool oldest = false;         // contracts and guides look their customer up by code
};

// The layout a copy procedure reads; nullptr for an unknown name.
const Layout* FindLayout(std::string_view procedure);
// Every copy procedure, in the order of the class.
const std::vector<Layout>& Layouts();

// The copy procedure of the version (among those the version codes select)
// whose files hold exactly the tables `columnsOf` gives (each table's
// columns in their order, as the Jet reader gives them; it raises for a
// table the file does not hold, and so does this), told by the names and
// kinds of all of their columns; nullptr when they are none of those
// versions' files (an older layout, another database).
const Layout* LayoutOfFile(const std::function<std::vector<ado::jet::Column>(const std::string& table)>& columnsOf);

// The number of source columns a table copy needs: its highest position + 1.
int ColumnsNeeded(const TableCopy& table);

// The ADO type (Field::Type) the Jet reader gives a column of `type`.
int32_t AdoType(SourceType type);

// The text an import stores for a source's `text`, or nullopt when the
// text is damage of the file it came from: bytes that are no UTF-8 (the
// reader's broken UTF-16) or a NUL. The other control characters are text
// a clerk's box may have taken (a word processor's pasted line break is a
// vertical tab), stored as the boxes show them: the tab, the line feed and
// the carriage return as they stand, a vertical tab as the line feed the
// multi-line boxes store for a line break, any other (C0, DEL, C1) as a
// blank.
std::optional<std::string> StorableText(std::string_view text);

// The live value of `kind` for a source value (kinds up to Constant).
com::Variant Convert(Kind kind, com::Variant source);

// The INSERT statement of a table copy, one "?" per live column.
std::string InsertStatement(const TableCopy& table);

}  // namespace oq::importacao
