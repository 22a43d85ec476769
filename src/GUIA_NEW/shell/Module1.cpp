#include "shell/Module1.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "com/hooks.h"
#include "com/settings.h"
#include "shell/MDICorre.h"
#include "shell/code_combo.h"
#include "shell/dialogs.h"
#include "shell/form_catalog.h"
#include "shell/single_instance.h"
#include "shell/wait_cursor.h"
#include "vb/convert.h"
#include "vb/ini.h"
#include "vb/log.h"
#include "vb/strings.h"
#include "core/qt_text.h"

namespace fs = std::filesystem;

namespace Module1 {

const char* const kPrevInstanceText = "Já tem uma Instancia da aplicação aberta.";

namespace {

std::unique_ptr<shell::SingleInstance>& instanceLock() {
    static std::unique_ptr<shell::SingleInstance> lock;
    return lock;
}

using core::Q;

}  // namespace

// ---------------------------------------------------------------- start-up

void InstallHostHooks() {
    com::hooks::SetMessageBox([](std::string_view text, int style, std::string_view title) {
        return dialogs::MsgBox(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), style,
                               QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    });
    com::hooks::SetMousePointer([](int pointer) { shell::SetMousePointer(pointer); });
}

QString InstanceLockPath() {
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) return QDir::temp().filePath(QStringLiteral("quillaros-%1.lock").arg(::getuid()));
    return QDir(dir).filePath(QStringLiteral("quillaros.lock"));
}

bool PrevInstance() {
    std::unique_ptr<shell::SingleInstance>& lock = instanceLock();
    if (!lock) lock = std::make_unique<shell::SingleInstance>(InstanceLockPath());
    return lock->PrevInstance();
}

void ReleaseInstance() { instanceLock().reset(); }

bool Main() {
    InstallHostHooks();
    RegisterForms();

    // The first reference loads the main window without showing it.
    MDICorre* main = MDICorre::Instance();
    main->tlbPrin()->Button(15)->setVisible(false);
    main->tlbPrin()->Button(16)->setVisible(false);

    if (PrevInstance()) {
        dialogs::MsgBox(QString::fromUtf8(kPrevInstanceText), dialogs::vbCritical | dialogs::vbOKOnly,
                        QString::fromUtf8(kExeName));
        return false;
    }

    main->tlbPrin()->Button(4)->setEnabled(false);
    main->tlbPrin()->Button(13)->setEnabled(false);
    main->show();

    // Without settings the program stays up; the user has been told.
    ReadIni();
    return true;
}

bool ReadIni() {
    try {
        const com::settings::Values ini = com::settings::Read();
        gConnString = com::settings::ConnectionString(ini);
        gDirBD = ini.dirBD;
        if (!gConnString.empty()) return true;
    } catch (...) {
        // Told below, as a missing file is.
    }
    dialogs::MsgBox(QString::fromUtf8(kIniErrorText), dialogs::vbCritical | dialogs::vbOKOnly,
                    QString::fromUtf8(kIniErrorTitle));
    return false;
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

namespace {

// A code equals the number zero when it is a number 0, or a text that reads
// as the number 0 ("0", "00", "0,0"); other texts never do.
bool IsZeroCode(const com::Variant& code) {
    const com::Variant& v = code.deref();
    switch (v.type()) {
        case com::VarType::Empty: return true;
        case com::VarType::Null: return false;
        case com::VarType::String: {
            std::optional<double> d = vb::ParseNumber(v.str());
            return d && *d == 0;
        }
        case com::VarType::Integer:
        case com::VarType::Long:
        case com::VarType::Single:
        case com::VarType::Double:
        case com::VarType::Currency:
        case com::VarType::Boolean: return vb::CDbl(v) == 0;
        default: return false;
    }
}

}  // namespace

void PreencheComboRs(const com::Ref<ado::Recordset>& rs, QComboBox* combo, int tipoAcesso) {
    if (!rs) com::Raise(com::err::ObjectNotSet);
    shell::CodeCombo* list = shell::CodeCombo::Attach(combo);
    while (!rs->Eof()) {
        const com::Variant code = rs->Value(0);
        const com::Variant designation = rs->Value(1);
        const QString labelled = designation.isNull()
                                     ? QString()
                                     : Q((code.isNull() ? std::string() : vb::CStr(code)) + ". " + vb::CStr(designation));
        if (IsZeroCode(code) && tipoAcesso < 2) {
            list->AddItem(QString());
            list->SetItemData(list->NewIndex(), vb::CLng(code));
        } else {
            list->AddItem(labelled);
        }
        rs->MoveNext();
    }
}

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

void WriteLog(std::string_view text) {
    try {
        vb::WriteLog(LogPath(), text);
    } catch (...) {
        // The log never breaks its caller.
    }
}

}  // namespace Module1
