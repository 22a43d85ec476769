// What the clerk reads when the database or the platform fails: Portuguese
// sentences, with the technical text in the program's log.
#include <sqlite3.h>

#include <QString>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ado/ado.h"
#include "com/object.h"
#include "../program_fixture.h"
#include "core/clerk_errors.h"
#include "core/file_targets.h"

namespace {

using core::ErrorKind;

// The provider source passed with most cases.
constexpr const char* kProvider = "Quillaros SQLite Provider";
// Stored as signed 32-bit values, so a sentence that quotes the number shows it negative: kFail
// reads -2147467259 and kCommand -2147217900, as the expected texts below show.
const int32_t kFail = static_cast<int32_t>(0x80004005);
const int32_t kIntegrity = static_cast<int32_t>(0x80040E2F);
const int32_t kCommand = static_cast<int32_t>(0x80040E14);

// None of the platform's English may reach the clerk.
void ExpectPortuguese(const QString& text, const std::string& why) {
    // Plain substring checks, so any text containing one of these words, even inside a longer
    // word, counts as the platform's English reaching the clerk.
    for (const char* english : {"database", "locked", "Operation", "object", "BOF", "EOF", "duplicate", "Error",
                                "record", "file", "unable"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(english))) << why << ": " << text.toStdString();
}

class ClerkErrorsTest : public ProgramTest {
protected:
    // The program's log, which is written to the test folder.
    std::string log() const { return testsupport::ReadFile(dir_.path() / "Quillaros.log"); }
};

}  // namespace

// KindOf classifies from the number, description and source alone, and ClerkErrorText must contain
// the given fragment. A table lock counts as a plain Database error, not Busy. A missing file, an
// unrecognized format and a bad password all count as CannotOpen. Errors with no kind of their own
// quote their number, as in "(erro 3704)".
TEST(ClerkErrors, EachErrorGetsItsSentence) {
    struct Case {
        int32_t number;
        const char* description;
        const char* source;
        ErrorKind kind;
        const char* says;  // part of the clerk's sentence
    };
    const std::vector<Case> cases = {
        {kFail, "database is locked", kProvider, ErrorKind::Busy, "usada por outro programa"},
        // This program's own table lock: no other program to wait for.
        {kFail, "database table is locked", kProvider, ErrorKind::Database, "(erro -2147467259)"},
        {3021,
         "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current "
         "record.",
         "ADODB.Recordset", ErrorKind::NoRecord, "já não existe"},
        {kIntegrity,
         "The changes you requested to the table were not successful because they would create duplicate values in "
         "the index, primary key, or relationship.",
         kProvider, ErrorKind::Duplicate, "Já existe"},
        {kIntegrity, "UNIQUE constraint failed: Tbl_Clientes.Cod_Cliente", kProvider, ErrorKind::Duplicate,
         "mesmos dados"},
        {kFail, "database or disk is full", kProvider, ErrorKind::DiskFull, "disco está cheio"},
        {kFail, "attempt to write a readonly database", kProvider, ErrorKind::CannotWrite, "só pode ser lido"},
        {kFail, "disk I/O error", kProvider, ErrorKind::InputOutput, "ler ou gravar"},
        {kFail, "Could not find file '/dados/Tarvelas200_5_3_13.mdb'.", kProvider, ErrorKind::CannotOpen,
         "abrir a base de dados"},
        {kFail, "unable to open database file", kProvider, ErrorKind::CannotOpen, "abrir a base de dados"},
        {kFail, "Unrecognized database format '/dados/x.mdb'.", "Quillaros Jet Provider", ErrorKind::CannotOpen,
         "abrir"},
        {static_cast<int32_t>(0x80040E4D), "Not a valid password.", kProvider, ErrorKind::CannotOpen, "abrir"},
        {kFail, "database disk image is malformed", kProvider, ErrorKind::Damaged, "danificada"},
        {3704, "Operation is not allowed when the object is closed.", "ADODB.Recordset", ErrorKind::Database,
         "(erro 3704)"},
        {kCommand, "no such table: Tbl_X", kProvider, ErrorKind::Database, "(erro -2147217900)"},
        {3001, "The Filter is not valid: unknown column 'Pesos'.", "ADODB.Recordset", ErrorKind::Expression,
         "expressão que inseriu não está correcta"},
        {3001, "The Sort is not valid: a column name is missing.", "ADODB.Recordset", ErrorKind::Expression,
         "não está correcta"},
        {kCommand, "near \"desc\": syntax error", kProvider, ErrorKind::Expression, "não está correcta"},
        {3704, "Operation is not allowed when the object is closed.", "", ErrorKind::Database, "(erro 3704)"},
        // The run time's and the program's own errors keep their Portuguese text.
        {13, "Tipos incompatíveis", "", ErrorKind::Program, "Erro 13: Tipos incompatíveis"},
        {com::vbObjectError + 990, "Não existem registos na base de dados", "", ErrorKind::Program,
         "Não existem registos na base de dados"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::KindOf(c.number, c.description, c.source), c.kind) << c.description;
        const QString text = core::ClerkErrorText(c.number, c.description, c.source);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << c.description << " -> " << text.toStdString();
        // Program errors keep their own text, so only the sentences the program composes are
        // checked for English.
        if (c.kind != ErrorKind::Program) ExpectPortuguese(text, c.description);
    }
}

// A database error carries SQLite's result code, which alone decides a fault
// of the database file: the wording does not (a file name may read like
// one), and this program's own table lock is no other program's.
TEST(ClerkErrors, ADatabaseErrorIsToldByItsCode) {
    struct Case {
        int32_t number;
        const char* description;
        int32_t code;
        ErrorKind kind;
    };
    // The code alone decides the kind. The same readonly description maps to CannotWrite or
    // CannotWriteSharedMemory depending on the code, and a file name containing "busy" still maps
    // to CannotOpen.
    const std::vector<Case> cases = {
        {kFail, "database is locked", SQLITE_BUSY, ErrorKind::Busy},
        {kFail, "database is locked", SQLITE_BUSY_SNAPSHOT, ErrorKind::Busy},
        {kFail, "database table is locked", SQLITE_LOCKED, ErrorKind::Database},
        {kFail, "Could not find file '/dados/Guias is busy.mdb'.", SQLITE_CANTOPEN, ErrorKind::CannotOpen},
        {kFail, "unable to open database file: Too many open files", ado::kTooManyOpenFilesCode,
         ErrorKind::TooManyOpenFiles},
        {kFail, "attempt to write a readonly database", SQLITE_READONLY, ErrorKind::CannotWrite},
        {kFail, "attempt to write a readonly database", SQLITE_READONLY_CANTINIT, ErrorKind::CannotWriteSharedMemory},
        {kFail, "attempt to write a readonly database", SQLITE_READONLY_CANTLOCK, ErrorKind::CannotWriteSharedMemory},
        {kFail, "database or disk is full", SQLITE_FULL, ErrorKind::DiskFull},
        {kFail, "database disk image is malformed", SQLITE_CORRUPT, ErrorKind::Damaged},
        {kFail, "Unrecognized database format '/dados/Guias.mdb'.", SQLITE_NOTADB, ErrorKind::Damaged},
        {kFail, "disk I/O error", SQLITE_IOERR_WRITE, ErrorKind::InputOutput},
        {kFail,
         "The database '/dados/Tarvelas200_5_3_13.mdb' is a database of an earlier version of the program (a Jet "
         "file), which only the import reads; it was not opened and nothing was written to it.",
         ado::kEarlierVersionCode, ErrorKind::EarlierVersion},
        {kFail,
         "The database '/dados/Tarvelas200_5_3_13.mdb' is an SQLite database of another program (it lacks the table "
         "_oq_security that every database of this program holds); nothing was written to it.",
         ado::kOtherProgramCode, ErrorKind::OtherProgram},
        {kFail, "The database '/dados/Tarvelas200_5_3_13.mdb' is an empty file (0 bytes); nothing was written to it.",
         ado::kEmptyFileCode, ErrorKind::EmptyFile},
        {kFail, "The database '/dados/Tarvelas200_5_3_13.mdb' is a folder, not a file.", ado::kFolderCode,
         ErrorKind::Folder},
        {kIntegrity, "UNIQUE constraint failed: t.id", SQLITE_CONSTRAINT_UNIQUE, ErrorKind::Duplicate},
        {kCommand, "near \"desc\": syntax error", SQLITE_ERROR, ErrorKind::Expression},
        {kCommand, "no such table: Tbl_X", SQLITE_ERROR, ErrorKind::Database},
    };
    for (const Case& c : cases) {
        // The code is the fourth constructor argument, and KindOf(e) reads it.
        const com::Error e(c.number, c.description, kProvider, c.code);
        EXPECT_EQ(core::KindOf(e), c.kind) << c.description;
        const QString text = core::ClerkReasonText(e);
        ExpectPortuguese(text, c.description);
        const ado::Cause cause = ado::CauseOf(e);
        // When CauseOf finds a cause for the error, the clerk's reason must be exactly CauseText
        // for that cause against the live database.
        if (cause != ado::Cause::None) {
            EXPECT_EQ(text, QString::fromUtf8(ado::CauseText(cause, core::LiveDatabase()))) << c.description;
        }
    }
}

// The errors the platform really raises, shown to the clerk in Portuguese and
// kept whole in the program's log.
TEST_F(ClerkErrorsTest, RealDatabaseErrorsAreToldInPortugueseAndLogged) {
    // Opens the test database and creates table t with a single row, so that each case below
    // raises a real error from the platform.
    makeDatabase();
    auto cn = ado::Connection::New();
    cn->Open("Data Source=" + dbPath() + ";Jet OLEDB:Database Password=QRW7315;");
    cn->Execute("CREATE TABLE t (id INTEGER PRIMARY KEY)");
    cn->Execute("INSERT INTO t (id) VALUES (1)");

    struct Case {
        const char* what;
        std::function<void()> fails;
        ErrorKind kind;
    };
    const std::vector<Case> cases = {
        {"a duplicate key", [&] { cn->Execute("INSERT INTO t (id) VALUES (1)"); }, ErrorKind::Duplicate},
        {"past the last record",
         [&] {
             // No row has id 2, so reading Value(0) raises the no-current-record error.
             cn->Query("SELECT id FROM t WHERE id = 2")->Value(0);
         },
         ErrorKind::NoRecord},
        {"a closed recordset",
         [&] {
             // The recordset was never opened, so moving in it fails.
             ado::Recordset::New()->MoveNext();
         },
         ErrorKind::Database},
        {"a missing database",
         [&] {
             // The file does not exist, so the open fails as CannotOpen.
             ado::Connection::New()->Open("Data Source=" + dir_.file("nao_existe.mdb"));
         },
         ErrorKind::CannotOpen},
    };
    for (const Case& c : cases) {
        try {
            c.fails();
            // Reached only when the call did not throw.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const com::Error& e) {
            EXPECT_EQ(core::KindOf(e.number(), e.description(), e.source()), c.kind) << c.what;
            // ClerkError returns the Portuguese sentence and logs "<context>: Erro <number>:
            // <description>", which is then looked for in the log.
            const QString text = core::ClerkError(e, "Teste");
            ExpectPortuguese(text, c.what);
            EXPECT_NE(log().find("Teste: Erro " + std::to_string(e.number()) + ": " + e.description()),
                      std::string::npos)
                << c.what;
        }
    }
}

// Messages with words of their own ("Erro:75 ...", the backup's
// "Mensagem de sistema: <number>  ...") go on with the program's own
// description as it stands, or with the sentence.
TEST_F(ClerkErrorsTest, ReasonsAfterTheMessagesOwnWords) {
    // ClerkReason keeps a description the program wrote itself, such as error 75's Portuguese
    // text, and gives the platform's English its sentence. Both are logged under the context.
    struct Case {
        int32_t number;
        const char* description;
        const char* says;
    };
    const std::vector<Case> descriptions = {
        {75, "Erro de acesso ao caminho/ficheiro", "Erro de acesso ao caminho/ficheiro"},
        {kFail, "database is locked", "usada por outro programa"},
        {kFail, "database or disk is full", "disco está cheio"},
    };
    for (const Case& c : descriptions) {
        const QString text = core::ClerkReason(c.number, c.description, {}, "Exportação");
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << c.description << " -> " << text.toStdString();
        EXPECT_NE(log().find("Exportação: Erro " + std::to_string(c.number) + ": " + c.description), std::string::npos);
    }
}

TEST_F(ClerkErrorsTest, AnyOtherFailureGetsTheGeneralSentence) {
    // An exception that is not a com::Error gets the general sentence, and its what() is logged as
    // "Copia: Erro: <what>".
    const QString text = core::ClerkError(std::runtime_error("filesystem error: cannot copy"), "Copia");
    EXPECT_TRUE(text.startsWith(QStringLiteral("Ocorreu um erro inesperado."))) << text.toStdString();
    EXPECT_NE(log().find("Copia: Erro: filesystem error: cannot copy"), std::string::npos);
}
