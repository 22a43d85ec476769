// What the clerk reads when the library, the database or the platform
// fails: a Portuguese sentence that says what happened and what to do. The
// technical text (number, description, source, where it happened) goes to
// the program's log.
//
// The platform keeps its errors' numbers and English descriptions, as the
// data-access objects gave them: the library's callers (the script host,
// the tests) rely on them. Only what the program shows is translated here.
#pragma once

#include <QString>

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace com {
class Error;
}
namespace ado {
enum class Cause;
}

namespace core {

// What went wrong, as far as the clerk is concerned.
enum class ErrorKind {
    Busy,          // another program is using the database: try again
    NoRecord,      // the record no longer exists (removed meanwhile)
    Duplicate,     // a record with the same key already exists
    CannotOpen,    // the database cannot be opened (missing, not a database, refused)
    TooManyOpenFiles,  // the database cannot be opened: as many files are open as the system allows
    CannotWrite,   // the database cannot be written (read-only, no permission)
    CannotWriteSharedMemory,  // the database's shared memory (its -shm) cannot be written by this program
    CannotWriteFolder,  // the database's folder cannot be written (its write-ahead log cannot be made)
    DiskFull,      // the disk is full
    Damaged,       // the database file is damaged
    InputOutput,   // reading or writing the database file failed (the disk, the network)
    EarlierVersion,  // the database file is a database of an earlier version of the program: import it
    OtherProgram,    // the database file is another program's SQLite database
    EmptyFile,       // the database file is empty (0 bytes)
    Folder,          // a folder stands where the database file should
    Expression,    // a filter or sort typed by the clerk that the data layer refuses
    Database,      // another error of the database
    Program,       // an error of the run time or the program, with its own Portuguese text
};

// A database error that carries SQLite's result code (com::Error's
// nativeError) is told by it: the faults of the database file are the data
// layer's causes (ado::CauseOf), with its sentences. An error without one
// (the Jet reader's, a number and description passed on) is known by its
// wording only.
ErrorKind KindOf(int32_t number, std::string_view description, std::string_view source = {});
ErrorKind KindOf(const com::Error& e);

// The clerk's sentence of a fault of the live database (ado::CauseText),
// naming the file as the settings give it (LiveDatabase); an earlier
// version's file with the version its tables tell, which the library's
// import knows (_cls_Importacao::VersoesDoFicheiro), so that the clerk reads
// the name to give it and the version to choose in "Importar".
QString DatabaseCauseText(ado::Cause cause);

// The sentence the clerk reads. The run time's and the program's own errors
// keep their Portuguese text after their number ("Erro 13: Tipos
// incompatíveis"); the database's get a sentence of their own, the general
// one naming the error's number.
QString ClerkErrorText(int32_t number, std::string_view description, std::string_view source = {});

// ClerkErrorText, after writing the technical text to the program's log:
// "<where>: Erro <number>: <description> (<source>)".
QString ClerkError(int32_t number, std::string_view description, std::string_view source = {},
                   std::string_view where = {});
QString ClerkError(const com::Error& e, std::string_view where = {});
// The reason given after a sentence or a number the message shows itself
// ("Não foi possível gravar a Doro.\r\n<reason>", "Erro:75 <reason>"): the
// run time's or the program's own description as it stands, else the
// sentence. The technical text goes to the log.
QString ClerkReason(int32_t number, std::string_view description, std::string_view source,
                    std::string_view where);
QString ClerkReason(const com::Error& e, std::string_view where);
// For a site that writes its own log line.
QString ClerkReasonText(const com::Error& e);

// The reason of a kept error (inside a catch block: std::current_exception),
// whatever its type: ClerkReason for the run time's and the database's, the
// general sentence of ClerkError for any other.
QString ClerkReason(const std::exception_ptr& error, std::string_view where);

// What the clerk reads of a list that could not be read: `notRead` (the
// list's own sentence, "Não foi possível ler ..."), that the list stays
// empty but that this does not mean that there are no `records` (their name
// in the plural: "guias", "clientes"), and why (ClerkReason; the technical
// text goes to the log with `where`). A list that could not be read never
// looks like one of an empty database.
QString ClerkListNotRead(std::string_view notRead, std::string_view records, const std::exception_ptr& error,
                         std::string_view where);

// For errors that are not the run time's (a standard library exception):
// the general sentence, the exception's text to the log.
QString ClerkError(const std::exception& e, std::string_view where = {});
// The error being handled (inside a catch block), whatever its type.
QString ClerkError(const std::exception_ptr& error, std::string_view where = {});

// ---- A print whose printer cannot be had
// The reason a message gives after "Não foi possível imprimir …" when the
// printer chosen can no longer be printed on: which it is (the printer no
// longer exists; the print service is not running), that nothing was
// printed, and what the clerk can do.
QString ClerkPrinterGone(const QString& printer);
QString ClerkPrintServiceDown();

}  // namespace core
