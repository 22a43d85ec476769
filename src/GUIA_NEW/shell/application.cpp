#include "shell/application.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "com/object.h"
#include "shell/Module1.h"
#include "shell/dialogs.h"

namespace shell {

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

// Runs before QApplication's constructor: watches its messages.
int& WatchStartup(int& argc) {
    previousHandler() = qInstallMessageHandler(StartupMessage);
    return argc;
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(WatchStartup(argc), argv) {
    qInstallMessageHandler(previousHandler());
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportUntrappedError(std::current_exception());
        return false;
    }
}

QString UntrappedErrorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const com::Error& e) {
        return QStringLiteral("Erro %1: %2").arg(e.number()).arg(QString::fromStdString(e.description()));
    } catch (const std::exception& e) {
        return QStringLiteral("Erro: %1").arg(QString::fromUtf8(e.what()));
    } catch (...) {
        return QStringLiteral("Erro desconhecido.");
    }
}

void ReportUntrappedError(const std::exception_ptr& error) {
    const QString text = UntrappedErrorText(error);
    Module1::WriteLog(text.toStdString());
    try {
        dialogs::MsgBox(text, dialogs::vbCritical | dialogs::vbOKOnly);
    } catch (...) {
        // Nothing more can be done about it.
    }
}

}  // namespace shell
