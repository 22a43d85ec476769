/*
 * Finds the desktop's opener on the PATH and starts it on one address as a child process owned by
 * the application object, so the windows go on while it runs. StartOpener waits only for the
 * start. The finished signal later logs a failed end and runs the caller's callback, and the
 * application's aboutToQuit kills an opener that is still running.
 */
#include "core/desktop_opener.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <memory>
#include <string>
#include <utility>

#include "core/Module1_core.h"

namespace core {

QString DesktopOpener() { return QStandardPaths::findExecutable(QStringLiteral("xdg-open")); }

// For example, a normal end with status 3 counts as failed, while status 0 without a crash does
// not.
bool OpenerFailed(bool crashed, int status) { return crashed || status != 0; }

bool StartOpener(const QString& opener, const QUrl& url, std::function<void()> failed) {
    QCoreApplication* app = QCoreApplication::instance();
    auto* process = new QProcess(app);
    process->setProgram(opener);
    // The address goes to the opener fully encoded, as a single argument.
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    // A pipe would end with the program and take the browser with it at its
    // next line of output.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    const std::string what = opener.toStdString() + " " + url.toString().toStdString();
    process->start();
    if (!process->waitForStarted()) {
        Module1::WriteLog("Net: " + what + " could not be started: " + process->errorString().toStdString());
        // No signal is connected yet, so deleting the process here leaves no handler holding the
        // pointer.
        delete process;
        return false;
    }
    QObject::connect(process, &QProcess::finished, process,
                     [process, what, failed = std::move(failed)](int status, QProcess::ExitStatus how) {
                         // The process is deleted later, not at once, because it is still emitting
                         // this signal.
                         process->deleteLater();
                         const bool crashed = how == QProcess::CrashExit;
                         if (!OpenerFailed(crashed, status)) return;
                         Module1::WriteLog("Net: " + what +
                                           (crashed ? std::string(" was ended by a signal")
                                                    : " ended with status " + std::to_string(status)));
                         if (failed) failed();
                     });
    // Ended with the program, quietly and without telling the clerk.
    if (app) {
        QObject::connect(app, &QCoreApplication::aboutToQuit, process, [process] {
            // Disconnecting first keeps the kill's crash end from reaching the finished handler,
            // so nothing is logged or told at quit.
            process->disconnect();
            process->kill();
            process->waitForFinished();
        });
    }
    return true;
}

}  // namespace core
