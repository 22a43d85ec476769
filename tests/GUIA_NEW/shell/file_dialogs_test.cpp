// The program's file dialogs, Qt's own, shown for real (offscreen) from the
// export's "Browse" and the backup: where they open, that they open none of
// the files of a database in use, and that they only choose a name.
#include <sqlite3.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIcon>
#include <QAbstractFileIconProvider>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "../admin_fixture.h"
#include "fresh_process.h"
#include "app/MDICorre.h"
#include "app/Module1_start.h"
#include "core/dialogs.h"
#include "exports/frmExport.h"
#include "opened_in_folder.h"
#include "process_locks.h"
#include "shell/forms.h"
#include "shell/file_icons.h"
#include "shell/qt_dialogs.h"

namespace fs = std::filesystem;

TEST(FileDialogStart, TheFolderAndTheNameOfTheProposedPath) {
    testsupport::TempDir d;
    fs::create_directories(d.file("pasta"));
    testsupport::WriteFile(d.file("pasta/lista.txt"), "x");
    const QString base = QString::fromStdString(d.path().string());
    const QString pasta = base + QStringLiteral("/pasta");
    struct Case {
        QString path;
        shell::FileDialogStart start;
    };
    const Case cases[] = {
        {pasta, {pasta, ""}},                                          // a folder
        {pasta + "/", {pasta, ""}},                                    // written with a separator
        {pasta + "/lista.txt", {pasta, "lista.txt"}},                  // a file there
        {pasta + "/nova.txt", {pasta, "nova.txt"}},                    // a new name there
        {pasta + "/../pasta/nova.txt", {pasta, "nova.txt"}},           // a roundabout way there
        {base + "/nenhuma/nova.txt", {"", "nova.txt"}},                // a folder that does not exist
        {"", {"", ""}},                                                // nothing proposed
    };
    for (const Case& c : cases) {
        const shell::FileDialogStart start = shell::FileDialogStartOf(c.path);
        EXPECT_EQ(start.folder, c.start.folder) << c.path.toStdString();
        EXPECT_EQ(start.name, c.start.name) << c.path.toStdString();
    }
    // A name alone, in the current folder.
    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(pasta));
    EXPECT_EQ(shell::FileDialogStartOf(QStringLiteral("lista.txt")), (shell::FileDialogStart{pasta, "lista.txt"}));
    QDir::setCurrent(current);
}

namespace {

// Runs `act` on the first widget `find` finds, as soon as there is one,
// from the event loop (the loop of a modal window or menu included).
// It gives up after a minute, far beyond what a busy machine takes.
void WhenThere(std::function<QWidget*()> find, std::function<void(QWidget*)> act) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QElapsedTimer since;
    since.start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, find, act, since] {
        QWidget* w = find();
        if (!w && since.elapsed() < 60000) return;
        poll->stop();
        poll->deleteLater();
        if (w) act(w);
    });
    poll->start();
}

QFileDialog* ShownFileDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// The dialog's list as it shows, and its model.
QAbstractItemView* ListOf(QFileDialog* dialog) {
    return dialog->viewMode() == QFileDialog::Detail ? static_cast<QAbstractItemView*>(Named<QTreeView>(dialog, "treeView"))
                                                     : Named<QListView>(dialog, "listView");
}

// Waits until the dialog shows `folder` with `name` listed in it (the model
// gives an index only to an entry it lists); the index of that entry,
// invalid when it never came.
QModelIndex WaitListed(QFileDialog* dialog, const QString& folder, const QString& name) {
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (!model) return {};
    QModelIndex found;
    WaitUntil([&] {
        const QModelIndex entry = model->index(folder + QLatin1Char('/') + name);
        if (!entry.isValid() || dialog->directory().absolutePath() != folder) return false;
        found = entry;
        return true;
    });
    return found;
}

// The real Qt dialogs, for the life of the object.
class RealDialogs {
public:
    RealDialogs() : previous_(core::dialogs::CurrentBackend()) { core::dialogs::SetBackend(shell::QtBackend()); }
    ~RealDialogs() { core::dialogs::SetBackend(previous_); }
    RealDialogs(const RealDialogs&) = delete;
    RealDialogs& operator=(const RealDialogs&) = delete;

private:
    std::shared_ptr<core::dialogs::Backend> previous_;
};

class FileDialogTest : public LibraryTest {
protected:
    UserFolders home_;

    FileDialogTest() {
        EXPECT_TRUE(Module1::Main());
        script_->messages.clear();
    }
    // The export's dialog, shown with `name` in its name box.
    frmExport* exportDialog(const QString& name) {
        frmExport* d = shell::Instance<frmExport>();
        d->SetFileName(name);
        d->show();
        return d;
    }
};

}  // namespace

// The list of drives, Qt's choice for a dialog given no folder, is never
// where one opens: proposed no path, or a name in a folder that does not
// exist, it opens on the working folder (with that name).
TEST(FileDialogStart, ADialogProposedNoFolderOpensOnTheWorkingFolder) {
    const UserFolders home;  // Qt's settings of this test's own
    EnsureApp();
    testsupport::TempDir folder;
    testsupport::WriteFile(folder.file("lista.txt"), "x");
    const QString base = QDir::cleanPath(QString::fromStdString(folder.path().string()));
    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(base));
    struct Case {
        QString proposed;
        QString name;  // in the name box
    };
    const Case cases[] = {
        {"", ""},
        {base + "/nenhuma/nova.txt", "nova.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed.toStdString());
        core::dialogs::FileRequest request;
        request.kind = core::dialogs::FileRequest::Save;
        request.title = QStringLiteral("Exportar");
        request.initialPath = c.proposed;
        std::unique_ptr<QFileDialog> dialog = shell::MakeFileDialog(request, nullptr);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        auto* model = dialog->findChild<QFileSystemModel*>();
        ASSERT_TRUE(model);
        // What the list shows: the working folder's files, not the drives.
        const auto shows = [&] { return model->filePath(ListOf(dialog.get())->rootIndex()); };
        EXPECT_TRUE(WaitUntil([&] {
            const QModelIndex root = ListOf(dialog.get())->rootIndex();
            const QModelIndex file = model->index(base + QStringLiteral("/lista.txt"));
            return shows() == base && file.isValid() && file.parent() == root;
        })) << "the list shows \"" << shows().toStdString() << "\"";
        EXPECT_EQ(model->rootPath().toStdString(), base.toStdString());
        EXPECT_EQ(Named<QLineEdit>(dialog.get(), "fileNameEdit")->text().toStdString(), c.name.toStdString());
        dialog->hide();
    }
    QDir::setCurrent(current);
}

// The name box of the export holds a file of a database in use (another
// clerk's choice, or the database's own files chosen before): "Browse"
// opens its dialog on it without opening that file, nor any of the
// database's, and the database keeps its locks. A name that does not tell
// a file's kind would have Qt read the file to guess it; closing it then
// drops every lock the process holds on it.
TEST_F(FileDialogTest, BrowseOpensNoFileOfADatabaseInUse) {
    testsupport::TempDir folder;
    const std::string database = folder.file("Tarvelas.db");
    const QString base = QString::fromStdString(folder.path().string());
    RealDialogs real;
    frmExport* d = exportDialog(QString());
    for (const char* name : {"Tarvelas.db", "Tarvelas.db-shm", "Tarvelas.db-wal", "Tarvelas"}) {
        SCOPED_TRACE(name);
        // The database in use, as the program holds it while a list is open.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA journal_mode=WAL; CREATE TABLE IF NOT EXISTS Tbl_Cliente (Id_Cliente INTEGER); "
                               "INSERT INTO Tbl_Cliente VALUES (1); SELECT COUNT(*) FROM Tbl_Cliente;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // The same database under a name without an extension.
        if (!fs::exists(folder.file("Tarvelas"))) fs::create_hard_link(database, folder.file("Tarvelas"));
        ASSERT_TRUE(fs::exists(folder.file(name)));
        ASSERT_EQ(testsupport::LastingLocksMissing(database), "") << "the open database holds its locks";
        d->SetFileName(base + QLatin1Char('/') + QLatin1String(name));
        testsupport::OpenedInFolder opened(base);
        ASSERT_TRUE(opened.Watching());
        bool listed = false;
        WhenThere(ShownFileDialog, [&](QWidget* w) {
            auto* dialog = static_cast<QFileDialog*>(w);
            // Every file shown, in detail: its icon and its kind asked.
            dialog->setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            dialog->setNameFilter(QStringLiteral("*"));
            dialog->setViewMode(QFileDialog::Detail);
            const QModelIndex entry = WaitListed(dialog, base, QLatin1String(name));
            listed = entry.isValid();
            if (listed) {
                const QAbstractItemModel* model = entry.model();
                for (int row = 0; row < model->rowCount(entry.parent()); ++row)
                    for (int column = 0; column < model->columnCount(entry.parent()); ++column) {
                        model->data(model->index(row, column, entry.parent()), Qt::DecorationRole);
                        model->data(model->index(row, column, entry.parent()), Qt::DisplayRole);
                    }
            }
            ProcessEvents();
            dialog->reject();
        });
        Named<QPushButton>(d, "CmdBrowse")->click();
        EXPECT_TRUE(listed) << "the dialog listed the folder";
        EXPECT_EQ(opened.Names().join(QStringLiteral(", ")).toStdString(), "") << "files of the folder opened";
        EXPECT_EQ(testsupport::LastingLocksMissing(database), "");
        EXPECT_EQ(d->FileName(), base + QLatin1Char('/') + QLatin1String(name)) << "Cancel changes nothing";
        sqlite3_close(db);
    }
    d->Unload();
}

// The file dialogs only choose a name. In the export's "Browse" dialog a
// folder of files, and in the backup's the live database, chosen in the
// list: its menu offers neither "Delete" nor "Rename", the Delete key and F2
// leave it as it is, and nothing in the list can be renamed, dropped on or
// dragged away.
TEST_F(FileDialogTest, TheDialogsRemoveAndRenameNothing) {
    testsupport::TempDir scratch;
    fs::create_directories(scratch.file("copias"));
    testsupport::WriteFile(scratch.file("copias/lista.txt"), "x");
    const QString data = QString::fromStdString(fs::path(dbPath()).parent_path().string());
    struct Case {
        const char* route;
        std::function<void()> open;  // shows the dialog, and returns once it is closed
        QString folder, name;        // what is chosen in it
    };
    RealDialogs real;
    const Case cases[] = {
        {"the export's Browse",
         [&] {
             frmExport* d = exportDialog(QString::fromStdString(scratch.file("lista.txt")));
             Named<QPushButton>(d, "CmdBrowse")->click();
             d->Unload();
             ProcessEvents();
         },
         QString::fromStdString(scratch.path().string()), QStringLiteral("copias")},
        {"the backup", [&] { MDICorre::Instance()->MenuItem(QStringLiteral("mnuSeguranças"))->trigger(); }, data,
         QStringLiteral("Tarvelas200_5_3_13.mdb")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        const QString target = c.folder + QLatin1Char('/') + c.name;
        QStringList menu;        // the entries its menu shows
        QStringList boxes;       // the boxes that came up
        bool edited = false;     // F2 opened an editor on the entry
        QStringList changeable;  // what the list would let be renamed, dropped on or dragged
        bool ran = false;
        WhenThere(ShownFileDialog, [&](QWidget* w) {
            auto* dialog = static_cast<QFileDialog*>(w);
            if (dialog->directory().absolutePath() != c.folder) dialog->setDirectory(c.folder);
            const QModelIndex entry = WaitListed(dialog, c.folder, c.name);
            if (!entry.isValid() || !QTest::qWaitForWindowActive(dialog)) {
                dialog->reject();
                return;
            }
            for (const char* view : {"listView", "treeView", "sidebar"}) {
                auto* v = Named<QAbstractItemView>(dialog, view);
                if (v->dragEnabled() || v->dragDropMode() != QAbstractItemView::NoDragDrop) changeable << view;
            }
            const QAbstractItemModel* model = entry.model();
            for (int row = 0; row < model->rowCount(entry.parent()); ++row) {
                const QModelIndex each = model->index(row, 0, entry.parent());
                if (model->flags(each) & (Qt::ItemIsEditable | Qt::ItemIsDropEnabled)) changeable << each.data().toString();
            }
            // The entry clicked in the list as it shows.
            QAbstractItemView* list = ListOf(dialog);
            list->scrollTo(entry);
            const QPoint at = list->visualRect(entry).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            // Its menu, by a right click on it.
            WhenThere([] { return QApplication::activePopupWidget(); }, [&](QWidget* popup) {
                for (QAction* a : popup->actions())
                    if (a->isVisible() && !a->isSeparator()) menu << a->objectName() + QLatin1Char('=') + a->text();
                popup->close();
            });
            QContextMenuEvent click(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
            QApplication::sendEvent(list->viewport(), &click);
            WaitUntil([&] { return !menu.isEmpty(); });
            // F2, which renames in place in Qt's own dialog.
            list->setFocus();
            QTest::keyClick(list, Qt::Key_F2);
            for (QLineEdit* editor : list->viewport()->findChildren<QLineEdit*>())
                if (editor->isVisible()) {
                    edited = true;
                    QTest::keyClick(editor, Qt::Key_Escape);
                }
            // Delete, whose question, if one comes, is answered yes.
            QTimer answer;
            answer.setInterval(5);
            QObject::connect(&answer, &QTimer::timeout, [&] {
                for (QMessageBox* box : dialog->findChildren<QMessageBox*>())
                    if (box->isVisible()) {
                        boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
                        box->button(QMessageBox::Yes)->click();
                    }
            });
            answer.start();
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Delete);
            ProcessEvents();
            answer.stop();
            ran = true;
            dialog->reject();
        });
        c.open();
        ProcessEvents();
        ASSERT_TRUE(ran) << "the dialog showed " << target.toStdString();
        EXPECT_FALSE(menu.isEmpty()) << "the menu showed";
        EXPECT_TRUE(menu.filter(QStringLiteral("qt_delete_action")).isEmpty()) << menu.join(" | ").toStdString();
        EXPECT_TRUE(menu.filter(QStringLiteral("qt_rename_action")).isEmpty()) << menu.join(" | ").toStdString();
        EXPECT_FALSE(edited) << "F2 opened the entry's name for editing";
        EXPECT_EQ(boxes.join(QStringLiteral(" | ")).toStdString(), "");
        EXPECT_TRUE(QFileInfo::exists(target)) << "Delete removed " << target.toStdString();
        EXPECT_EQ(changeable.join(QStringLiteral(", ")).toStdString(), "") << "can be renamed, dropped on or dragged";
    }
    EXPECT_TRUE(fs::exists(scratch.file("copias/lista.txt")));
    EXPECT_EQ(testsupport::LastingLocksMissing(dbPath()), "");
}

// The detailed list shows each column whole, its title and, after the
// names, what it lists (the kind of a file is a long text in Portuguese),
// once the folder is listed: the dialog widens for it as far as the screen
// allows, and the names take the room left.
TEST(FileDialogColumns, TheDetailedListShowsWhatItListsWhole) {
    const UserFolders home;  // Qt's settings of this test's own
    EnsureApp();
    testsupport::TempDir folder;
    for (const char* name : {"Tarvelas200_5_3_12.mdb", "lista.txt", "copia.zip", "notas.odt"})
        testsupport::WriteFile(folder.file(name), "x");
    const QString base = QString::fromStdString(folder.path().string());
    core::dialogs::FileRequest request;
    request.kind = core::dialogs::FileRequest::Save;
    request.title = QStringLiteral("Cópia de Segurança");
    request.initialPath = base + QStringLiteral("/Tarvelas200_5_3_13.mdb");
    std::unique_ptr<QFileDialog> dialog = shell::MakeFileDialog(request, nullptr);
    dialog->setViewMode(QFileDialog::Detail);
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_TRUE(model);
    bool listed = false;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, dialog.get(),
                     [&](const QString& path) { listed = listed || path == base; });
    dialog->show();
    ASSERT_TRUE(WaitUntil([&] { return listed && model->rowCount(model->index(base)) == 4; }));
    ProcessEvents();
    auto* list = Named<QTreeView>(dialog.get(), "treeView");
    const QHeaderView* header = list->header();
    int total = 0;
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i)) continue;
        const QString title = header->model()->headerData(i, Qt::Horizontal).toString();
        EXPECT_GE(header->sectionSize(i), header->sectionSizeHint(i)) << title.toStdString();
        if (i > 0) {  // a name too long for its column is shown with its middle left out
            EXPECT_GE(header->sectionSize(i), static_cast<QAbstractItemView*>(list)->sizeHintForColumn(i))
                << title.toStdString();
        }
        total += header->sectionSize(i);
    }
    EXPECT_LE(total, list->viewport()->width()) << "the list shows every column whole";
    EXPECT_TRUE(shell::ScreenArea(dialog.get()).contains(dialog->frameGeometry())) << "the dialog stays on the screen";
    dialog->hide();
}

// The file views show a folder's icon and a file's, told apart, also on a
// desktop without an icon theme (the style's own icons then): the names
// alone tell the kind of a file, never its content.
TEST(FileDialogIcons, FoldersAndFilesHaveIconsOfTheirOwnWithoutAnIconTheme) {
    const UserFolders home;  // Qt's settings of this test's own
    EnsureApp();
    struct ThemeBack {
        QString name = QIcon::themeName();
        ~ThemeBack() { QIcon::setThemeName(name); }
    } back;
    QIcon::setThemeName(QStringLiteral("no-such-theme"));
    testsupport::TempDir folder;
    fs::create_directory(folder.file("dados"));
    for (const char* name : {"Tarvelas200_5_3_13.mdb", "Tarvelas.db-wal", "semtipo"})
        testsupport::WriteFile(folder.file(name), "x");
    QAbstractFileIconProvider* icons = shell::NameOnlyIcons();
    const QIcon folderIcon = icons->icon(QFileInfo(QString::fromStdString(folder.file("dados"))));
    EXPECT_FALSE(folderIcon.isNull());
    for (const char* name : {"Tarvelas200_5_3_13.mdb", "Tarvelas.db-wal", "semtipo"}) {
        SCOPED_TRACE(name);
        const QIcon file = icons->icon(QFileInfo(QString::fromStdString(folder.file(name))));
        ASSERT_FALSE(file.isNull());
        EXPECT_NE(file.pixmap(16).toImage(), folderIcon.pixmap(16).toImage());
    }
}

// The folders a file dialog walks with Back and Forward, a browser's way;
// a folder removed since is passed over and dropped, "" (the drives) is a
// place like any other.
TEST(FileDialogHistory, FolderHistoryWalksTheFoldersShownAndPassesThoseGone) {
    QStringList gone;
    shell::FolderHistory history([&](const QString& folder) { return !gone.contains(folder); });
    EXPECT_FALSE(history.Current());
    EXPECT_FALSE(history.Back());
    struct Step {
        const char* what;
        std::function<std::optional<QString>()> act;
        std::optional<QString> led;  // where Back or Forward led
        QString current;
        bool back, forward;
    };
    auto shown = [&](const char* folder) {
        return [&history, folder] { history.Shown(QString::fromUtf8(folder)); return std::optional<QString>(); };
    };
    auto back = [&] { return history.Back(); };
    auto forward = [&] { return history.Forward(); };
    const Step steps[] = {
        {"the first folder", shown("/a"), {}, "/a", false, false},
        {"the drives", shown(""), {}, "", true, false},
        {"another", shown("/b"), {}, "/b", true, false},
        {"shown again", shown("/b"), {}, "/b", true, false},
        {"back", back, QString(""), "", true, true},
        {"back again", back, QString("/a"), "/a", false, true},
        {"forward", forward, QString(""), "", true, true},
        {"a new folder drops what lay forward", shown("/c"), {}, "/c", true, false},
        {"back past a folder gone", [&] { gone << "" ; return history.Back(); }, QString("/a"), "/a", false, true},
        {"forward where all is gone", [&] { gone << "/c"; return history.Forward(); }, {}, "/a", false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.act(), step.led);
        EXPECT_EQ(history.Current(), std::optional<QString>(step.current));
        EXPECT_EQ(history.CanGoBack(), step.back);
        EXPECT_EQ(history.CanGoForward(), step.forward);
    }
}

// Back and Forward never stay where they are: a folder removed from
// between two visits of one folder leaves that folder twice side by side,
// and the way back or forward passes both. Each step: "show" a folder,
// "gone" (the folder removed), or "back" / "forward" and where it leads
// ("-": nowhere, the current folder stays).
TEST(FileDialogHistory, BackAndForwardPassTheSameFolderLeftTwiceByOneRemoved) {
    struct Case {
        const char* what;
        std::vector<const char*> steps;
    };
    const Case cases[] = {
        {"the folder visited again after one removed since",
         {"show /home", "show /home/dados", "show /home/dados/sub1", "show /home/dados", "gone /home/dados/sub1",
          "back /home", "forward /home/dados", "forward -", "back /home", "back -"}},
        {"the same walked forward from the first",
         {"show /home", "show /home/dados", "show /home/dados/sub1", "show /home/dados", "back /home/dados/sub1",
          "back /home/dados", "back /home", "gone /home/dados/sub1", "forward /home/dados", "forward -",
          "back /home"}},
        {"the first folder visited again, walked forward",
         {"show /a", "show /b", "show /a", "show /c", "back /a", "back /b", "back /a", "gone /b", "forward /c",
          "back /a", "back -"}},
        {"several removed between two visits",
         {"show /a", "show /b", "show /c", "show /d", "show /b", "gone /c", "gone /d", "back /a", "forward /b",
          "forward -"}},
        {"a removed folder between two others",
         {"show /a", "show /b", "show /c", "gone /b", "back /a", "forward /c"}},
        {"the drives visited again after a folder removed",
         {"show /a", "show ", "show /b", "show ", "gone /b", "back /a", "forward ", "forward -"}},
    };
    const auto named = [](const std::optional<QString>& folder) {
        return folder ? "\"" + folder->toStdString() + "\"" : std::string("none");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList gone;
        shell::FolderHistory history([&](const QString& folder) { return !gone.contains(folder); });
        for (const char* text : c.steps) {
            SCOPED_TRACE(text);
            const QString step = QString::fromUtf8(text);
            const QString op = step.section(QLatin1Char(' '), 0, 0);
            const QString folder = step.section(QLatin1Char(' '), 1);
            if (op == QLatin1String("show")) {
                history.Shown(folder);
                EXPECT_EQ(named(history.Current()), named(folder));
            } else if (op == QLatin1String("gone")) {
                gone << folder;
            } else {
                const std::optional<QString> before = history.Current();
                const std::optional<QString> led = op == QLatin1String("back") ? history.Back() : history.Forward();
                const std::optional<QString> expected =
                    folder == QLatin1String("-") ? std::nullopt : std::optional<QString>(folder);
                EXPECT_EQ(named(led), named(expected));
                EXPECT_EQ(named(history.Current()), named(expected ? expected : before));
            }
        }
    }
}

// A dialog is made on an empty folder of the program's own: where the
// clerk reaches it anyway (its path typed) the dialog goes back to the
// folder it showed, neither "Procurar em" nor Qt's settings keep that
// folder, and nothing could be saved in it (it is removed when the program
// ends). Back never leads there (BackAndForwardWalkTheFoldersTheClerkSaw).
TEST(FileDialogHistory, TheFolderADialogIsMadeOnIsNeverTheClerks) {
    const UserFolders home;  // Qt's settings of this test's own
    EnsureApp();
    testsupport::TempDir folder;
    const QString base = QDir::cleanPath(QString::fromStdString(folder.path().string()));
    const QString left = QDir::tempPath() + QStringLiteral("/quillaros-dialog-Left01");  // a killed run's
    {
        QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
        qt.setValue(QStringLiteral("FileDialog/history"),
                    QStringList{QUrl::fromLocalFile(left).toString(), QUrl::fromLocalFile(base).toString()});
    }
    core::dialogs::FileRequest request;
    request.kind = core::dialogs::FileRequest::Save;
    request.title = QStringLiteral("Cópia de Segurança");
    request.initialPath = base + QStringLiteral("/copia.mdb");
    const auto own = [](const QStringList& folders) {
        return folders.filter(QStringLiteral("quillaros-dialog-")).join(QStringLiteral(", ")).toStdString();
    };
    QStringList entered;
    {
        std::unique_ptr<QFileDialog> dialog = shell::MakeFileDialog(request, nullptr);
        QObject::connect(dialog->findChild<QFileSystemModel*>(), &QFileSystemModel::rootPathChanged,
                         [&](const QString& f) { entered << f; });
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        EXPECT_EQ(own(dialog->history()), "") << "Procurar em";
        dialog->setDirectory(shell::NothingToList());
        EXPECT_TRUE(WaitUntil([&] { return QDir::cleanPath(dialog->directory().absolutePath()) == base; }))
            << dialog->directory().absolutePath().toStdString();
        EXPECT_EQ(own(dialog->history()), "") << "Procurar em";
        ASSERT_FALSE(entered.filter(QStringLiteral("quillaros-dialog-")).isEmpty()) << "it went there";
        for (const QString& f : entered.filter(QStringLiteral("quillaros-dialog-"))) {
            SCOPED_TRACE(f.toStdString());
            // Its permissions, which hold back every account but root.
            EXPECT_FALSE(QFileInfo(f).permissions() &
                         (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
        }
        dialog->hide();
    }
    {
        // Closed at once while it shows it, before the dialog went back.
        std::unique_ptr<QFileDialog> dialog = shell::MakeFileDialog(request, nullptr);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        dialog->setDirectory(shell::NothingToList());
        dialog->hide();
    }
    QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
    qt.beginGroup(QStringLiteral("FileDialog"));
    for (const char* key : {"history", "lastVisited"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(own(qt.value(QLatin1String(key)).toStringList()), "");
    }
}

// Back and Forward walk the folders the clerk saw in the dialog, as a
// browser's do, and nothing else: right after the dialog opens there is
// nowhere to go back to, and Back is off; so is Forward until Back was used.
// The list's Alt+Left goes back as Back does.
TEST(FileDialogHistory, BackAndForwardWalkTheFoldersTheClerkSaw) {
    const UserFolders home;  // Qt's settings of this test's own
    EnsureApp();
    testsupport::TempDir folder;
    fs::create_directories(folder.file("pasta"));
    fs::create_directories(folder.file("outra"));
    const QString base = QDir::cleanPath(QString::fromStdString(folder.path().string()));
    const QString pasta = base + QStringLiteral("/pasta");
    const QString outra = base + QStringLiteral("/outra");
    core::dialogs::FileRequest request;
    request.kind = core::dialogs::FileRequest::Save;
    request.title = QStringLiteral("Cópia de Segurança");
    request.initialPath = base + QStringLiteral("/copia.mdb");
    std::unique_ptr<QFileDialog> dialog = shell::MakeFileDialog(request, nullptr);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    auto* back = Named<QAbstractButton>(dialog.get(), "backButton");
    auto* forward = Named<QAbstractButton>(dialog.get(), "forwardButton");
    QStringList entered;
    QObject::connect(dialog->findChild<QFileSystemModel*>(), &QFileSystemModel::rootPathChanged,
                     [&](const QString& f) { entered << f; });
    const auto shown = [&] { return QDir::cleanPath(dialog->directory().absolutePath()); };
    enum Act { Open, Enter, Back, AltLeft, Forward };
    struct Step {
        const char* what;
        Act act;
        QString folder;  // where the step leads (Enter: the folder entered)
        bool back, forward;  // enabled after it
    };
    const Step steps[] = {
        {"opened", Open, base, false, false},
        {"Alt+Left where there is nowhere to go back to", AltLeft, base, false, false},
        {"a folder entered", Enter, pasta, true, false},
        {"another", Enter, outra, true, false},
        {"Back", Back, pasta, true, true},
        {"Alt+Left", AltLeft, base, false, true},
        {"Forward", Forward, pasta, true, true},
        {"a folder entered drops those Forward led to", Enter, base, true, false},
        {"Back", Back, pasta, true, true},
        {"Back to the folder it opened on", Back, base, false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        switch (s.act) {
            case Open: break;
            case Enter: dialog->setDirectory(s.folder); break;
            case Back: back->click(); break;
            case Forward: forward->click(); break;
            case AltLeft: QTest::keyClick(ListOf(dialog.get()), Qt::Key_Left, Qt::AltModifier); break;
        }
        EXPECT_TRUE(WaitUntil([&] { return shown() == s.folder; })) << shown().toStdString();
        ProcessEvents();
        EXPECT_EQ(shown().toStdString(), s.folder.toStdString());
        EXPECT_EQ(back->isEnabled(), s.back) << "Back";
        EXPECT_EQ(forward->isEnabled(), s.forward) << "Forward";
    }
    EXPECT_EQ(entered.filter(QStringLiteral("quillaros-dialog-")).join(QStringLiteral(", ")).toStdString(), "")
        << "never its own empty folder";
    dialog->hide();
}

// A file dialog, as every dialog no code of the program places, stands
// centred over the window that opened it, whole on the screen.
TEST(FileDialogPlace, TheDialogStandsOverTheWindowThatOpenedIt) {
    const UserFolders home;  // Qt's settings of this test's own
    EnsureApp();
    QWidget owner;
    owner.setGeometry(40, 60, 420, 300);  // away from the screen's middle
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    core::dialogs::FileRequest request;
    request.kind = core::dialogs::FileRequest::Save;
    request.title = QStringLiteral("Exportar");
    std::unique_ptr<QFileDialog> dialog = shell::MakeFileDialog(request, &owner);
    QDialog plain(&owner);
    plain.resize(200, 100);
    const QRect screen = owner.screen()->availableGeometry();
    for (QDialog* d : {static_cast<QDialog*>(dialog.get()), &plain}) {
        SCOPED_TRACE(d->metaObject()->className());
        for (const QPoint& at : {QPoint(40, 60), QPoint(300, 200)}) {  // shown again after its window moved
            owner.move(at);
            ProcessEvents();
            d->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
            const QString where = QStringLiteral("%1,%2 %3x%4").arg(d->x()).arg(d->y()).arg(d->width()).arg(d->height());
            EXPECT_TRUE(screen.contains(d->frameGeometry())) << where.toStdString();
            if (d == &plain) {  // small enough to stand centred
                const QPoint off = d->geometry().center() - owner.geometry().center();
                EXPECT_LE(off.manhattanLength(), 4) << where.toStdString();
            } else {
                EXPECT_TRUE(d->geometry().contains(owner.geometry().center())) << where.toStdString();
            }
            d->hide();
        }
    }
}

// A file dialog whose columns are widened after it opened (its detailed
// list shown once it showed its icons, or a folder whose kinds of files
// are long texts in Portuguese listed) widens on both sides: it stays
// centred on the window that opened it, and whole on the screen, also over
// a window at the screen's right edge.
TEST(FileDialogPlace, ADialogWidenedForItsColumnsStaysCentredOnItsWindow) {
    const testsupport::TempDir screenDir;
    if (!testsupport::InFreshProcess()) {
        const std::string config = screenDir.file("screen.json");
        testsupport::WriteFile(config, "{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": 1280, "
                                       "\"height\": 1024, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
        return testsupport::RunInFreshProcess({{"QT_QPA_PLATFORM", "offscreen:configfile=" + config}});
    }
    const UserFolders home;  // Qt's settings of this test's own
    EnsureApp();
    testsupport::TempDir folder;
    for (const char* name : {"Tarvelas200_5_3_12.mdb", "lista.txt", "apresentacao.pptx", "folha.xlsx", "copia.tar.bz2"})
        testsupport::WriteFile(folder.file(name), "x");
    const QString base = QString::fromStdString(folder.path().string());
    QWidget owner;
    const QRect screen = owner.screen()->availableGeometry();
    ASSERT_EQ(screen.width(), 1280);
    struct Case {
        const char* what;
        QRect owner;
        bool centred;  // the screen leaves room for it
    };
    const Case cases[] = {
        {"over a window in the middle", QRect(240, 160, 800, 600), true},
        {"over a window at the right edge", QRect(1000, 200, 270, 400), false},
    };
    constexpr int kNarrow = 480;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owner.setGeometry(c.owner);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        core::dialogs::FileRequest request;
        request.kind = core::dialogs::FileRequest::Save;
        request.title = QStringLiteral("Exportar");
        request.initialPath = base + QStringLiteral("/lista.txt");
        std::unique_ptr<QFileDialog> dialog = shell::MakeFileDialog(request, &owner);
        dialog->setViewMode(QFileDialog::List);
        auto* model = dialog->findChild<QFileSystemModel*>();
        ASSERT_TRUE(model);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        ASSERT_TRUE(WaitUntil([&] { return model->rowCount(model->index(base)) == 5; }));
        // Narrower than its columns need, centred on its window (or kept on
        // the screen).
        dialog->resize(kNarrow, dialog->height());
        const QPoint inside = dialog->geometry().topLeft() - dialog->frameGeometry().topLeft();
        dialog->move(owner.geometry().center() - QPoint(kNarrow / 2, dialog->height() / 2) - inside);
        ASSERT_TRUE(WaitUntil([&] { return dialog->width() == kNarrow && screen.contains(dialog->frameGeometry()); }));
        // The detailed list shows: its columns are fitted.
        dialog->setViewMode(QFileDialog::Detail);
        auto* list = Named<QTreeView>(dialog.get(), "treeView");
        const auto columns = [&] {
            int sum = 0;
            for (int i = 0; i < list->header()->count(); ++i)
                if (!list->header()->isSectionHidden(i)) sum += list->header()->sectionSize(i);
            return sum;
        };
        ASSERT_TRUE(WaitUntil([&] { return dialog->width() > kNarrow && columns() <= list->viewport()->width(); }));
        ProcessEvents();
        const std::string where = std::to_string(dialog->x()) + "," + std::to_string(dialog->y()) + " " +
                                  std::to_string(dialog->width()) + "x" + std::to_string(dialog->height());
        EXPECT_TRUE(screen.contains(dialog->frameGeometry())) << where;
        if (c.centred)
            EXPECT_LE(std::abs(dialog->geometry().center().x() - owner.geometry().center().x()), 2) << where;
        else
            EXPECT_EQ(dialog->frameGeometry().right(), screen.right()) << where;
        dialog->hide();
    }
}
