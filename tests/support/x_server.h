// An X server of a test's own (Xvfb), for what only a real X display shows:
// Xvfb picks a free display itself and writes its number once it takes
// clients. Header only, for the window tests that start a probe on it.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <string>

namespace testsupport {

class XServer {
public:
    // Generous: Xvfb starts slowly on a busy machine under the sanitizers.
    static constexpr int kStartMs = 120000;

    // Whether Xvfb is there (Debian's xvfb, which scripts/install-deps installs).
    static bool Available() { return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }

    XServer() {
        server_.setProgram(QStandardPaths::findExecutable(QStringLiteral("Xvfb")));
        server_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                              QStringLiteral("1280x1024x24")});
        server_.start();
        QByteArray number;
        while (!number.contains('\n') && server_.waitForReadyRead(kStartMs)) number += server_.readAllStandardOutput();
        bool ok = false;
        const int display = number.trimmed().toInt(&ok);
        if (ok) display_ = QStringLiteral(":%1").arg(display);
        else error_ = QStringLiteral("Xvfb gave no display: ") + QString::fromLocal8Bit(server_.readAllStandardError());
    }
    ~XServer() {
        if (server_.state() == QProcess::NotRunning) return;
        server_.terminate();
        if (!server_.waitForFinished(kStartMs)) server_.kill();
        server_.waitForFinished(kStartMs);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    QString Display() const { return display_; }
    std::string Error() const { return error_.toStdString(); }

private:
    QProcess server_;
    QString display_;
    QString error_;
};

}  // namespace testsupport
