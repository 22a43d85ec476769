// file_views_probe: the program's file views, on an X display under the
// platform theme its environment names (QT_QPA_PLATFORMTHEME), looking at a
// folder where a database is open in WAL mode, as a data folder is while a
// list is open. Run by program_tests (tests/GUIA_NEW/shell/
// desktop_file_views_test.cpp) under GTK's theme, which a GNOME desktop
// gives Qt; not run by ctest itself.
//
//     file_views_probe <folder> <theme's plugin file name>
//
// It makes the program's application object, checks that the theme's plugin
// is loaded, opens the database, and watches the folder (inotify) for any
// file opened while it shows, one after the other:
//   - the file dialog as "Browse" of the export and the backup open it,
//     through the message seam, proposing a new file in the folder, then
//     each of the database's files (the database under its own name and
//     under two more, hard links, one whose extension tells no single kind
//     and one without any; its -shm; its -wal): once it has listed the
//     folder, every file of the folder is chosen in it;
//   - the import window, its tree on the folder.
// After each it checks that the process still holds the locks SQLite keeps
// on the database and its shared memory while it has them open. What it
// finds goes to standard output.
//
// Status: 0 no file of the folder opened and the locks kept; 1 a view opened
// a file or a lock was lost; 2 it could not set up (no display, the theme
// not loaded, no database).
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/application.h"
#include "core/dialogs.h"
#include "maintenance/frmImportacao.h"
#include "opened_in_folder.h"
#include "process_locks.h"
#include "shell/forms.h"

namespace {

// How long a view may take to list the folder on a busy machine.
constexpr int kWaitMs = 120000;

void Say(const QString& text) {
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

bool ThemeLoaded(const QString& plugin) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && QString::fromLocal8Bit(maps.readAll()).contains(QLatin1Char('/') + plugin);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: file_views_probe <folder> <theme's plugin file name>\n");
        return 2;
    }
    app::Application application(argc, argv);
    const QString folder = QDir(QFile::decodeName(argv[1])).absolutePath();
    const QString plugin = QFile::decodeName(argv[2]);
    if (!ThemeLoaded(plugin)) {
        Say(QStringLiteral("the platform theme's plugin %1 is not loaded (platform %2)").arg(plugin, QGuiApplication::platformName()));
        return 2;
    }

    // The database as the program holds it while a list is open.
    const QString database = folder + QStringLiteral("/Tarvelas200_5_3_13.mdb");
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(database).constData(), &db) != SQLITE_OK ||
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; CREATE TABLE Tbl_Cliente (Id_Cliente INTEGER); "
                     "INSERT INTO Tbl_Cliente VALUES (1); SELECT COUNT(*) FROM Tbl_Cliente;",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        Say(QStringLiteral("the database could not be made: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
        return 2;
    }
    // A settings file, whose kind its name does not tell.
    QFile settings(folder + QStringLiteral("/Orvane_Quillar.Ini"));
    if (!settings.open(QIODevice::WriteOnly) || settings.write("[Quillaro]\r\nDirBD=x\r\n") < 0) return 2;
    settings.close();
    // The database under other names (hard links): one whose extension
    // several kinds share, one without any.
    for (const char* link : {"/Tarvelas.db", "/Tarvelas"}) {
        if (::link(QFile::encodeName(database).constData(), QFile::encodeName(folder + QLatin1String(link)).constData()) != 0) {
            Say(QStringLiteral("the database's other names could not be made"));
            return 2;
        }
    }

    // The locks SQLite keeps while the database is open; those it takes for
    // a moment come and go, and are not compared.
    const std::string databasePath = database.toStdString();
    const auto lost = [&] { return QString::fromStdString(testsupport::LastingLocksMissing(databasePath)); };
    if (!lost().isEmpty()) {
        Say(QStringLiteral("the open database does not hold its locks: %1").arg(lost()));
        return 2;
    }
    testsupport::OpenedInFolder opened(folder);
    if (!opened.Watching()) {
        Say(QStringLiteral("the folder cannot be watched"));
        return 2;
    }
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    // The view read something: no need to wait for more.
    const auto readSomething = [&] { return !opened.Names().isEmpty() || !lost().isEmpty(); };

    int status = 0;
    const auto verdict = [&](const QString& view) {
        const QStringList names = opened.Take();
        const QString missing = lost();
        if (!names.isEmpty()) Say(view + QStringLiteral(" opened ") + names.join(QStringLiteral(", ")));
        if (!missing.isEmpty()) Say(view + QStringLiteral(": the process no longer holds ") + missing);
        if (!names.isEmpty() || !missing.isEmpty()) status = 1;
    };

    // The file dialog of "Browse" and of the backup, shown by the message
    // seam, its name box holding a new file's name, then each of the
    // database's files; this runs in its event loop.
    const QStringList proposals{QStringLiteral("CorR.txt"), QStringLiteral("Tarvelas200_5_3_13.mdb"),
                                QStringLiteral("Tarvelas200_5_3_13.mdb-shm"), QStringLiteral("Tarvelas200_5_3_13.mdb-wal"),
                                QStringLiteral("Tarvelas.db"), QStringLiteral("Tarvelas")};
    for (const QString& proposal : proposals) {
        QString dialogNote;
        QTimer::singleShot(0, [&] {
            QFileDialog* dialog = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w)) dialog = d;
            if (!dialog) {
                Say(QStringLiteral("the file dialog: none made"));
                std::_Exit(2);
            }
            if (auto* model = dialog->findChild<QFileSystemModel*>()) {
                // Qt's own dialog, in detail, showing every file as a clerk's
                // "*" does, and the completer of the name box.
                dialog->setViewMode(QFileDialog::Detail);
                dialog->setNameFilter(QStringLiteral("*"));
                const bool listed = QTest::qWaitFor(
                    [&] { return model->rowCount(model->index(folder)) == files.size() || readSomething(); }, kWaitMs);
                if (!listed) dialogNote = QStringLiteral("it never listed the folder's files");
                if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                    name->selectAll();
                    QTest::keyClicks(name, QStringLiteral("Tarv"));
                }
            } else {
                // The desktop's own dialog: what it reads, it reads on its own.
                if (!QTest::qWaitFor(readSomething, kWaitMs)) Say(QStringLiteral("the desktop's dialog read nothing"));
                dialogNote = QStringLiteral("it is the desktop's own dialog, not Qt's");
            }
            // Each file chosen, as a clerk picks one to overwrite.
            for (const QString& file : files) {
                dialog->selectFile(file);
                QCoreApplication::processEvents();
            }
            dialog->reject();
        });
        core::dialogs::GetSaveFileName(QStringLiteral("Nome do Ficheiro"), folder + QLatin1Char('/') + proposal,
                                       QStringLiteral("Text Files (*.txt)|*.txt"));
        const QString view = QStringLiteral("the file dialog on ") + proposal;
        if (!dialogNote.isEmpty()) {
            Say(view + QStringLiteral(": ") + dialogNote);
            status = 1;
        }
        verdict(view);
    }

    // The import window's tree.
    frmImportacao* import = shell::Instance<frmImportacao>();
    import->show();
    import->SetFolder(folder);  // the tree and the file list read the folder at once
    QCoreApplication::processEvents();
    verdict(QStringLiteral("the import window"));
    import->Unload();

    sqlite3_close(db);
    shell::UnloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (status == 0) Say(QStringLiteral("no file of the folder opened; the database's locks kept"));
    return status;
}
