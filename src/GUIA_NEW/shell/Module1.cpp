/*
 * Starts the program and fills code combos from recordsets. Main installs the library hooks,
 * registers the forms and loads the main window, then asks the instance lock. When another
 * instance holds the lock, it shows a message and returns false without showing the window.
 * Otherwise it disables two toolbar buttons, shows the window and reads the settings file. The
 * lock is one object for the whole process: the first PrevInstance creates it, and only
 * ReleaseInstance drops it.
 */
#include "shell/Module1.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

#include <memory>

#include "com/hooks.h"
#include "core/dialogs.h"
#include "core/qt_text.h"
#include "core/wait_cursor.h"
#include "shell/MDICorre.h"
#include "shell/code_combo.h"
#include "shell/form_catalog.h"
#include "shell/single_instance.h"
#include "vb/convert.h"

namespace Module1 {

const char* const kPrevInstanceText = "Já tem uma Instancia da aplicação aberta.";

namespace {

// A function-local static, so the lock is created only when first asked for and outlives repeated
// runs of Main; ReleaseInstance resets it to empty.
std::unique_ptr<shell::SingleInstance>& instanceLock() {
    static std::unique_ptr<shell::SingleInstance> lock;
    return lock;
}

using core::Q;

}  // namespace

// ---------------------------------------------------------------- start-up

void InstallHostHooks() {
    // The texts arrive as string_view, which need not end in a null, so each is converted with its
    // explicit size.
    com::hooks::SetMessageBox([](std::string_view text, int style, std::string_view title) {
        return dialogs::MsgBox(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), style,
                               QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    });
    com::hooks::SetMousePointer([](int pointer) { shell::SetMousePointer(pointer); });
}

// Falls back in order: XDG_RUNTIME_DIR when it names an existing folder, then Qt's runtime
// location, then the temporary folder. In the temporary folder the user id is in the name (uid
// 1000 gives "quillaros-1000.lock") so that users who share that folder do not share one lock.
QString InstanceLockPath() {
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) return QDir::temp().filePath(QStringLiteral("quillaros-%1.lock").arg(::getuid()));
    return QDir(dir).filePath(QStringLiteral("quillaros.lock"));
}

bool PrevInstance() {
    std::unique_ptr<shell::SingleInstance>& lock = instanceLock();
    // Later calls ask the same object again, which keeps the answer of the first call.
    if (!lock) lock = std::make_unique<shell::SingleInstance>(InstanceLockPath());
    return lock->PrevInstance();
}

void ReleaseInstance() { instanceLock().reset(); }

bool Main() {
    InstallHostHooks();
    RegisterForms();

    // The first reference loads the main window without showing it.
    MDICorre* main = MDICorre::Instance();
    // These two buttons are hidden even when the instance check then refuses to run.
    main->tlbPrin()->Button(15)->setVisible(false);
    main->tlbPrin()->Button(16)->setVisible(false);

    // Checked after the window is loaded but before it is shown, so a refused start never shows
    // it.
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

// ---------------------------------------------------------------- shared procedures

namespace {

// A code equals the number zero when it is a number 0, or a text that reads
// as the number 0 ("0", "00", "0,0"); other texts never do.
bool IsZeroCode(const com::Variant& code) {
    // Follows a by-reference variant to the value it holds, so the type test sees the real type.
    const com::Variant& v = code.deref();
    switch (v.type()) {
        // Empty counts as zero; Null never does.
        case com::VarType::Empty: return true;
        case com::VarType::Null: return false;
        case com::VarType::String: {
            // A text that does not parse, such as "abc", gives nullopt and so is not zero.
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
    // A missing recordset raises before the combo is touched.
    if (!rs) com::Raise(com::err::ObjectNotSet);
    shell::CodeCombo* list = shell::CodeCombo::Attach(combo);
    while (!rs->Eof()) {
        const com::Variant code = rs->Value(0);
        const com::Variant designation = rs->Value(1);
        // The label is built for every record. For example, code 12 and designation "Lisboa" give
        // "12. Lisboa".
        const QString labelled = designation.isNull()
                                     ? QString()
                                     : Q((code.isNull() ? std::string() : vb::CStr(code)) + ". " + vb::CStr(designation));
        // With access type 0 or 1, a zero code adds an empty entry whose item data comes from CLng
        // of the code (for example "00" gives 0). With access type 2, the same code gets its
        // label.
        if (IsZeroCode(code) && tipoAcesso < 2) {
            list->AddItem(QString());
            list->SetItemData(list->NewIndex(), vb::CLng(code));
        } else {
            list->AddItem(labelled);
        }
        // The loop stops at Eof; the recordset is left there and is not closed.
        rs->MoveNext();
    }
}

}  // namespace Module1
