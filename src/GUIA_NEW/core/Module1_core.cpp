#include "core/Module1_core.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrl>

#include <filesystem>
#include <utility>

#include "com/settings.h"
#include "core/clerk_errors.h"
#include "core/dialogs.h"
#include "core/file_targets.h"
#include "core/qt_text.h"
#include "core/wait_cursor.h"
#include "vb/convert.h"
#include "vb/ini.h"
#include "vb/log.h"
#include "vb/strings.h"

namespace fs = std::filesystem;

namespace Module1 {

namespace {

using core::Q;

WindowHooks& windowHooks() {
    static WindowHooks hooks;
    return hooks;
}

}  // namespace

// ---------------------------------------------------------------- settings

bool ReadIni() {
    try {
        const com::settings::Values ini = com::settings::Read();
        gConnString = com::settings::ConnectionString(ini);
        gDirBD = ini.dirBD;
        if (!gConnString.empty()) return true;
    } catch (...) {
        // Told below, as a missing file is.
    }
    core::dialogs::MsgBox(QString::fromUtf8(kIniErrorText), core::dialogs::vbCritical | core::dialogs::vbOKOnly,
                    QString::fromUtf8(kIniErrorTitle));
    return false;
}

bool TellUnusableDatabase() {
    const std::string live = core::LiveDatabase();
    if (live.empty()) return false;
    // The look reads the whole file (under a second for a database of some
    // hundred megabytes on a local disk): the clerk sees the wait.
    ado::Cause cause = ado::Cause::None;
    {
        core::WaitCursor wait;
        cause = ado::CauseOfDatabaseFile(live);
    }
    if (cause == ado::Cause::None) return false;
    core::dialogs::MsgBox(core::DatabaseCauseText(cause), core::dialogs::vbExclamation | core::dialogs::vbOKOnly,
                          QString::fromUtf8(kIniErrorTitle));
    return true;
}

QString NetAddress() {
    const std::string value = vb::GetPrivateProfileString(com::settings::kSection, "NetURL", kDefaultNetAddress,
                                                          com::settings::IniPath(), kIniBuffer);
    const QUrl url(Q(value), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QString::fromUtf8(kDefaultNetAddress);
    return url.toString();
}

std::string PathInDirBD(const std::string& name) {
    if (gDirBD.empty()) return name;
    std::string folder = gDirBD;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder == "/") return folder + name;
    return folder + "/" + name;
}

QString DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || !QDir(documents).exists()) return QDir::homePath();
    return documents;
}

QString ProgramVersion() {
    return QStringLiteral("%1.%2.%3").arg(QUILLAROS_VERSION_MAJOR).arg(QUILLAROS_VERSION_MINOR).arg(QUILLAROS_VERSION_REVISION);
}

// ---------------------------------------------------------------- the windows

void SetWindowHooks(WindowHooks hooks) { windowHooks() = std::move(hooks); }

int LoadedWindows() { return windowHooks().loadedWindows ? windowHooks().loadedWindows() : 0; }

bool RunMainAgain() { return windowHooks().main ? windowHooks().main() : false; }

// ---------------------------------------------------------------- connection

void OpenConnection(com::Ref<ado::Connection>& slot) {
    slot = ado::Connection::New();
    slot->Open(gConnString);
}

void CloseConnection(com::Ref<ado::Connection>& slot) {
    if (!slot) return;
    com::Ref<ado::Connection> conn = slot;
    slot.reset();
    if (conn->State() == ado::adStateOpen) conn->Close();
}

void WriteTransaction(const std::function<void(ado::Connection&)>& work) {
    com::Ref<ado::Connection> conn;
    OpenConnection(conn);
    try {
        conn->BeginTrans();
        // SQLite begins a transaction as a reader, and a reader that has read
        // cannot become the writer once another program has written since:
        // a statement that writes (here one that changes no row) as the
        // first of the transaction makes it the writer from the start, or
        // waits, within the connection's busy time-out, until the other
        // program's write ends. What the work reads then stays true until
        // it commits.
        conn->Execute("UPDATE Tbl_Cab SET N_Req = N_Req WHERE 0");
        work(*conn);
        conn->CommitTrans();
    } catch (...) {
        try {
            if (conn->State() == ado::adStateOpen) conn->RollbackTrans();
        } catch (const com::Error&) {
            // Nothing was begun, or it has already ended: the first error
            // is the one that matters.
        }
        CloseConnection(conn);
        throw;
    }
    CloseConnection(conn);
}

std::optional<std::vector<QString>> FirstRowTexts(const std::string& sql, const com::Variant& key) {
    com::Ref<ado::Connection> conn;
    OpenConnection(conn);
    std::optional<std::vector<QString>> row;
    try {
        com::Ref<ado::Recordset> rs = conn->Query(sql, {key});
        if (!rs->Eof()) {
            row.emplace();
            for (int i = 0; i < rs->FieldCount(); ++i) {
                const com::Variant v = rs->Value(i);
                row->push_back(v.isNull() ? QString() : QString::fromStdString(vb::CStr(v)));
            }
        }
    } catch (...) {
        CloseConnection(conn);
        throw;
    }
    CloseConnection(conn);
    return row;
}

// ---------------------------------------------------------------- shared procedures

int KeyNumeric(int& keyAscii) {
    if (keyAscii != 8 && (keyAscii < 47 || keyAscii > 58)) keyAscii = 0;
    return keyAscii;
}

int KeyDecimal(int& keyAscii) {
    if (keyAscii != 44) KeyNumeric(keyAscii);
    return keyAscii;
}

std::string RemoveVirgula(const std::string& text) {
    const int64_t p = vb::InStr(text, ",");
    if (p == 0) return text;
    return vb::Left(text, p - 1) + vb::Mid(text, p + 1);
}

bool DigitsOnly(const std::string& text) {
    if (text.empty()) return false;
    for (char ch : text)
        if (!vb::IsDigit(ch)) return false;
    return true;
}

std::string FormataCentimos(const std::string& cents) {
    std::optional<double> n = vb::ParseNumber(cents);
    if (!n || *n != vb::RoundHalfEven(*n)) return cents;
    if (*n == 0) return "0,00";
    // Amounts under one euro keep a zero before the comma ("50" is "0,50"),
    // as the report shows them.
    std::string digits = cents;
    while (vb::Len(digits) < 3) digits = "0" + digits;
    const int64_t len = vb::Len(digits);
    return vb::Left(digits, len - 2) + "," + vb::Right(digits, 2);
}

int32_t MmToTwips(const com::Variant& mm) {
    try {
        return vb::CLng(com::Variant(vb::CDbl(mm) * 567 / 10));
    } catch (...) {
        return 0;
    }
}

double TwipsToMm(const com::Variant& twips) {
    try {
        return vb::CDbl(twips) * 10 / 567;
    } catch (...) {
        return 0;
    }
}

int FileStatus(const std::string& path) {
    const int64_t size = FileSize(path);
    return size < 0 ? -1 : size > 0 ? 1 : 0;
}

std::string LogPath() {
    const fs::path ini(com::settings::IniPath());
    return (ini.parent_path() / (std::string(kExeName) + ".log")).string();
}

std::string ChoicesPath() { return (fs::path(com::settings::DataFolder()) / "Quillaros.ini").string(); }

void WriteLog(std::string_view text) {
    try {
        vb::WriteLog(LogPath(), text);
    } catch (...) {
        // The log never breaks its caller.
    }
}

}  // namespace Module1
