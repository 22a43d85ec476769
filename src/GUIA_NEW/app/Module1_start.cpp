#include "app/Module1_start.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

#include <memory>

#include "ado/ado.h"
#include "com/hooks.h"
#include "core/dialogs.h"
#include "core/qt_text.h"
#include "core/wait_cursor.h"
#include "app/MDICorre.h"
#include "shell/code_combo.h"
#include "app/form_catalog.h"
#include "app/single_instance.h"
#include "vb/convert.h"

namespace Module1 {

const char* const kPrevInstanceText = "Já tem uma Instancia da aplicação aberta.";

namespace {

std::unique_ptr<app::SingleInstance>& instanceLock() {
    static std::unique_ptr<app::SingleInstance> lock;
    return lock;
}

using core::Q;

}  // namespace

// ---------------------------------------------------------------- start-up

void InstallHostHooks() {
    com::hooks::SetMessageBox([](std::string_view text, int style, std::string_view title) {
        return core::dialogs::MsgBox(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), style,
                               QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    });
    com::hooks::SetMousePointer([](int pointer) { core::SetMousePointer(pointer); });
    // A setting the data layer could not make goes to the program's log.
    ado::SetLogSink([](const std::string& text) { WriteLog(text); });
}

QString InstanceLockPath() {
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) return QDir::temp().filePath(QStringLiteral("quillaros-%1.lock").arg(::getuid()));
    return QDir(dir).filePath(QStringLiteral("quillaros.lock"));
}

bool PrevInstance() {
    std::unique_ptr<app::SingleInstance>& lock = instanceLock();
    if (!lock) lock = std::make_unique<app::SingleInstance>(InstanceLockPath());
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
        core::dialogs::MsgBox(QString::fromUtf8(kPrevInstanceText), core::dialogs::vbCritical | core::dialogs::vbOKOnly,
                        QString::fromUtf8(kExeName));
        return false;
    }

    main->tlbPrin()->Button(4)->setEnabled(false);
    main->tlbPrin()->Button(13)->setEnabled(false);
    main->show();

    // Without settings the program stays up; the user has been told. What
    // is no database of ours where the settings name the live one (an
    // earlier version's, another program's, an empty file, a folder, a
    // damaged file) is told now, once: the program's lists and saves refuse
    // it too.
    if (ReadIni()) TellUnusableDatabase();
    return true;
}

}  // namespace Module1
