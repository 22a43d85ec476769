// An X server of a test's own (Xvfb), for what only a real X display shows:
// Xvfb picks a free display itself and writes its number once it takes
// clients. Header only, for the window tests that start a probe on it: the
// probe's environment on this display, and the probe run to its end.
#pragma once

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>

namespace testsupport {

class XServer {
public:
    // Generous: Xvfb starts slowly on a busy machine under the sanitizers.
    static constexpr int kStartMs = 120000;
    // Generous: a probe (GTK's above all) starts slowly on a busy machine
    // under the sanitizers.
    static constexpr int kProbeMs = 600000;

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

    // The system's environment for a probe on this display, X11 only (no
    // Wayland), with the home and runtime folders given (the runtime folder
    // made private, as the desktop's libraries require).
    QProcessEnvironment ProbeEnvironment(const std::filesystem::path& home,
                                         const std::filesystem::path& runtime) const {
        ::chmod(runtime.c_str(), 0700);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // The developer's desktop choices are not the probe's.
        for (const char* name : {"QT_QPA_PLATFORMTHEME", "QT_IM_MODULE", "XDG_CONFIG_HOME"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("HOME"), QString::fromStdString(home.string()));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.string()));
        // Under the leak checker: the desktop's libraries Qt loads on X11
        // (D-Bus), and those a platform theme brings (GTK), keep blocks until
        // the process ends, which the checker would report; the code a probe
        // runs is the program's, whose leaks the other tests look for.
        const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   asan + (asan.isEmpty() ? "" : ":") + QStringLiteral("detect_leaks=0"));
        return env;
    }

    // Runs the probe `program` (of the build's programs) with `arguments` in
    // `env` to its end: a success when it ended by itself with status 0;
    // what it wrote (output and errors) is told when it did not.
    static ::testing::AssertionResult RunProbe(const QString& program, const QStringList& arguments,
                                               const QProcessEnvironment& env) {
        QProcess probe;
        probe.setProcessEnvironment(env);
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(program, arguments);
        if (!probe.waitForFinished(kProbeMs))
            return ::testing::AssertionFailure() << "the probe did not end: " << probe.readAll().toStdString();
        const std::string said = probe.readAll().toStdString();
        if (probe.exitStatus() != QProcess::NormalExit)
            return ::testing::AssertionFailure() << "the probe crashed: " << said;
        if (probe.exitCode() != 0)
            return ::testing::AssertionFailure() << "the probe ended with status " << probe.exitCode() << ": " << said;
        return ::testing::AssertionSuccess();
    }

private:
    QProcess server_;
    QString display_;
    QString error_;
};

}  // namespace testsupport
