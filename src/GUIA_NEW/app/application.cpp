#include "app/application.h"

#include <QDialog>
#include <QPointer>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "core/clerk_errors.h"
#include "guideform/frmEscolheImpressora.h"
#include "guideform/guide_print.h"
#include "app/Module1_start.h"
#include "shell/alt_keys.h"
#include "shell/leave_before_buttons.h"
#include "shell/press_once.h"
#include "shell/qt_dialogs.h"
#include "shell/forms.h"
#include "app/qt_portuguese.h"

namespace app {

const char* const kNoDisplayText =
    "Quillaros: não foi possível abrir uma sessão gráfica (X11 ou Wayland). "
    "O programa precisa de uma: inicie-o dentro de uma sessão gráfica.";

namespace {

QtMessageHandler& previousHandler() {
    static QtMessageHandler h = nullptr;
    return h;
}

// While the application object is being made, a fatal message is Qt failing
// to reach the display (its text blames the installation and it aborts).
void StartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        previousHandler()(type, context, text);
        return;
    }
    std::fprintf(stderr, "%s\n", kNoDisplayText);
    std::fflush(stderr);
    std::_Exit(kNoDisplayStatus);
}

// Runs before QApplication's constructor: prepares Qt's dates, keeps the
// desktop's own dialogs out of the program and watches Qt's messages.
int& WatchStartup(int& argc) {
    PreparePortugueseDates();
    // Every dialog is Qt's own, whatever the desktop. A platform theme's
    // dialog runs inside this process with a file view of its own: GTK's
    // (Debian's qt6-gtk-platformtheme, on GNOME or with
    // QT_QPA_PLATFORMTHEME=gtk3) opens the files it lists to tell their
    // kinds, and its preview opens the file chosen. Closing a descriptor of
    // a file drops every lock the process holds on it: such a dialog on the
    // data folder would take away the open database's locks on its -shm. Qt
    // makes the desktop's dialog as soon as a QFileDialog is constructed, so
    // this is decided here, before any dialog; Qt's own dialogs tell files
    // by their names (shell/file_icons.h).
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    previousHandler() = qInstallMessageHandler(StartupMessage);
    return argc;
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(WatchStartup(argc), argv) {
    qInstallMessageHandler(previousHandler());
    InstallPortuguese(*this);
    InstallWindows();
    shell::KeepWindowsOnScreen(*this);
    shell::RefuseUnusedAltKeys(*this);
    shell::LeaveBoxBeforeButtons();
    // Installed last, it sees the keys first: a held key's repeats reach
    // no other watcher either.
    shell::PressOncePerKey(*this);
}

void InstallWindows() {
    core::dialogs::SetWindowBackend(shell::QtBackend());
    guideform::SetDialogoImpressora(guideform::DialogoImpressora);
    Module1::SetWindowHooks({shell::LoadedCount, Module1::Main});
}

namespace {
// The events after which Qt sizes a box again.
bool SizesABox(QEvent::Type type) {
    switch (type) {
        case QEvent::Show:
        case QEvent::LayoutRequest:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::WindowTitleChange: return true;
        default: return false;
    }
}
}  // namespace

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        if (shell::TakeShortcutOfABlockedWindow(receiver, event)) return true;
        QDialog* box = SizesABox(event->type()) ? shell::FittedBox(receiver) : nullptr;
        if (!box) return QApplication::notify(receiver, event);
        QPointer<QDialog> guard(box);
        const bool handled = QApplication::notify(receiver, event);
        if (guard) shell::FitBox(*guard);
        return handled;
    } catch (...) {
        ReportUntrappedError(std::current_exception());
        return false;
    }
}

void ReportUntrappedError(const std::exception_ptr& error) {
    const QString text = core::ClerkError(error);
    try {
        core::dialogs::MsgBox(text, core::dialogs::vbCritical | core::dialogs::vbOKOnly);
    } catch (...) {
        // Nothing more can be done about it.
    }
}

}  // namespace app
