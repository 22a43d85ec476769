#include "core/clerk_errors.h"

#include <initializer_list>

#include "ado/ado.h"
#include "com/object.h"
#include "core/Module1_core.h"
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

// The clerk's sentences. Each says what happened and what to do.
constexpr const char* kBusy = ado::kInUseText;
constexpr const char* kNoRecord =
    "O registo já não existe na base de dados: foi removido entretanto.\r\n"
    "Feche a janela, abra-a de novo e repita a operação.";
constexpr const char* kDuplicate =
    "Já existe na base de dados um registo com os mesmos dados (o mesmo código ou número).\r\n"
    "Verifique os dados e tente de novo.";
constexpr const char* kCannotOpen =
    "Não foi possível abrir a base de dados.\r\n"
    "Verifique se o ficheiro indicado nas definições do programa existe e se tem permissão para o usar.";
constexpr const char* kCannotWrite =
    "Não foi possível gravar na base de dados: o ficheiro só pode ser lido.\r\n"
    "Verifique as permissões do ficheiro e da sua pasta.";
constexpr const char* kDiskFull =
    "O disco está cheio: não foi possível gravar na base de dados.\r\nLiberte espaço no disco e tente de novo.";
constexpr const char* kDamaged =
    "A base de dados está danificada.\r\n"
    "Use \"Compactar e Reparar Base Dados\" do menu \"Ficheiro\" ou reponha uma cópia de segurança.";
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

std::string Technical(int32_t number, std::string_view description, std::string_view source) {
    std::string t = "Erro " + std::to_string(number) + ": " + std::string(description);
    if (!source.empty()) t += " (" + std::string(source) + ")";
    return t;
}

}  // namespace

ErrorKind KindOf(int32_t number, std::string_view description, std::string_view source) {
    const std::string d = com::LowerAscii(description);
    if (ado::IsInUse(d)) return ErrorKind::Busy;
    if (number == 3021 || HasAny(d, {"either bof or eof is true", "current record has been deleted"}))
        return ErrorKind::NoRecord;
    if (HasAny(d, {"duplicate values", "unique constraint failed", "primary key constraint failed"}))
        return ErrorKind::Duplicate;
    if (HasAny(d, {"database or disk is full", "disk is full", "no space left"})) return ErrorKind::DiskFull;
    if (HasAny(d, {"malformed", "damaged", "corrupt"})) return ErrorKind::Damaged;
    if (HasAny(d, {"unable to open database", "could not find file", "cannot open the file", "could not open the",
                   "unrecognized database format", "file is not a database", "not a valid password",
                   "does not name the database file", "no database file name"}))
        return ErrorKind::CannotOpen;
    if (HasAny(d, {"readonly database", "read-only", "permission denied", "disk i/o error",
                   "could not create the database"}))
        return ErrorKind::CannotWrite;
    if (HasAny(d, {"filter is not valid", "sort is not valid", "no such column", "syntax error"}))
        return ErrorKind::Expression;
    if (FromDataLayer(number, source)) return ErrorKind::Database;
    return ErrorKind::Program;
}

ErrorKind KindOf(const com::Error& e) { return KindOf(e.number(), e.description(), e.source()); }

QString ClerkErrorText(int32_t number, std::string_view description, std::string_view source) {
    switch (KindOf(number, description, source)) {
        case ErrorKind::Busy: return QString::fromUtf8(kBusy);
        case ErrorKind::NoRecord: return QString::fromUtf8(kNoRecord);
        case ErrorKind::Duplicate: return QString::fromUtf8(kDuplicate);
        case ErrorKind::CannotOpen: return QString::fromUtf8(kCannotOpen);
        case ErrorKind::CannotWrite: return QString::fromUtf8(kCannotWrite);
        case ErrorKind::DiskFull: return QString::fromUtf8(kDiskFull);
        case ErrorKind::Damaged: return QString::fromUtf8(kDamaged);
        case ErrorKind::Expression: return QString::fromUtf8(kExpression);
        case ErrorKind::Database: return QString::fromUtf8(kDatabase).arg(number);
        case ErrorKind::Program: break;
    }
    return QStringLiteral("Erro %1: %2").arg(number).arg(Q(description));
}


QString ClerkError(int32_t number, std::string_view description, std::string_view source, std::string_view where) {
    Log(where, Technical(number, description, source));
    return ClerkErrorText(number, description, source);
}

QString ClerkError(const com::Error& e, std::string_view where) {
    return ClerkError(e.number(), e.description(), e.source(), where);
}

QString ClerkReason(int32_t number, std::string_view description, std::string_view source, std::string_view where) {
    Log(where, Technical(number, description, source));
    if (KindOf(number, description, source) == ErrorKind::Program) return Q(description);
    return ClerkErrorText(number, description, source);
}

QString ClerkReason(const com::Error& e, std::string_view where) {
    return ClerkReason(e.number(), e.description(), e.source(), where);
}

QString ClerkReasonText(const com::Error& e) {
    if (KindOf(e.number(), e.description(), e.source()) == ErrorKind::Program) return Q(e.description());
    return ClerkErrorText(e.number(), e.description(), e.source());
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
                          "Peça ao apoio técnico que o ponha a funcionar, ou imprima na impressora \"%1\".")
        .arg(Q(print::kPdfPrinterName));
}

}  // namespace core
