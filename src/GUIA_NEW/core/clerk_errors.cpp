#include "core/clerk_errors.h"

#include <initializer_list>
#include <optional>

#include <QStringList>

#include "ado/ado.h"
#include "com/object.h"
#include "core/Module1_core.h"
#include "core/file_targets.h"
#include "core/library_objects.h"
#include "core/qt_text.h"
#include "print/printers.h"

namespace core {

namespace {

bool HasAny(const std::string& text, std::initializer_list<const char*> parts) {
    for (const char* p : parts)
        if (text.find(p) != std::string::npos) return true;
    return false;
}

// The data-access objects and their providers name themselves as the source.
bool FromDataLayer(int32_t number, std::string_view source) {
    const std::string s = com::LowerAscii(source);
    if (s.rfind("adodb.", 0) == 0 || s.find("provider") != std::string::npos) return true;
    if (!s.empty()) return false;
    // Without a source: the data-access objects' own numbers and the
    // provider's (E_FAIL and the DB_E_ range).
    const auto u = static_cast<uint32_t>(number);
    return (number >= 3000 && number < 4000) || u == 0x80004005u || (u & 0xFFFFFF00u) == 0x80040E00u;
}

// The faults of the database file, each told by the data layer's sentence
// of its cause: the program and the library's import say them alike.
struct FileFault {
    ErrorKind kind;
    ado::Cause cause;
};
constexpr FileFault kFileFaults[] = {
    {ErrorKind::Busy, ado::Cause::InUse},          {ErrorKind::CannotWrite, ado::Cause::ReadOnly},
    {ErrorKind::DiskFull, ado::Cause::DiskFull},   {ErrorKind::Damaged, ado::Cause::Damaged},
    {ErrorKind::CannotOpen, ado::Cause::CannotOpen}, {ErrorKind::InputOutput, ado::Cause::InputOutput},
    {ErrorKind::CannotWriteFolder, ado::Cause::FolderReadOnly},
    {ErrorKind::CannotWriteSharedMemory, ado::Cause::SharedMemoryReadOnly},
    {ErrorKind::EarlierVersion, ado::Cause::EarlierVersion},
    {ErrorKind::TooManyOpenFiles, ado::Cause::TooManyOpenFiles},
    {ErrorKind::OtherProgram, ado::Cause::OtherProgram},
    {ErrorKind::EmptyFile, ado::Cause::EmptyFile},
    {ErrorKind::Folder, ado::Cause::Folder},
};

// The clerk's other sentences. Each says what happened and what to do.
constexpr const char* kNoRecord =
    "O registo já não existe na base de dados: foi removido entretanto.\r\n"
    "Feche a janela, abra-a de novo e repita a operação.";
constexpr const char* kDuplicate =
    "Já existe na base de dados um registo com os mesmos dados (o mesmo código ou número).\r\n"
    "Verifique os dados e tente de novo.";
constexpr const char* kExpression =
    "A expressão que inseriu não está correcta.\r\nVerifique os nomes das colunas e a escrita e tente de novo.";
constexpr const char* kDatabase =
    "Ocorreu um erro na base de dados (erro %1).\r\n"
    "A operação não foi concluída: tente de novo e, se o erro se repetir, contacte o apoio técnico.";
constexpr const char* kUnknown =
    "Ocorreu um erro inesperado.\r\n"
    "A operação não foi concluída: tente de novo e, se o erro se repetir, contacte o apoio técnico.";

using core::Q;

void Log(std::string_view where, const std::string& technical) {
    Module1::WriteLog(where.empty() ? technical : std::string(where) + ": " + technical);
}

std::string Technical(int32_t number, std::string_view description, std::string_view source,
                      int32_t sqliteCode = 0) {
    std::string t = "Erro " + std::to_string(number) + ": " + std::string(description);
    if (!source.empty()) t += " (" + std::string(source) + ")";
    // SQLite's extended code tells apart what its text does not (a full
    // disk's I/O error from another's, a busy snapshot from a lock).
    if (sqliteCode != 0) t += " [SQLite " + std::to_string(sqliteCode) + "]";
    return t;
}
std::string Technical(const com::Error& e) {
    return Technical(e.number(), e.description(), e.source(), e.nativeError());
}

// What the wording still tells once the fault is none of the file's: a
// record gone, a duplicate key, an expression refused; else whose error it is.
ErrorKind StatementKind(int32_t number, const std::string& lower, std::string_view source) {
    if (number == 3021 || HasAny(lower, {"either bof or eof is true", "current record has been deleted"}))
        return ErrorKind::NoRecord;
    if (HasAny(lower, {"duplicate values", "unique constraint failed", "primary key constraint failed"}))
        return ErrorKind::Duplicate;
    if (HasAny(lower, {"filter is not valid", "sort is not valid", "no such column", "syntax error"}))
        return ErrorKind::Expression;
    if (FromDataLayer(number, source)) return ErrorKind::Database;
    return ErrorKind::Program;
}

QString Sentence(ErrorKind kind, int32_t number, std::string_view description) {
    for (const FileFault& f : kFileFaults)
        if (f.kind == kind) return DatabaseCauseText(f.cause);
    switch (kind) {
        case ErrorKind::NoRecord: return QString::fromUtf8(kNoRecord);
        case ErrorKind::Duplicate: return QString::fromUtf8(kDuplicate);
        case ErrorKind::Expression: return QString::fromUtf8(kExpression);
        case ErrorKind::Database: return QString::fromUtf8(kDatabase).arg(number);
        default: break;
    }
    return QStringLiteral("Erro %1: %2").arg(number).arg(Q(description));
}

// The reason after a message's own words: the run time's or the program's
// own description as it stands, else the sentence.
QString Reason(ErrorKind kind, int32_t number, std::string_view description) {
    if (kind == ErrorKind::Program) return Q(description);
    return Sentence(kind, number, description);
}

}  // namespace

QString DatabaseCauseText(ado::Cause cause) {
    const std::string live = LiveDatabase();
    std::optional<ado::FileVersions> versions;
    if (cause == ado::Cause::EarlierVersion && !live.empty()) {
        try {
            std::string file = live;
            const QStringList named =
                Q(New<_cls_Importacao>(Orvane_Quillar::CLSID_cls_Importacao)->VersoesDoFicheiro(file))
                    .split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (!named.isEmpty()) versions = ado::FileVersions{named.front().toStdString(), named.back().toStdString()};
        } catch (const std::exception& e) {
            // Without the library the sentence names each version's file.
            Log("Versão da base de dados", std::string("Erro: ") + e.what());
        }
    }
    return QString::fromUtf8(ado::CauseText(cause, live, versions));
}

// An error without SQLite's code (the Jet reader's, a number and text passed
// on, an exception's text) is known only by its wording.
ErrorKind KindOf(int32_t number, std::string_view description, std::string_view source) {
    const std::string d = com::LowerAscii(description);
    // SQLite's own text for SQLITE_BUSY; its table lock ("database table is
    // locked") is this program's own, no other program's.
    if (d.find("database is locked") != std::string::npos) return ErrorKind::Busy;
    const ErrorKind statement = StatementKind(number, d, source);
    if (statement == ErrorKind::NoRecord || statement == ErrorKind::Duplicate) return statement;
    if (HasAny(d, {"database or disk is full", "disk is full", "no space left"})) return ErrorKind::DiskFull;
    if (HasAny(d, {"malformed", "damaged", "corrupt"})) return ErrorKind::Damaged;
    if (HasAny(d, {"unable to open database", "could not find file", "cannot open the file", "could not open the",
                   "unrecognized database format", "file is not a database", "not a valid password",
                   "does not name the database file", "no database file name"}))
        return ErrorKind::CannotOpen;
    if (HasAny(d, {"readonly database", "read-only", "permission denied", "could not create the database"}))
        return ErrorKind::CannotWrite;
    if (d.find("disk i/o error") != std::string::npos) return ErrorKind::InputOutput;
    return statement;
}

// A database error carries SQLite's result code: a fault of the file is
// decided by it alone (ado::CauseOf), never by the wording, which can hold
// a file name.
ErrorKind KindOf(const com::Error& e) {
    if (e.nativeError() == 0) return KindOf(e.number(), e.description(), e.source());
    const ado::Cause cause = ado::CauseOf(e);
    for (const FileFault& f : kFileFaults)
        if (f.cause == cause) return f.kind;
    return StatementKind(e.number(), com::LowerAscii(e.description()), e.source());
}

QString ClerkErrorText(int32_t number, std::string_view description, std::string_view source) {
    return Sentence(KindOf(number, description, source), number, description);
}

QString ClerkError(int32_t number, std::string_view description, std::string_view source, std::string_view where) {
    Log(where, Technical(number, description, source));
    return ClerkErrorText(number, description, source);
}

QString ClerkError(const com::Error& e, std::string_view where) {
    Log(where, Technical(e));
    return Sentence(KindOf(e), e.number(), e.description());
}

QString ClerkReason(int32_t number, std::string_view description, std::string_view source, std::string_view where) {
    Log(where, Technical(number, description, source));
    return Reason(KindOf(number, description, source), number, description);
}

QString ClerkReason(const com::Error& e, std::string_view where) {
    Log(where, Technical(e));
    return ClerkReasonText(e);
}

QString ClerkReasonText(const com::Error& e) { return Reason(KindOf(e), e.number(), e.description()); }

QString ClerkReason(const std::exception_ptr& error, std::string_view where) {
    try {
        std::rethrow_exception(error);
    } catch (const com::Error& e) {
        return ClerkReason(e, where);
    } catch (...) {
        return ClerkError(error, where);
    }
}

QString ClerkListNotRead(std::string_view notRead, std::string_view records, const std::exception_ptr& error,
                         std::string_view where) {
    return QStringLiteral("%1 A lista fica vazia, mas isso não quer dizer que não existam %2.\r\n%3")
        .arg(Q(notRead), Q(records), ClerkReason(error, where));
}

QString ClerkError(const std::exception& e, std::string_view where) {
    if (const auto* run = dynamic_cast<const com::Error*>(&e)) return ClerkError(*run, where);
    Log(where, std::string("Erro: ") + e.what());
    // A database error that reached us in another form still says so.
    const ErrorKind kind = KindOf(0, e.what());
    if (kind != ErrorKind::Program) return ClerkErrorText(0, e.what());
    return QString::fromUtf8(kUnknown);
}

QString ClerkError(const std::exception_ptr& error, std::string_view where) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return ClerkError(e, where);
    } catch (...) {
        Log(where, "Erro desconhecido.");
        return QString::fromUtf8(kUnknown);
    }
}

// ---- A print whose printer cannot be had

QString ClerkPrinterGone(const QString& printer) {
    return QStringLiteral("A impressora \"%1\" já não existe: nada foi impresso.\r\n"
                          "Escolha outra impressora e imprima de novo.")
        .arg(printer);
}

QString ClerkPrintServiceDown() {
    return QStringLiteral("O serviço de impressão (CUPS) não está a funcionar: nada foi impresso.\r\n"
                          "Peça ao apoio técnico que o ponha a funcionar, ou imprima na impressora \"%1\".\r\n%2")
        .arg(Q(print::kPdfPrinterName), Q(print::PdfFolderNote()));
}

}  // namespace core
