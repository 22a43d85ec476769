// The import dialog: its versions, its checks and imports of earlier
// databases through the library with the dialog's own progress bar.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QLabel>
#include <QStorageInfo>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "../admin_fixture.h"
#include "../key_script.h"
#include "process_locks.h"
#include "core/dialogs.h"
#include "com/settings.h"
#include "maintenance/frmImportacao.h"
#include "maintenance/import_rules.h"
#include "app/MDICorre.h"
#include "app/Module1_start.h"
#include "shell/forms.h"
#include "shell/qt_dialogs.h"
#include "vb/convert.h"

namespace fs = std::filesystem;
using maintenance::ImportCheck;

TEST(ImportChoice, VersionTable) {
    const char* const expected[][3] = {
        {"5.3.8", "05083", "Tarvelas200_5_3_8.mdb"},   {"5.3.9", "0509", "Tarvelas200_5_3_9.mdb"},
        {"5.3.10", "0510", "Tarvelas200_5_3_10.mdb"}, {"5.3.11", "0511", "Tarvelas200_5_3_11.mdb"},
        {"5.3.12", "0512", "Tarvelas200_5_3_12.mdb"}, {"5.3.13", "0513", "Tarvelas200_5_3_13.mdb"},
        {"5.3.14", "0514", "Tarvelas200_5_3_14.mdb"}};
    ASSERT_EQ(maintenance::kImportVersions.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_STREQ(maintenance::kImportVersions[i].item, expected[i][0]);
        EXPECT_STREQ(maintenance::kImportVersions[i].code, expected[i][1]);
        EXPECT_STREQ(maintenance::kImportVersions[i].fileName, expected[i][2]);
    }
    EXPECT_STREQ(maintenance::kImportVersions[maintenance::kDefaultImportVersion].item, "5.3.14");
}

TEST(ImportChoice, Checks) {
    testsupport::TempDir d;
    const std::string v9 = d.file("Tarvelas200_5_3_9.mdb");
    const std::string upper = d.file("TARVELAS200_5_3_9.MDB");
    const std::string prefixed = d.file("copia_Tarvelas200_5_3_9.mdb.bak");
    const std::string empty = d.file("Tarvelas200_5_3_10.mdb");
    const std::string live = d.file("Tarvelas200_5_3_13.mdb");
    for (const std::string& f : {v9, upper, prefixed, live}) testsupport::WriteFile(f, "x");
    testsupport::WriteFile(empty, "");
    fs::create_symlink(live, d.file("link_Tarvelas200_5_3_13.mdb"));
    struct Case {
        std::string path;
        int version;
        ImportCheck expected;
    };
    const Case cases[] = {
        {d.path().string(), 1, ImportCheck::Missing},                 // a folder only
        {d.file("Tarvelas200_5_3_11.mdb"), 3, ImportCheck::Missing},  // no such file
        {v9, 0, ImportCheck::WrongVersion},                           // 5.3.8 chosen
        {v9, 1, ImportCheck::Ok},
        {upper, 1, ImportCheck::Ok},     // the name in capitals
        {prefixed, 1, ImportCheck::Ok},  // the name with other text around it
        {empty, 2, ImportCheck::Ok},     // an empty file passes the existence check
        {live, 5, ImportCheck::LiveDatabase},
        {d.file("link_Tarvelas200_5_3_13.mdb"), 5, ImportCheck::LiveDatabase},
    };
    for (const Case& c : cases)
        EXPECT_EQ(maintenance::CheckImport(c.path, c.version, live), c.expected) << c.path << " " << c.version;
}

TEST(ImportChoice, StartFolder) {
    testsupport::TempDir d;
    const std::string last = d.file("ultima");
    const std::string docs = d.file("Documentos");
    const std::string home = d.path().string();
    fs::create_directories(last);
    fs::create_directories(docs);
    testsupport::WriteFile(d.file("ficheiro.mdb"), "x");
    auto q = [](const std::string& s) { return QString::fromStdString(s); };
    struct Case {
        std::string last, documents, expected;
    };
    const Case cases[] = {
        {last, docs, last},                     // the last import's folder
        {last + "/", docs, last},               // written with a separator
        {d.file("removida"), docs, docs},       // gone since: the documents
        {"", docs, docs},                       // never imported
        {d.file("ficheiro.mdb"), docs, docs},   // a file, not a folder
        {"", d.file("semDocumentos"), home},    // no documents folder either
    };
    for (const Case& c : cases)
        EXPECT_EQ(maintenance::ImportStartFolder(q(c.last), q(c.documents), q(home)), q(c.expected))
            << c.last << " | " << c.documents;
}

// The folder tree shows the way from the drive's root down to the folder,
// and the folders inside it in one order, hidden ones left out.
TEST(ImportChoice, FolderTree) {
    struct Case {
        const char* root;
        const char* folder;
        QStringList way;
    };
    const Case cases[] = {
        {"/", "/", {"/"}},
        {"/", "/home/ana", {"/", "/home", "/home/ana"}},
        {"/media/ana/PEN", "/media/ana/PEN", {"/media/ana/PEN"}},
        {"/media/ana/PEN", "/media/ana/PEN/velhas/5", {"/media/ana/PEN", "/media/ana/PEN/velhas", "/media/ana/PEN/velhas/5"}},
        {"/media/ana/PEN", "/media/ana/PENDRIVE/x", {"/", "/media", "/media/ana", "/media/ana/PENDRIVE", "/media/ana/PENDRIVE/x"}},
    };
    for (const Case& c : cases) EXPECT_EQ(maintenance::FolderWay(c.root, c.folder), c.way) << c.folder;

    testsupport::TempDir d;
    for (const char* name : {"old3", "Old", "old", "b", "A", ".escondida"}) fs::create_directories(d.file(name));
    testsupport::WriteFile(d.file("a.mdb"), "x");
    const QString base = QString::fromStdString(d.path().string());
    EXPECT_EQ(maintenance::SubFolders(base), (QStringList{"A", "b", "Old", "old", "old3"}));

    // The nearest folder still there, of a way the tree showed.
    const std::pair<QString, QString> nearest[] = {
        {base + "/old3", base + "/old3"},
        {base + "/old3/", base + "/old3"},
        {base + "/tirada", base},            // removed since it was listed
        {base + "/tirada/mais/funda", base}, // and the way below it
        {base + "/a.mdb", base},             // a file now where a folder was
        {"/", "/"},
    };
    for (const auto& [path, folder] : nearest)
        EXPECT_EQ(maintenance::NearestFolder(path).toStdString(), folder.toStdString()) << path.toStdString();
}

TEST(ImportChoice, RealVolumes) {
    using maintenance::Volume;
    struct Case {
        Volume volume;
        bool real;
    };
    const Case cases[] = {
        {{"/", "overlay", "overlay", "", true, true}, true},  // the system's own, whatever it is
        {{"/home", "/dev/sda3", "ext4", "", true, true}, true},
        {{"/media/ana/PEN", "/dev/sdb1", "vfat", "PEN", true, true}, true},
        {{"/run/media/ana/DISCO", "/dev/sdc1", "ntfs3", "DISCO", true, true}, true},
        {{"/mnt/partilha", "//servidor/partilha", "cifs", "", true, true}, true},
        {{"/mnt/nfs", "servidor:/exportado", "nfs4", "", true, true}, true},
        {{"/media/ana/CD", "/dev/sr0", "iso9660", "CD", false, true}, false},  // not ready
        {{"/etc/hosts", "/dev/vda1", "ext4", "", true, false}, false},         // a file mounted alone
        {{"/tmp", "tmpfs", "tmpfs", "", true, true}, false},
        {{"/mnt/memoria", "/dev/zram0", "tmpfs", "", true, true}, false},
        {{"/snap/core/1", "/dev/loop3", "squashfs", "", true, true}, false},
        {{"/boot/efi", "/dev/sda1", "vfat", "", true, true}, false},
        {{"/run/user/1000/doc", "portal", "fuse.portal", "", true, true}, false},
        {{"/run/lock", "/dev/sda9", "ext4", "", true, true}, false},
        {{"/var/lib/docker/overlay2/x", "/dev/sda3", "ext4", "", true, true}, false},
        {{"/mnt/outra", "overlay", "overlay", "", true, true}, false},
    };
    std::vector<Volume> mounted;
    for (const Case& c : cases) {
        EXPECT_EQ(maintenance::IsRealVolume(c.volume), c.real) << c.volume.rootPath.toStdString();
        mounted.push_back(c.volume);
    }
    mounted.push_back({"/home", "/dev/sda3", "ext4", "", true, true});  // mounted twice
    std::reverse(mounted.begin(), mounted.end());
    QStringList roots;
    for (const Volume& v : maintenance::RealVolumes(mounted)) roots << maintenance::VolumeText(v);
    EXPECT_EQ(roots, (QStringList{"/", "/home", "/media/ana/PEN [PEN]", "/mnt/nfs", "/mnt/partilha",
                                  "/run/media/ana/DISCO [DISCO]"}));
}

namespace {

class ImportDialogTest : public LibraryTest {
protected:
    // The user's folders (documents) are the test's own.
    UserFolders home_;

    ImportDialogTest() {
        EXPECT_TRUE(Module1::Main());
        script_->messages.clear();
    }
    frmImportacao* open() { return shell::Instance<frmImportacao>(); }
    // The window opened, shown and active, as the clerk types in it.
    frmImportacao* openActive() {
        frmImportacao* f = open();
        f->show();
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f, 60000));
        return f;
    }
    int count(const char* table) { return vb::CLng(scalar(std::string("SELECT COUNT(*) FROM ") + table)); }
};

}  // namespace

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace

// The dialog opens on the documents folder, and after an import on that
// import's folder; the folder is kept in the program's own settings file in
// the data folder, never in the shared settings file.
TEST_F(ImportDialogTest, OpensOnTheLastImportFolderElseTheDocumentsWithTheNewestVersion) {
    const QString documents = QString::fromStdString(home_.file("Documents"));
    fs::create_directories(documents.toStdString());
    testsupport::WriteFile(home_.file("Documents/Tarvelas200_5_3_12.mdb"), "x");
    testsupport::WriteFile(home_.file("Documents/notas.txt"), "x");

    frmImportacao* f = open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Importação de Dados para versão ") + Module1::ProgramVersion());
    ASSERT_EQ(Named<QComboBox>(f, "cmbVersao")->count(), 7);
    EXPECT_EQ(Named<QComboBox>(f, "cmbVersao")->currentText(), QStringLiteral("5.3.14"));
    EXPECT_FALSE(Named<QComboBox>(f, "cmbVersao")->isEditable());
    EXPECT_FALSE(Named<QProgressBar>(f, "PrgBar")->isVisible());
    EXPECT_EQ(f->Folder(), documents);
    EXPECT_EQ(Named<QLineEdit>(f, "txtcaminho")->text(), documents);
    ASSERT_EQ(Named<QListWidget>(f, "File1")->count(), 1);
    EXPECT_EQ(Named<QListWidget>(f, "File1")->item(0)->text(), QStringLiteral("Tarvelas200_5_3_12.mdb"));
    EXPECT_EQ(Named<QPushButton>(f, "cmdImporta")->text(), QStringLiteral("&Importar Dados"));
    EXPECT_EQ(Named<QPushButton>(f, "cmdCancel")->text(), QStringLiteral("&Fechar"));
    // The tree goes down to the folder, without the folders beside the way.
    const QAbstractItemModel* tree = Named<QTreeView>(f, "Dir1")->model();
    EXPECT_EQ(tree->data(Named<QTreeView>(f, "Dir1")->currentIndex()).toString(), QStringLiteral("Documents"));
    for (QModelIndex i = Named<QTreeView>(f, "Dir1")->currentIndex().parent(); i.isValid(); i = i.parent())
        EXPECT_EQ(tree->rowCount(i), 1) << tree->data(i).toString().toStdString();
    // The drive list: the real volumes, the folder's own chosen.
    EXPECT_EQ(Named<QLabel>(f, "lblDrive1")->text(), QStringLiteral("Disco :"));
    ASSERT_GT(Named<QComboBox>(f, "Drive1")->count(), 0);
    EXPECT_EQ(Named<QComboBox>(f, "Drive1")->itemText(0), QStringLiteral("/"));
    EXPECT_EQ(Named<QComboBox>(f, "Drive1")->currentData().toString(), QStorageInfo(documents).rootPath());
    Named<QPushButton>(f, "cmdCancel")->click();
    ProcessEvents();

    // An import from another folder.
    const std::string ini = ReadAll(com::settings::IniPath());
    testsupport::TempDir source;
    fs::copy_file(OQ_FIXTURES_DIR "/import/Tarvelas200_5_3_14.mdb", source.file("Tarvelas200_5_3_14.mdb"));
    f = open();
    f->SetFolder(QString::fromStdString(source.path().string()));
    f->File1_Click(QStringLiteral("Tarvelas200_5_3_14.mdb"));
    Named<QComboBox>(f, "cmbVersao")->setCurrentIndex(6);
    Named<QPushButton>(f, "cmdImporta")->click();
    ASSERT_EQ(script_->messages.size(), 2);
    EXPECT_EQ(script_->messages[1].text, QStringLiteral("Base de Dados importada com sucesso."));
    Named<QPushButton>(f, "cmdCancel")->click();
    ProcessEvents();
    EXPECT_EQ(ReadAll(com::settings::IniPath()), ini) << "the shared settings file is only read";
    EXPECT_TRUE(fs::exists(fs::path(com::settings::DataFolder()) / "Quillaros.ini"));

    f = open();
    EXPECT_EQ(f->Folder(), QString::fromStdString(source.path().string()));
    ASSERT_EQ(Named<QListWidget>(f, "File1")->count(), 1);
    EXPECT_EQ(Named<QListWidget>(f, "File1")->item(0)->text(), QStringLiteral("Tarvelas200_5_3_14.mdb"));
    Named<QPushButton>(f, "cmdCancel")->click();
    ProcessEvents();

    // The folder gone since: the documents again.
    fs::remove_all(source.path());
    f = open();
    EXPECT_EQ(f->Folder(), documents);
    Named<QPushButton>(f, "cmdCancel")->click();
    ProcessEvents();
}

// The path typed by the clerk leads the lists: the file list shows the
// typed folder (or the typed file's folder, with that file chosen), the
// folder tree goes there, and the typed text stays as typed.
TEST_F(ImportDialogTest, TheFileListFollowsATypedPath) {
    testsupport::TempDir d;
    fs::create_directories(d.file("antigas/sub"));
    testsupport::WriteFile(d.file("antigas/Tarvelas200_5_3_13.mdb"), "x");
    testsupport::WriteFile(d.file("antigas/outra.mdb"), "x");
    testsupport::WriteFile(d.file("antigas/sub/Tarvelas200_5_3_9.mdb"), "x");
    frmImportacao* f = openActive();
    ASSERT_TRUE(f->isActiveWindow());
    auto* list = Named<QListWidget>(f, "File1");
    auto* path = Named<QLineEdit>(f, "txtcaminho");
    auto files = [&] {
        QStringList names;
        for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
        return names;
    };
    auto type = [&](const std::string& text) {
        path->setFocus();
        path->selectAll();
        QTest::keyClick(path, Qt::Key_Delete);
        QTest::keyClicks(path, QString::fromStdString(text));
        EXPECT_EQ(path->text(), QString::fromStdString(text)) << "the typed text stays as typed";
    };
    const QString antigas = QString::fromStdString(d.file("antigas"));

    type(d.file("antigas"));
    EXPECT_EQ(f->Folder(), antigas);
    EXPECT_EQ(files(), (QStringList{"outra.mdb", "Tarvelas200_5_3_13.mdb"}));
    EXPECT_EQ(list->currentRow(), -1);

    type(d.file("antigas/Tarvelas200_5_3_13.mdb"));
    EXPECT_EQ(f->Folder(), antigas);
    EXPECT_EQ(files(), (QStringList{"outra.mdb", "Tarvelas200_5_3_13.mdb"}));
    ASSERT_TRUE(list->currentItem());
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("Tarvelas200_5_3_13.mdb"));

    type(d.file("antigas/sub/"));
    EXPECT_EQ(f->Folder(), QString::fromStdString(d.file("antigas/sub")));
    EXPECT_EQ(files(), (QStringList{"Tarvelas200_5_3_9.mdb"}));

    // A path into a folder that does not exist: the lists stay on the last
    // folder typed that does.
    type(d.file("nenhuma/Tarvelas200_5_3_13.mdb"));
    EXPECT_EQ(f->Folder(), QString::fromStdString(d.path().string()));
    EXPECT_TRUE(files().isEmpty());
    Named<QPushButton>(f, "cmdCancel")->click();
    ProcessEvents();
}

// The path box is the clerk's while they type in it: the lists follow what
// is typed, but nothing writes the box over, not even with the path of the
// file the list then chooses, which the list would give cleaned (no "//").
// So the text stays as typed, the cursor stays where the clerk types, and
// Ctrl+Z takes back the last thing typed.
TEST_F(ImportDialogTest, TypingInThePathBoxKeepsItsTextCursorAndUndo) {
    testsupport::TempDir d;
    fs::create_directories(d.file("antigas"));
    testsupport::WriteFile(d.file("antigas/Tarvelas200_5_3_13.mdb"), "x");
    frmImportacao* f = openActive();
    ASSERT_TRUE(f->isActiveWindow());
    auto* list = Named<QListWidget>(f, "File1");
    auto* path = Named<QLineEdit>(f, "txtcaminho");
    const auto chosen = [list] { return list->currentItem() ? list->currentItem()->text().toStdString() : std::string(); };
    path->setFocus();
    path->selectAll();
    QTest::keyClick(path, Qt::Key_Delete);

    const QString typed = QString::fromStdString(d.file("antigas")) + QStringLiteral("//Tarvelas200_5_3_13.mdb");
    QTest::keyClicks(path, typed);
    EXPECT_EQ(path->text().toStdString(), typed.toStdString());
    EXPECT_EQ(chosen(), "Tarvelas200_5_3_13.mdb") << "the list follows the typed path";
    EXPECT_EQ(path->cursorPosition(), typed.size());
    EXPECT_TRUE(path->isUndoAvailable());

    // Back into the name: its last digit typed again, before ".mdb".
    for (int i = 0; i < 4; ++i) QTest::keyClick(path, Qt::Key_Left);
    QTest::keyClick(path, Qt::Key_Backspace);
    EXPECT_EQ(chosen(), "") << "no file of that name";
    QTest::keyClick(path, Qt::Key_3);
    EXPECT_EQ(path->text().toStdString(), typed.toStdString());
    EXPECT_EQ(chosen(), "Tarvelas200_5_3_13.mdb");
    EXPECT_EQ(path->cursorPosition(), typed.size() - 4) << "the cursor stays where the clerk types";

    // Ctrl+Z takes back the digit typed again.
    QTest::keyClick(path, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(path->text().toStdString(), QString(typed).remove(typed.size() - 5, 1).toStdString());
    EXPECT_EQ(chosen(), "");
    Named<QPushButton>(f, "cmdCancel")->click();
    ProcessEvents();
}

// A file of the list chosen with the keyboard is taken as a click takes it:
// the selection the arrows, Home, End, a typed letter and Space move, and
// Enter on the current file, put its path in the path box; in the folder
// tree the arrows point and Enter opens.
TEST_F(ImportDialogTest, TheKeyboardChoosesInTheListsAsTheMouseDoes) {
    testsupport::TempDir d;
    fs::create_directories(d.file("sub"));
    fs::create_directories(d.file("sub2"));
    for (const char* name : {"antiga.mdb", "Tarvelas200_5_3_12.mdb", "Tarvelas200_5_3_13.mdb"})
        testsupport::WriteFile(d.file(name), "x");
    const QString base = QString::fromStdString(d.path().string());
    frmImportacao* f = openActive();
    ASSERT_TRUE(f->isActiveWindow());
    f->SetFolder(base);
    auto* list = Named<QListWidget>(f, "File1");
    auto* path = Named<QLineEdit>(f, "txtcaminho");
    auto* tree = Named<QTreeView>(f, "Dir1");
    ASSERT_EQ(list->count(), 3);

    // Tab from the tree into the list chooses nothing yet.
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(path->text().toStdString(), base.toStdString());
    const auto chosen = [&](const char* name) { return (base + QLatin1Char('/') + QLatin1String(name)).toStdString(); };
    struct Step {
        Qt::Key key;  // typed with its text ("t" for T)
        const char* chosen;
    };
    const Step steps[] = {
        {Qt::Key_T, "Tarvelas200_5_3_12.mdb"},   {Qt::Key_Home, "antiga.mdb"}, {Qt::Key_Down, "Tarvelas200_5_3_12.mdb"},
        {Qt::Key_End, "Tarvelas200_5_3_13.mdb"}, {Qt::Key_Up, "Tarvelas200_5_3_12.mdb"},
    };
    for (const Step& s : steps) {
        QTest::keyClick(list, s.key);
        EXPECT_EQ(path->text().toStdString(), chosen(s.chosen)) << QKeySequence(s.key).toString().toStdString();
    }
    // With the folder typed in the path box no file is chosen; back in the
    // list, Space chooses the file it stands on, and so does Enter.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        path->setFocus();
        path->selectAll();
        QTest::keyClick(path, Qt::Key_Delete);
        QTest::keyClicks(path, base);
        EXPECT_TRUE(list->selectedItems().isEmpty());
        list->setFocus();
        QTest::keyClick(list, key);
        EXPECT_EQ(path->text().toStdString(), chosen("antiga.mdb")) << QKeySequence(key).toString().toStdString();
    }

    // The tree: the arrows point at a folder and walk every folder inside,
    // Enter opens the folder pointed at (as a double click does).
    ASSERT_EQ(tree->model()->rowCount(tree->currentIndex()), 2) << "the tree lists the folders inside";
    tree->setFocus();
    const QString inside = base + QStringLiteral("/sub2");
    const std::string folder = QFileInfo(base).fileName().toStdString();
    const QString before = path->text();
    struct TreeStep {
        Qt::Key key;
        std::string pointed;
        QString path;
    };
    const TreeStep walk[] = {
        {Qt::Key_Down, "sub", before},
        {Qt::Key_Down, "sub2", before},
        {Qt::Key_Return, "sub2", inside},
        {Qt::Key_Up, folder, inside},
        {Qt::Key_Return, folder, base},
    };
    for (const TreeStep& step : walk) {
        QTest::keyClick(tree, step.key);
        ProcessEvents();
        const std::string trace = QKeySequence(step.key).toString().toStdString() + " to " + step.pointed;
        EXPECT_EQ(tree->currentIndex().data().toString().toStdString(), step.pointed) << trace;
        EXPECT_EQ(path->text().toStdString(), step.path.toStdString()) << trace;
    }
    EXPECT_EQ(tree->model()->rowCount(tree->currentIndex()), 2) << "the folder opened again lists its folders";
    Named<QPushButton>(f, "cmdCancel")->click();
    ProcessEvents();
}

// The program's file views pass the live database's folder, where the
// write-ahead log's files lie: the import window's tree of folders and Qt's
// own file dialog (the backup's, the exports'). Each tells the files by
// their names and never opens them, since closing a descriptor of a file
// drops the locks the program's open database holds on it.
TEST_F(ImportDialogTest, FileViewsKeepTheLocksOfTheOpenDatabase) {
    addCustomer(1, 1001, "Expedidor", 11);
    // The locks SQLite keeps while the database is open (those it takes for
    // a moment come and go, and are not compared).
    ASSERT_EQ(testsupport::LastingLocksMissing(dbPath()), "") << "the open database holds its locks";
    const QString data = QString::fromStdString(std::filesystem::path(dbPath()).parent_path().string());
    // Waits until `folders` has read the data folder, then asks what a view
    // shows of each of its entries.
    const auto readAndShow = [&](QFileSystemModel* folders, const std::function<void()>& go) {
        bool loaded = false;
        QObject::connect(folders, &QFileSystemModel::directoryLoaded, folders, [&](const QString& path) {
            if (path == data) loaded = true;
        });
        go();
        ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, 60000)) << "the view read the data folder";
        const QModelIndex folder = folders->index(data);
        for (int row = 0; row < folders->rowCount(folder); ++row)
            for (int column = 0; column < folders->columnCount(folder); ++column) {
                folders->data(folders->index(row, column, folder), Qt::DecorationRole);
                folders->data(folders->index(row, column, folder), Qt::DisplayRole);
            }
        ProcessEvents();
    };
    {
        SCOPED_TRACE("the import window's tree of folders");
        frmImportacao* f = open();
        f->show();
        auto* path = Named<QLineEdit>(f, "txtcaminho");
        path->setFocus();
        path->selectAll();
        QTest::keyClick(path, Qt::Key_Delete);
        QTest::keyClicks(path, data + QLatin1Char('/'));
        ASSERT_EQ(f->Folder(), data);
        auto* tree = Named<QTreeView>(f, "Dir1");
        for (int row = 0; row < tree->model()->rowCount(tree->currentIndex()); ++row)
            tree->model()->data(tree->model()->index(row, 0, tree->currentIndex()), Qt::DecorationRole);
        ProcessEvents();
        EXPECT_EQ(testsupport::LastingLocksMissing(dbPath()), "");
        Named<QPushButton>(f, "cmdCancel")->click();
        ProcessEvents();
    }
    {
        SCOPED_TRACE("Qt's own file dialog");
        core::dialogs::FileRequest request;
        request.kind = core::dialogs::FileRequest::Save;
        request.title = QStringLiteral("Cópia de Segurança");
        request.initialPath = data + QStringLiteral("/Copia.mdb");
        std::unique_ptr<QFileDialog> dialog = shell::MakeFileDialog(request, nullptr);
        dialog->setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        dialog->setViewMode(QFileDialog::Detail);
        auto* folders = dialog->findChild<QFileSystemModel*>();
        ASSERT_TRUE(folders);
        readAndShow(folders, [&] { dialog->show(); });
        EXPECT_EQ(testsupport::LastingLocksMissing(dbPath()), "");
        dialog->hide();
    }
}

TEST_F(ImportDialogTest, RefusalsChangeNothing) {
    addCustomer(1, 1001, "Expedidor", 11);
    frmImportacao* f = open();
    // Cancel at the warning.
    script_->answers.push_back(core::dialogs::vbCancel);
    Named<QPushButton>(f, "cmdImporta")->click();
    ASSERT_EQ(script_->messages.size(), 1);
    EXPECT_EQ(script_->messages[0].title, QStringLiteral("Importação de informação"));
    EXPECT_EQ(script_->messages[0].icon, core::dialogs::Icon::Information);
    // The folder alone.
    script_->messages.clear();
    Named<QPushButton>(f, "cmdImporta")->click();
    ASSERT_EQ(script_->messages.size(), 2);
    EXPECT_EQ(script_->messages[1].text, QStringLiteral("Verifique se o caminho ou o ficheiro em causa existem."));
    // The live database as version 5.3.13.
    script_->messages.clear();
    f->SetFolder(QString::fromStdString(dir_.path().string()));
    f->File1_Click(QStringLiteral("Tarvelas200_5_3_13.mdb"));
    Named<QComboBox>(f, "cmbVersao")->setCurrentIndex(5);
    Named<QPushButton>(f, "cmdImporta")->click();
    ASSERT_EQ(script_->messages.size(), 2);
    EXPECT_EQ(script_->messages[1].title, QStringLiteral("Importação de Dados"));
    EXPECT_TRUE(script_->messages[1].text.contains(QStringLiteral("base de dados da aplicação")));
    // A file of another version.
    script_->messages.clear();
    Named<QLineEdit>(f, "txtcaminho")->setText(QStringLiteral(OQ_FIXTURES_DIR "/import/Tarvelas200_5_3_10.mdb"));
    Named<QComboBox>(f, "cmbVersao")->setCurrentIndex(0);
    Named<QPushButton>(f, "cmdImporta")->click();
    ASSERT_EQ(script_->messages.size(), 2);
    EXPECT_EQ(script_->messages[1].text,
              QStringLiteral("O ficheiro seleccionado, não vorezavonde à versão de importação pretendida."));
    EXPECT_FALSE(Named<QProgressBar>(f, "PrgBar")->isVisible());
    EXPECT_EQ(count("Tbl_Cliente"), 1);
}

TEST_F(ImportDialogTest, ImportsTheFixtureDatabasesWithTheProgressBar) {
    const std::pair<const char*, int> sources[] = {
        {"Tarvelas200_5_3_10.mdb", 2}, {"Tarvelas200_5_3_13.mdb", 5}, {"Tarvelas200_5_3_14.mdb", 6}};
    for (const auto& [name, version] : sources) {
        // The fixture file picked in the tree and the list.
        testsupport::TempDir source;
        fs::copy_file(std::string(OQ_FIXTURES_DIR "/import/") + name, source.file(name));
        frmImportacao* f = open();
        f->SetFolder(QString::fromStdString(source.path().string()));
        ASSERT_EQ(Named<QListWidget>(f, "File1")->count(), 1) << name;
        f->File1_Click(Named<QListWidget>(f, "File1")->item(0)->text());
        EXPECT_EQ(Named<QLineEdit>(f, "txtcaminho")->text(), QString::fromStdString(source.file(name)));
        Named<QComboBox>(f, "cmbVersao")->setCurrentIndex(version);
        QList<int> values;
        QObject::connect(Named<QProgressBar>(f, "PrgBar"), &QProgressBar::valueChanged, [&values](int v) { values << v; });
        script_->messages.clear();
        Named<QPushButton>(f, "cmdImporta")->click();
        ASSERT_EQ(script_->messages.size(), 2) << name;
        EXPECT_EQ(script_->messages[1].text, QStringLiteral("Base de Dados importada com sucesso.")) << name;
        EXPECT_EQ(values, (QList<int>{10, 20, 30, 40, 70, 100, 0})) << name;
        EXPECT_TRUE(Named<QProgressBar>(f, "PrgBar")->isVisibleTo(f));
        EXPECT_EQ(Named<QProgressBar>(f, "PrgBar")->value(), 0);
        EXPECT_GT(count("Tbl_Cliente"), 0) << name;
        EXPECT_GT(count("Tbl_Linha"), 0) << name;
        EXPECT_TRUE(shell::IfLoaded(QStringLiteral("frmImportacao"))) << "the dialog stays open";
        Named<QPushButton>(f, "cmdCancel")->click();
        EXPECT_FALSE(shell::IfLoaded(QStringLiteral("frmImportacao")));
        ProcessEvents();
    }
}

TEST_F(ImportDialogTest, MenuOpensTheDialogModal) {
    QTimer::singleShot(0, [] {
        auto* f = qobject_cast<frmImportacao*>(shell::IfLoaded(QStringLiteral("frmImportacao")));
        ASSERT_TRUE(f);
        EXPECT_EQ(f->windowModality(), Qt::ApplicationModal);
        Named<QPushButton>(f, "cmdCancel")->click();
    });
    MDICorre::Instance()->MenuItem(QStringLiteral("mnuRaizImportar"))->trigger();
    EXPECT_TRUE(script_->messages.isEmpty());
}

// Return held on a focused "Importar Dados", delivered as a busy machine
// delivers it (KeyScript): the question "Deseja continuar?" is still open
// when the key is let go, and the live data stays; Esc then answers it at
// once. The question is the program's own box (the Qt back end).
TEST_F(ImportDialogTest, AHeldReturnOnImportarDadosLeavesTheQuestionToTheClerk) {
    core::dialogs::SetBackend(nullptr);
    addCustomer(1, 1001, "Expedidor", 11);
    testsupport::TempDir source;
    const std::string name = "Tarvelas200_5_3_14.mdb";
    fs::copy_file(std::string(OQ_FIXTURES_DIR "/import/") + name, source.file(name));
    frmImportacao* f = open();
    Named<QLineEdit>(f, "txtcaminho")->setText(QString::fromStdString(source.file(name)));
    Named<QComboBox>(f, "cmbVersao")->setCurrentIndex(6);
    f->show();
    f->activateWindow();
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, 60000));
    auto* importa = Named<QPushButton>(f, "cmdImporta");
    importa->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == importa; }));
    QString question;
    int whileOpen = -1;
    const bool ran = KeyScript()
                         .Hold(Qt::Key_Return, 25)
                         .Then([&] {
                             auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                             question = box ? box->text() : QString();
                             whileOpen = count("Tbl_Cliente");
                         })
                         .Tap(Qt::Key_Escape)
                         .Run();
    EXPECT_TRUE(ran) << "Esc answered the question";
    EXPECT_TRUE(question.endsWith(QStringLiteral("Deseja continuar?"))) << question.toStdString();
    EXPECT_EQ(whileOpen, 1);
    EXPECT_EQ(count("Tbl_Cliente"), 1) << "the live data stays";
    EXPECT_EQ(vb::CStr(scalar("SELECT Nome FROM Tbl_Cliente")), "Expedidor");
    EXPECT_TRUE(shell::IfLoaded(QStringLiteral("frmImportacao")));
}

// A path typed again and again whose folder has a sibling named with its
// name as a prefix ("old" beside "old3"): the folder tree shows a new way
// at every character.
TEST_F(ImportDialogTest, APathTypedAgainBesideAFolderOfAPrefixNameKeepsTheWindow) {
    testsupport::TempDir d;
    fs::create_directories(d.file("old"));
    fs::create_directories(d.file("old3"));
    frmImportacao* f = openActive();
    ASSERT_TRUE(f->isActiveWindow());
    auto* path = Named<QLineEdit>(f, "txtcaminho");
    for (int round = 0; round < 6; ++round) {
        path->setFocus();
        path->selectAll();
        QTest::keyClicks(path, QString::fromStdString(d.file("old3")));
        QTest::keyClick(path, Qt::Key_Return);
        ProcessEvents();
    }
    EXPECT_EQ(f->Folder(), QString::fromStdString(d.file("old3")));
    auto* tree = Named<QTreeView>(f, "Dir1");
    EXPECT_EQ(tree->currentIndex().data().toString(), QStringLiteral("old3"));
    EXPECT_EQ(tree->model()->rowCount(tree->currentIndex().parent()), 1) << "the way leaves out \"old\"";
}

// The tree shows the way down to the chosen folder and the folders inside
// it, nothing below those: after going up the way, a folder of the way
// passed before is no longer open on its old way down.
TEST_F(ImportDialogTest, GoingUpTheWayShowsNothingBelowTheFoldersInside) {
    testsupport::TempDir d;
    for (const char* name : {"a/b/c", "a/irma", "w"}) fs::create_directories(d.file(name));
    const QString base = QString::fromStdString(d.path().string());
    frmImportacao* f = open();
    auto* tree = Named<QTreeView>(f, "Dir1");
    f->SetFolder(base + QStringLiteral("/a/b/c"));
    f->SetFolder(base);
    ProcessEvents();
    const QAbstractItemModel* m = tree->model();
    const QModelIndex chosen = tree->currentIndex();
    ASSERT_EQ(chosen.data().toString(), QFileInfo(base).fileName());
    ASSERT_EQ(m->rowCount(chosen), 2);
    for (int row = 0; row < m->rowCount(chosen); ++row) {
        const QModelIndex inside = m->index(row, 0, chosen);
        EXPECT_EQ(m->rowCount(inside), 0) << inside.data().toString().toStdString() << " shows folders below it";
        EXPECT_FALSE(tree->isExpanded(inside)) << inside.data().toString().toStdString();
    }
}

// A desktop that opens things on a single click (Qt's style hint).
class SingleClickStyle : public QProxyStyle {
public:
    SingleClickStyle() : QProxyStyle(QStringLiteral("Fusion")) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* answer) const override {
        if (hint == SH_ItemView_ActivateItemOnSingleClick) return 1;
        return QProxyStyle::styleHint(hint, option, widget, answer);
    }
};

// A double click on a folder of the tree chooses that folder, and a click
// alone chooses nothing, on a desktop that opens things on a double click
// and on one that opens them on a single click: the rows the first click's
// new way would move must not put another folder under the second.
TEST_F(ImportDialogTest, ADoubleClickOnAFolderChoosesThatFolder) {
    testsupport::TempDir d;
    for (const char* name : {"a", "b/c"}) fs::create_directories(d.file(name));
    const QString base = QString::fromStdString(d.path().string());
    for (const bool singleClick : {false, true}) {
        SCOPED_TRACE(singleClick ? "a desktop that opens on a single click" : "a desktop that opens on a double click");
        frmImportacao* f = open();
        auto* tree = Named<QTreeView>(f, "Dir1");
        SingleClickStyle style;
        if (singleClick) {
            tree->setStyle(&style);
            ASSERT_TRUE(tree->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, tree));
        }
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f, 60000));
        f->SetFolder(base);
        ProcessEvents();
        const QModelIndex b = tree->model()->index(1, 0, tree->currentIndex());
        ASSERT_EQ(b.data().toString(), QStringLiteral("b"));
        const QPoint at = tree->visualRect(b).center();
        // The two clicks of a double click, as the window system gives them.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        ProcessEvents();
        EXPECT_EQ(f->Folder().toStdString(), base.toStdString()) << "a click opened the folder";
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        ProcessEvents();
        EXPECT_EQ(f->Folder().toStdString(), (base + QStringLiteral("/b")).toStdString());
        EXPECT_TRUE(tree->isExpanded(tree->currentIndex())) << "the chosen folder shows the folders inside it";
        tree->setStyle(nullptr);
        Named<QPushButton>(f, "cmdCancel")->click();
        ProcessEvents();
    }
}

// The tree is shown anew as soon as a folder opens: the keys that come
// right after Enter (a tool's, a quick clerk's) act on the new tree.
TEST_F(ImportDialogTest, KeysRightAfterEnterActOnTheFolderOpened) {
    testsupport::TempDir d;
    for (const char* name : {"a", "b/dentro", "c"}) fs::create_directories(d.file(name));
    const QString base = QString::fromStdString(d.path().string());
    frmImportacao* f = open();
    f->SetFolder(base);
    auto* tree = Named<QTreeView>(f, "Dir1");
    tree->setFocus();
    tree->setCurrentIndex(tree->model()->index(1, 0, tree->currentIndex()));
    ASSERT_EQ(tree->currentIndex().data().toString(), QStringLiteral("b"));
    QTest::keyClick(tree, Qt::Key_Return);
    QTest::keyClick(tree, Qt::Key_Down);
    QTest::keyClick(tree, Qt::Key_Return);
    ProcessEvents();
    EXPECT_EQ(f->Folder().toStdString(), (base + QStringLiteral("/b/dentro")).toStdString());
}

// A folder removed since the tree listed it (a disc taken out) is not
// opened: the tree goes to the nearest folder of its way still there, and
// no longer lists it; the drive list stays on that folder's drive.
TEST_F(ImportDialogTest, AFolderRemovedSinceItWasListedOpensTheNearestOneStillThere) {
    testsupport::TempDir d;
    fs::create_directories(d.file("a/tirada"));
    const QString base = QString::fromStdString(d.path().string());
    frmImportacao* f = open();
    f->SetFolder(base + QStringLiteral("/a"));
    auto* tree = Named<QTreeView>(f, "Dir1");
    auto* drives = Named<QComboBox>(f, "Drive1");
    const QString drive = drives->currentData().toString();
    const QModelIndex gone = tree->model()->index(0, 0, tree->currentIndex());
    ASSERT_EQ(gone.data().toString(), QStringLiteral("tirada"));
    fs::remove_all(d.file("a"));
    tree->setFocus();
    tree->setCurrentIndex(gone);
    QTest::keyClick(tree, Qt::Key_Return);
    ProcessEvents();
    EXPECT_EQ(f->Folder().toStdString(), base.toStdString());
    EXPECT_EQ(Named<QLineEdit>(f, "txtcaminho")->text().toStdString(), base.toStdString());
    EXPECT_EQ(tree->currentIndex().data(Qt::UserRole).toString().toStdString(), base.toStdString());
    EXPECT_EQ(tree->model()->rowCount(tree->currentIndex()), 0) << "the removed folder is still listed";
    EXPECT_EQ(drives->currentData().toString().toStdString(), drive.toStdString());
}

// The way down to the chosen folder stays open: neither the arrows beside
// its folders nor the keys that fold a tree's branch fold it.
TEST_F(ImportDialogTest, TheWayDownCannotBeFolded) {
    testsupport::TempDir d;
    fs::create_directories(d.file("a/b"));
    const QString base = QString::fromStdString(d.path().string());
    frmImportacao* f = openActive();
    ASSERT_TRUE(f->isActiveWindow());
    f->SetFolder(base + QStringLiteral("/a"));
    ProcessEvents();
    auto* tree = Named<QTreeView>(f, "Dir1");
    const QModelIndex top = tree->model()->index(0, 0);
    ASSERT_TRUE(tree->isExpanded(top));
    // The click on the top folder's arrow, left of its icon.
    const QRect row = tree->visualRect(top);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(row.left() - tree->indentation() / 2, row.center().y()));
    ProcessEvents();
    EXPECT_TRUE(tree->isExpanded(top)) << "the arrow folded the way";
    tree->setFocus();
    tree->setCurrentIndex(top);
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Minus, Qt::Key_Slash}) {
        QTest::keyClick(tree, key);
        ProcessEvents();
        EXPECT_TRUE(tree->isExpanded(top)) << QKeySequence(key).toString().toStdString() << " folded the way";
    }
    EXPECT_EQ(f->Folder().toStdString(), (base + QStringLiteral("/a")).toStdString());
}

// A folder deep down, wider than the tree with its indentation, is shown
// from its arrow, not from the tree's left edge where only the way's
// indentation is, and the folders inside it show below it.
TEST_F(ImportDialogTest, AFolderDeepDownIsShownWithTheFoldersInside) {
    testsupport::TempDir d;
    std::string deep = d.path().string();
    for (int level = 0; level < 14; ++level) deep += "/pasta_de_nivel_" + std::to_string(level);
    for (int sub = 0; sub < 30; ++sub) fs::create_directories(deep + "/dentro_" + std::to_string(100 + sub));
    frmImportacao* f = openActive();
    ASSERT_TRUE(f->isActiveWindow());
    auto* tree = Named<QTreeView>(f, "Dir1");
    for (const QString& folder : {QString::fromStdString(deep), QString::fromStdString(deep + "/dentro_105")}) {
        SCOPED_TRACE(folder.toStdString());
        f->SetFolder(folder);
        const QModelIndex chosen = tree->currentIndex();
        ASSERT_EQ(chosen.data(Qt::UserRole).toString(), folder);
        const QRect inView = tree->viewport()->rect();
        // Its icon and name in view, sideways.
        const int width = tree->sizeHintForIndex(chosen).width();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const int left = tree->visualRect(chosen).left();
            return left >= 0 && left + width <= inView.width();
        }, 60000)) << "the chosen folder, " << width << " wide, starts at " << tree->visualRect(chosen).left() << " of "
                   << inView.width();
        EXPECT_TRUE(inView.contains(tree->visualRect(chosen).topLeft()));
        if (tree->model()->rowCount(chosen) > 0) {
            const QModelIndex first = tree->model()->index(0, 0, chosen);
            EXPECT_TRUE(inView.contains(tree->visualRect(first).topLeft())) << "the first folder inside is out of view";
        }
    }
}

// The drive list shows the drive the tree starts from, whatever the way to
// the folder (a link into another volume); a folder on a volume that is
// none of the real ones adds its drive to the list, one such at a time.
TEST_F(ImportDialogTest, TheDriveListShowsTheDriveTheTreeStartsFrom) {
    testsupport::TempDir d;
    fs::create_directory_symlink("/proc/sys", d.file("ligacao"));
    frmImportacao* f = open();
    auto* drives = Named<QComboBox>(f, "Drive1");
    auto* tree = Named<QTreeView>(f, "Dir1");
    const int real = drives->count();
    const QString folders[] = {QStringLiteral("/proc"), QStringLiteral("/sys"), QString::fromStdString(d.file("ligacao")),
                               QStringLiteral("/proc/sys")};
    for (const QString& folder : folders) {
        f->SetFolder(folder);
        ProcessEvents();
        const QModelIndex top = tree->model()->index(0, 0);
        EXPECT_EQ(drives->currentData().toString().toStdString(), top.data(Qt::UserRole).toString().toStdString())
            << folder.toStdString();
        EXPECT_LE(drives->count(), real + 1) << folder.toStdString();
    }
}
