#include "maintenance/maintenance_commands.h"

#include <sqlite3.h>

#include <QDir>

#include <memory>

#include "ado/ado.h"
#include "core/Module1_core.h"
#include "core/clerk_errors.h"
#include "core/dialogs.h"
#include "core/wait_cursor.h"
#include "vb/textfile.h"

namespace maintenance {

namespace {

int& faultSteps() {
    static int steps = 0;
    return steps;
}

using Db = std::shared_ptr<sqlite3>;

// Opens an existing database file; never creates one. The file is held as
// the data layer's handles hold theirs (ado::OpenSqliteHeld) while it is open.
// A failure keeps SQLite's text with the system's cause, and the cause.
Db OpenFile(const std::string& path, int flags, std::string* error, ado::Cause* cause = nullptr) {
    int rc = SQLITE_OK;
    Db db = ado::OpenSqliteHeld(path, flags, &rc);
    if (rc != SQLITE_OK) {
        const com::Error e = ado::SqliteError(db.get(), db ? sqlite3_extended_errcode(db.get()) : rc);
        if (error) *error = e.description();
        if (cause) *cause = ado::CauseOf(e);
        return nullptr;
    }
    sqlite3_busy_timeout(db.get(), 2000);
    return db;
}

bool Run(sqlite3* db, const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    if (error) *error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

// "ok" when the database's structure is sound (ado::IntegrityOk); `error`
// takes what the check found, or why it could not run.
bool IntegrityOk(sqlite3* db, std::string* error, const char* check = "PRAGMA integrity_check") {
    return ado::IntegrityOk(db, check, error).value_or(false);
}

void Tell(const char* text) { core::dialogs::MsgBox(QString::fromUtf8(text), core::dialogs::vbOKOnly); }

// What the error SQLite last gave on `db` says of the database file
// (ado::CauseOf): a file that cannot be written, in use, damaged, ...
ado::Cause CauseOf(sqlite3* db) { return ado::CauseOf(ado::SqliteError(db, sqlite3_extended_errcode(db))); }

// `text`, followed by the sentence of a fault of the database file when
// there is one.
QString WithCause(const QString& text, ado::Cause cause) {
    if (cause == ado::Cause::None) return text;
    return text + QStringLiteral("\r\n") + core::DatabaseCauseText(cause);
}

}  // namespace

bool JanelasFechadas() {
    const int count = Module1::LoadedWindows();
    if (count <= 1) return true;
    core::dialogs::MsgBox(QStringLiteral("Tem %1 janelas da aplicação abertas.\rPara executar esta operação deverá fechar "
                                   "todas as janelas da aplicação !!!")
                        .arg(count - 1),
                    core::dialogs::vbOKOnly);
    return false;
}

// ---------------------------------------------------------------- compaction

void SetCompactionFaultAfter(int steps) { faultSteps() = steps; }

bool Compact(const std::string& path, const std::string& password, std::string* error, ado::Cause* cause) {
    // The password is checked as every connection checks it.
    try {
        com::Ref<ado::Connection> check = ado::Connection::New();
        check->Open("Data Source=" + path + ";Jet OLEDB:Database Password=" + password + ";");
        check->Close();
    } catch (const com::Error& e) {
        if (error) *error = e.what();
        if (cause) *cause = ado::CauseOf(e);
        return false;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
    Db db = OpenFile(path, SQLITE_OPEN_READWRITE, error, cause);
    if (!db) return false;
    const auto failed = [&] {
        if (cause) *cause = CauseOf(db.get());
        return false;
    };
    if (!IntegrityOk(db.get(), error)) {
        // A check that ran and found faults found a damaged database.
        failed();
        if (cause && *cause == ado::Cause::None) *cause = ado::Cause::Damaged;
        return false;
    }
    int steps = 0;
    if (faultSteps() > 0) {
        sqlite3_progress_handler(
            db.get(), 1,
            [](void* p) -> int {
                int* n = static_cast<int*>(p);
                return ++*n >= faultSteps() ? 1 : 0;
            },
            &steps);
    }
    // One statement, one transaction: the file is rewritten whole or not at all.
    const bool compacted = Run(db.get(), "VACUUM", error);
    sqlite3_progress_handler(db.get(), 0, nullptr, nullptr);
    if (!compacted) return failed();
    // The compacted pages go from the write-ahead log into the file.
    Run(db.get(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr);
    return true;
}

void CompactaBaseDados() {
    bool done = false;
    ado::Cause cause = ado::Cause::None;
    {
        core::WaitCursor wait;
        const std::string password =
            ado::ConnectionStringValue(Module1::gConnString, "Jet OLEDB:Database Password");
        std::string error;
        done = !Module1::gConnString.empty() && Compact(LiveDatabase(), password, &error, &cause);
        if (!done) Module1::WriteLog("Compactação: " + error);
    }
    if (!done) {
        // A fault of the database file (one that cannot be written here, in
        // use, damaged) is told with its sentence.
        core::dialogs::MsgBox(WithCause(QString::fromUtf8(kCompactAbortedText), cause), core::dialogs::vbOKOnly);
        return;
    }
    Tell(kCompactDoneText);
    Module1::RunMainAgain();
}

// ---------------------------------------------------------------- backup

bool Backup(const std::string& source, const std::string& target, SystemError* error) {
    std::string message;
    // The run time's file error for the user; the engine's own text to the log.
    auto fail = [&](int32_t number) {
        if (!message.empty()) Module1::WriteLog("Cópia de segurança: " + message);
        if (error) *error = {number, com::ErrorText(number)};
        return false;
    };
    auto engineError = [](sqlite3* db, int rc) -> int32_t {
        if (rc == SQLITE_FULL) return 61;
        const int e = sqlite3_system_errno(db);
        return e ? vb::FileErrorNumber(e) : 57;
    };
    // What is no database of this program's by its kind (a folder, an empty
    // file, a database of an earlier version, a file that is no database)
    // is told by that cause, as every use of it is: no connection opens it,
    // and no copy is made of it.
    const auto refuse = [&](ado::Cause cause, const std::string& what) {
        message = source + ": " + what;
        fail(57);
        if (error) error->cause = cause;
        return false;
    };
    if (const ado::Cause kind = ado::CauseOfFileKind(source); kind != ado::Cause::None)
        return refuse(kind, "no database of this program's: " + ado::CauseText(kind));
    ado::Cause openCause = ado::Cause::None;
    Db src = OpenFile(source, SQLITE_OPEN_READONLY, &message, &openCause);
    if (!src) {
        fail(53);
        // A live database that could not be opened is told by its cause
        // (no descriptor left, no permission, ...) where the data layer knows it.
        if (error && openCause != ado::Cause::None) error->cause = openCause;
        return false;
    }
    // The live database is read before a target is made: one that cannot
    // be read here (its folder cannot take the files of its log, another
    // program holds it, it is damaged) is a fault of the database, told by
    // its cause, not by the target's file error; another program's database
    // is none of ours, and is not copied.
    const std::optional<bool> ours = ado::IsOwnDatabase(src.get());
    if (!ours) {
        message = sqlite3_errmsg(src.get());
        return refuse(CauseOf(src.get()), message);
    }
    if (!*ours) return refuse(ado::Cause::OtherProgram, "another program's database");
    // Nor is a damaged database copied: the copy would be no backup, and
    // could take the place of a sound one.
    if (!IntegrityOk(src.get(), &message, "PRAGMA quick_check")) {
        const ado::Cause cause = CauseOf(src.get());
        return refuse(cause == ado::Cause::None ? ado::Cause::Damaged : cause, "damaged: " + message);
    }
    try {
        // A temporary file beside the target, renamed into place when whole.
        core::ReplacingFile file(target, "copia", false);
        {
            Db out = OpenFile(file.path(), SQLITE_OPEN_READWRITE, &message);
            if (!out) return fail(57);
            sqlite3_backup* backup = sqlite3_backup_init(out.get(), "main", src.get(), "main");
            if (!backup) {
                message = sqlite3_errmsg(out.get());
                return fail(engineError(out.get(), SQLITE_ERROR));
            }
            int rc;
            do {
                rc = sqlite3_backup_step(backup, -1);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(50);
            } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            sqlite3_backup_finish(backup);
            if (rc != SQLITE_DONE) {
                message = sqlite3_errstr(rc);
                return fail(engineError(out.get(), rc));
            }
        }
        file.Commit(true);
        return true;
    } catch (const com::Error& e) {
        return fail(e.number());
    }
}

void DoBackupBD() {
    const QString proposed = QDir(Module1::DocumentsFolder()).filePath(QString::fromUtf8(Module1::kDbFileName));
    const std::optional<QString> chosen = core::dialogs::GetSaveFileName(QStringLiteral("Cópia de Segurança"), proposed,
                                                                   QStringLiteral("Access Files (*.mdb)|*.mdb"));
    if (!chosen || chosen->isEmpty()) return;
    const std::string target = chosen->toStdString();
    SystemError error;
    bool copied = false, sameFile = false;
    {
        core::WaitCursor wait;
        sameFile = core::ApplicationFile(target);
        if (!sameFile) copied = Backup(LiveDatabase(), target, &error);
    }
    if (sameFile) {
        core::dialogs::MsgBox(QString::fromUtf8(kBackupSameFileText), core::dialogs::vbCritical | core::dialogs::vbOKOnly);
        return;
    }
    if (!copied) {
        const QString lead = QStringLiteral("Erro durante a copia da base de dados!");
        core::dialogs::MsgBox(error.cause != ado::Cause::None
                                  ? QStringLiteral("%1\r%2").arg(
                                        lead, core::DatabaseCauseText(error.cause))
                                  : QStringLiteral("%1\rMensagem de sistema: %2  %3")
                                        .arg(lead)
                                        .arg(error.number)
                                        .arg(QString::fromStdString(error.description)),
                              core::dialogs::vbOKOnly);
        return;
    }
    Tell("Cópia de segurança concluida!");
    Tell("Deve sair da aplicação, a fim de restabelecer as conecções à base de dados!");
}

}  // namespace maintenance
