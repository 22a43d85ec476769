#include "shell/application.h"

#include <exception>

#include "com/object.h"
#include "shell/Module1.h"
#include "shell/dialogs.h"

namespace shell {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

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
