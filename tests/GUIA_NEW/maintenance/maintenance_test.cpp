// Compaction and backup of the live database, from the main window's menu.
#include <fcntl.h>
#include <sys/file.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <map>
#include <set>

#include "../admin_fixture.h"
#include "core/clerk_errors.h"
#include "core/file_targets.h"
#include "core/library_objects.h"
#include "maintenance/maintenance_commands.h"
#include "app/MDICorre.h"
#include "exports/export_writers.h"
#include "app/Module1_start.h"
#include "shell/forms.h"
#include "vb/convert.h"

namespace fs = std::filesystem;

// Module1::gDirBD is global, so the fixture's value is saved and put back after the loop. The
// cases show how the join works: any number of trailing slashes becomes one separator, "/" gives
// "/x.mdb", and an empty folder gives the bare name.
TEST(DatabaseFolder, JoinsWithOrWithoutTrailingSeparator) {
    const std::string saved = Module1::gDirBD;
    const std::pair<const char*, const char*> cases[] = {
        {"/data/quillaros", "/data/quillaros/x.mdb"}, {"/data/quillaros/", "/data/quillaros/x.mdb"},
        {"/data/quillaros//", "/data/quillaros/x.mdb"}, {"/", "/x.mdb"}, {"", "x.mdb"}};
    for (const auto& [dir, path] : cases) {
        Module1::gDirBD = dir;
        EXPECT_EQ(Module1::PathInDirBD("x.mdb"), path) << dir;
    }
    Module1::gDirBD = saved;
}

namespace {

// Snapshot compares these tables, each spelled as it stands here. Two snapshots are equal only
// when every one of these tables holds the same rows.
const char* const kTables[] = {"Tbl_Cliente", "Tbl_Contrato", "Tbl_Cab", "Tbl_Linha", "Tbl_Linha_ServicoEspecial",
                               "Tbl_Parametro", "tbl_Validacao", "Tbl_B_Produto"};

// The constructor expects Module1::Main to succeed and then clears the scripted messages, so each
// test sees only the messages from its own commands. The destructor sets the compaction fault back
// to 0, so a fault set in one test never reaches the next.
class MaintenanceTest : public LibraryTest {
protected:
    explicit MaintenanceTest(bool dirWithSeparator = true) : LibraryTest(dirWithSeparator) {
        EXPECT_TRUE(Module1::Main());
        script_->messages.clear();
    }
    ~MaintenanceTest() override { maintenance::SetCompactionFaultAfter(0); }

    // Finds the main window's menu action by object name and triggers it. The tests read script_
    // as soon as this returns.
    void trigger(const char* item) { MDICorre::Instance()->MenuItem(QString::fromUtf8(item))->trigger(); }

    // Every row of a table as one text, in key order.
    static std::string Rows(const com::Ref<ado::Connection>& c, const char* table) {
        // Ordering by the first two columns makes the text independent of physical row order,
        // which a compaction may change. A statement that opens no recordset gives an empty text,
        // because of the State check.
        com::Ref<ado::Recordset> rs = c->Query(std::string("SELECT * FROM ") + table + " ORDER BY 1, 2");
        std::string all;
        for (; rs->State() == ado::adStateOpen && !rs->Eof(); rs->MoveNext()) {
            for (int i = 0; i < rs->FieldCount(); ++i) {
                const com::Variant v = rs->Value(i);
                // Null is written as "<Null>" so it never compares equal to an empty string. Every
                // value ends in "|" and every row in a newline.
                all += (v.isNull() ? std::string("<Null>") : vb::CStr(v)) + "|";
            }
            all += "\n";
        }
        return all;
    }
    std::map<std::string, std::string> Snapshot(const com::Ref<ado::Connection>& c) {
        std::map<std::string, std::string> s;
        for (const char* t : kTables) s[t] = Rows(c, t);
        return s;
    }
    // One customer, and count guides with three lines each, inside one transaction; for example,
    // 400 guides give 1200 lines. The 400-character text on each guide makes the file large, so
    // deleting most guides leaves many free pages for a compaction to reclaim.
    void manyGuides(int count) {
        addCustomer(1, 1001, "Expedidor Um", 11);
        conn()->BeginTrans();
        for (int g = 1; g <= count; ++g) {
            addGuide(g, 1, "2026-03-10", g, std::string(400, 'o'));
            for (int n = 1; n <= 3; ++n) addLine(g, n);
        }
        conn()->CommitTrans();
    }
    // SQLite's TRUNCATE checkpoint copies the write-ahead log into the main file and empties the
    // log. After it, the main file's size and bytes reflect every committed row.
    void checkpoint() { conn()->Query("PRAGMA wal_checkpoint(TRUNCATE)"); }
};

}  // namespace

// One child window is open, so both menu commands must refuse with a single message that gives the
// count 1. Neither command may ask for a file or change any row.
TEST_F(MaintenanceTest, OtherWindowsOpenRefuseBothCommands) {
    shell::ShowChild(QStringLiteral("frmAcerca"));
    const auto before = Snapshot(conn());
    for (const char* item : {"mnuCompact", "mnuSeguranças"}) {
        script_->messages.clear();
        trigger(item);
        ASSERT_EQ(script_->messages.size(), 1) << item;
        EXPECT_EQ(script_->messages[0].text, QStringLiteral("Tem 1 janelas da aplicação abertas.\rPara executar esta "
                                                            "operação deverá fechar todas as janelas da aplicação !!!"));
        EXPECT_EQ(script_->messages[0].title, QStringLiteral("Doro Quillaros"));
        EXPECT_EQ(script_->messages[0].icon, core::dialogs::Icon::None);
    }
    EXPECT_TRUE(script_->fileRequests.isEmpty());
    EXPECT_EQ(Snapshot(conn()), before);
}

TEST_F(MaintenanceTest, CompactionShrinksTheDatabaseAndKeepsEveryRow) {
    manyGuides(400);
    // Keeps 40 of the 400 guides and 120 of the 1200 lines, so most pages become free.
    exec("DELETE FROM Tbl_Linha WHERE N_Req > 40");
    exec("DELETE FROM Tbl_Cab WHERE N_Req > 40");
    // Without the checkpoint, recent pages could still sit in the write-ahead log, and the size
    // measured before compaction would not show them.
    checkpoint();
    const auto before = Snapshot(conn());
    const auto sizeBefore = fs::file_size(dbPath());
    const auto mode = fs::status(dbPath()).permissions();

    trigger("mnuCompact");
    ASSERT_EQ(script_->messages.size(), 1);
    EXPECT_EQ(script_->messages[0].text, QStringLiteral("Processo de compactação da base de dados concluido!"));
    EXPECT_EQ(script_->messages[0].icon, core::dialogs::Icon::None);
    // sizeBefore / 2 is integer division; the compacted file must be below that half.
    EXPECT_LT(fs::file_size(dbPath()), sizeBefore / 2);
    EXPECT_EQ(Snapshot(conn()), before);
    // The compacted file must keep the live file's permission bits.
    EXPECT_EQ(fs::status(dbPath()).permissions(), mode);
    // No working file is left, and the program is set up afresh.
    for (const auto& entry : fs::directory_iterator(dir_.path()))
        EXPECT_EQ(entry.path().filename().string().find("CMP"), std::string::npos) << entry.path();
    EXPECT_TRUE(MDICorre::IfLoaded()->isVisible());
    EXPECT_FALSE(Module1::gConnString.empty());
}

TEST_F(MaintenanceTest, FailedCompactionLeavesTheDatabaseIntact) {
    manyGuides(200);
    exec("DELETE FROM Tbl_Linha WHERE N_Req > 20");
    checkpoint();
    const auto before = Snapshot(conn());
    // A fault after 1, 200 and 2000 steps; each run must give the abort message and leave the file
    // as it was.
    for (int steps : {1, 200, 2000}) {
        script_->messages.clear();
        maintenance::SetCompactionFaultAfter(steps);
        trigger("mnuCompact");
        ASSERT_EQ(script_->messages.size(), 1) << steps;
        EXPECT_EQ(script_->messages[0].text, QStringLiteral("Processo de compactação abortado !")) << steps;
        // Openable, sound and unchanged.
        com::Ref<ado::Connection> fresh = ado::Connection::New();
        fresh->Open(Module1::gConnString);
        EXPECT_EQ(vb::CStr(fresh->Query("PRAGMA integrity_check")->Value(0)), "ok");
        EXPECT_EQ(Snapshot(fresh), before) << steps;
        fresh->Close();
    }
    // A missing database is not created by a compaction.
    maintenance::SetCompactionFaultAfter(0);
    std::string error;
    EXPECT_FALSE(maintenance::Compact(dir_.file("missing.mdb"), "QRW7315", &error));
    EXPECT_FALSE(fs::exists(dir_.file("missing.mdb")));
}

// Besides the rows, the test checks what the save dialog was asked for, the two messages, and the
// copy's permissions.
TEST_F(MaintenanceTest, BackupCopiesEveryRowOwnerOnly) {
    manyGuides(30);
    addService(1, 1, "01", "150");
    testsupport::TempDir target;
    const std::string path = target.file("copia.mdb");
    // The target already exists with other content, so the backup must replace it.
    testsupport::WriteFile(path, "an older file");
    // Queues the answer the save dialog will return.
    script_->files.push_back(QString::fromStdString(path));
    trigger("mnuSeguranças");
    ASSERT_EQ(script_->fileRequests.size(), 1);
    EXPECT_EQ(script_->fileRequests[0].kind, core::dialogs::FileRequest::Save);
    EXPECT_TRUE(script_->fileRequests[0].initialPath.endsWith(QStringLiteral("Tarvelas200_5_3_13.mdb")));
    EXPECT_EQ(script_->fileRequests[0].filter, QStringLiteral("Access Files (*.mdb)|*.mdb"));
    ASSERT_EQ(script_->messages.size(), 2) << script_->messages.value(0).text.toStdString();
    EXPECT_EQ(script_->messages[0].text, QStringLiteral("Cópia de segurança concluida!"));
    EXPECT_EQ(script_->messages[1].text,
              QStringLiteral("Deve sair da aplicação, a fim de restabelecer as conecções à base de dados!"));

    com::Ref<ado::Connection> copy = ado::Connection::New();
    copy->Open("Data Source=" + path + ";Jet OLEDB:Database Password=QRW7315;");
    EXPECT_EQ(Snapshot(copy), Snapshot(conn()));
    copy->Close();
    // Masking with perms::all keeps only the nine rwx bits, so the copy must be exactly owner read
    // and write.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // Nothing temporary is left beside it.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(target.path()))
        if (entry.path().filename().string().rfind("copia.mdb", 0) != 0) ++files;
    EXPECT_EQ(files, 0);
}

// Four spellings of the one live file: absolute, a symbolic link, relative to the working folder,
// and a path through "/./". Each must be refused with the critical icon, the link must stay a
// link, and the database size must stay the same.
TEST_F(MaintenanceTest, BackupRefusesTheLiveDatabaseByIdentity) {
    const std::string link = dir_.file("atalho.mdb");
    fs::create_symlink(dbPath(), link);
    const std::string relative = fs::relative(dbPath(), fs::current_path()).string();
    const auto sizeBefore = fs::file_size(dbPath());
    for (const std::string& target : {dbPath(), link, relative, dir_.path().string() + "/./Tarvelas200_5_3_13.mdb"}) {
        script_->messages.clear();
        script_->files.push_back(QString::fromStdString(target));
        trigger("mnuSeguranças");
        ASSERT_EQ(script_->messages.size(), 1) << target;
        EXPECT_EQ(script_->messages[0].text,
                  QStringLiteral("O ficheiro de backup não pode ter a mesma designação que o ficheiro da aplicação."));
        EXPECT_EQ(script_->messages[0].icon, core::dialogs::Icon::Critical);
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::file_size(dbPath()), sizeBefore);
}

TEST_F(MaintenanceTest, BackupAndExportsRefuseTheProgramsOwnFilesUnderAnyName) {
    manyGuides(3);
    const std::string live = dbPath();
    const std::string ini = dir_.file("Orvane_Quillar.Ini");
    fs::create_symlink(live, dir_.file("atalho.mdb"));
    fs::create_hard_link(live, dir_.file("outro-nome.mdb"));
    // A dangling link: with no file behind it, the refusal cannot come from the identity of an
    // existing file.
    fs::create_symlink(live + "-journal", dir_.file("atalho-journal"));  // to a file not there now
    // The open connection keeps its write-ahead log and index beside the database.
    ASSERT_TRUE(fs::exists(live + "-wal"));
    ASSERT_TRUE(fs::exists(live + "-shm"));
    const auto before = Snapshot(conn());
    const std::string iniText = testsupport::ReadFile(ini);
    const std::string targets[] = {live,
                                   dir_.file("atalho.mdb"),
                                   dir_.file("outro-nome.mdb"),
                                   fs::relative(live, fs::current_path()).string(),
                                   ini,
                                   live + "-wal",
                                   live + "-shm",
                                   live + "-journal",
                                   dir_.file("atalho-journal")};
    // The report takes a service lookup for each guide; this one gives an empty text for every
    // guide.
    const auto noServices = [](int32_t, int32_t, const std::string&) { return std::string(); };
    // Every target must be refused three ways: by the backup command, by the guide list export and
    // by the report export. Afterwards the data, the integrity check, the settings text and the
    // absent journal must all be unchanged.
    for (const std::string& target : targets) {
        script_->messages.clear();
        script_->files.push_back(QString::fromStdString(target));
        trigger("mnuSeguranças");
        ASSERT_EQ(script_->messages.size(), 1) << target;
        EXPECT_EQ(script_->messages[0].text, QString::fromUtf8(maintenance::kBackupSameFileText)) << target;
        EXPECT_EQ(script_->messages[0].icon, core::dialogs::Icon::Critical) << target;
        com::Ref<ado::Recordset> rs =
            conn()->Query("SELECT Id_Cliente AS Req1, Cod_Cliente, Id_Cliente AS Req, 1 AS Doro, 1 AS N_linha, Nome "
                          "FROM Tbl_Cliente");
        EXPECT_EQ(exports::WriteGuideList(rs, target, "\t").kind, exports::Outcome::Refused) << target;
        EXPECT_EQ(exports::WriteReport(rs, target, "\t", noServices).kind, exports::Outcome::Refused) << target;
    }
    EXPECT_EQ(Snapshot(conn()), before);
    EXPECT_EQ(vb::CStr(conn()->Query("PRAGMA integrity_check")->Value(0)), "ok");
    EXPECT_EQ(testsupport::ReadFile(ini), iniText);
    EXPECT_FALSE(fs::exists(live + "-journal"));
    EXPECT_TRUE(fs::is_symlink(dir_.file("atalho.mdb")));
}

// Each target gets an export first, then a backup through the menu. Every case in the table gives
// the export's expected kind, the error number when it fails, and the backup's first message. The
// program's own files must come out unchanged, the class registry must still create objects, and
// the folder must hold no hidden leftovers.
TEST_F(MaintenanceTest, BackupAndExportsWriteWhatTheyCanWriteWholeAndRefuseTheRest) {
    manyGuides(3);
    testsupport::TempDir other;
    // The program's own files beside the settings file, each present.
    const std::string own[] = {dir_.file("classes.reg"),        dir_.file("Quillaros.ini"),
                               dir_.file("Quillaros.log"),      dir_.file("Quillaros.old"),
                               dir_.file("Orvane_Quillar.log"), dir_.file("Orvane_Quillar.old"),
                               dir_.file("OrvanewinZQV.ini")};
    // Missing files are created, so each refusal is tested against a file that exists.
    for (const std::string& file : own)
        if (!fs::exists(file)) testsupport::WriteFile(file, "1\r\n");
    std::map<std::string, std::string> ownBefore;
    for (const std::string& file : own) ownBefore[file] = testsupport::ReadFile(file);
    fs::create_symlink(dir_.file("classes.reg"), other.file("atalho.reg"));
    // Files that cannot be written whole: pipes (one with a reader waiting),
    // a socket, a folder.
    ASSERT_EQ(::mkfifo(other.file("fila").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(other.file("fila-lida").c_str(), 0600), 0);
    // Opening the reading end without blocking leaves this pipe with a reader, while "fila" has
    // none.
    const int reader = ::open(other.file("fila-lida").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", other.file("tomada").c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::create_directory(other.file("pasta"));
    // A device that takes nothing: a terminal nobody reads.
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    const std::string unread = ::ptsname(terminal);
    core::SetDeviceWait(50);
    // A name of 244 bytes, which the folder takes (one of 256 it does not).
    const std::string longName = other.file(std::string(240, 'n') + ".mdb");

    const QString accessError = QStringLiteral(
        "Erro durante a copia da base de dados!\rMensagem de sistema: 75  Erro de acesso ao caminho/ficheiro");
    const QString ownFile = QString::fromUtf8(maintenance::kBackupSameFileText);
    const QString copied = QStringLiteral("Cópia de segurança concluida!");
    using K = exports::Outcome::Kind;
    const struct {
        std::string target;
        K exported;
        int32_t number;  // of a failed export
        QString backup;  // the backup's first message
    } cases[] = {
        {other.file("fila-lida"), K::Failed, 75, accessError},
        {other.file("tomada"), K::Failed, 75, accessError},
        {other.file("pasta"), K::Failed, 75, accessError},
        {own[0], K::Refused, 0, ownFile},
        {other.file("atalho.reg"), K::Refused, 0, ownFile},
        {own[1], K::Refused, 0, ownFile},
        {own[2], K::Refused, 0, ownFile},
        {own[3], K::Refused, 0, ownFile},
        {own[4], K::Refused, 0, ownFile},
        {own[5], K::Refused, 0, ownFile},
        {own[6], K::Refused, 0, ownFile},
        {longName, K::Done, 0, copied},
        {other.file(std::string(252, 'n') + ".mdb"), K::MissingFolder, 0,
         QStringLiteral("Erro durante a copia da base de dados!\rMensagem de sistema: 52  Nome ou número de ficheiro "
                        "incorrecto")},
        {other.file("nenhures/copia.mdb"), K::MissingFolder, 0,
         QStringLiteral("Erro durante a copia da base de dados!\rMensagem de sistema: 76  Caminho não encontrado")},
        // A device: the export writes it as it stands, but never waits on it
        // for ever; the backup takes files only.
        {"/dev/null", K::Done, 0, accessError},
        {unread, K::Failed, 57, accessError},
        {other.file("fila"), K::Failed, 75, accessError},
    };
    // Large enough to fill what the terminal buffers.
    const std::string rows =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
        "SELECT i AS Cod_Cliente, printf('%.300c', 'x') AS Nome FROM n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const exports::Outcome outcome = exports::WriteGuideList(conn()->Query(rows), c.target, "\t");
        EXPECT_EQ(outcome.kind, c.exported);
        if (c.exported == K::Failed) {
            EXPECT_EQ(outcome.number, c.number);
        }
        // Cleared after the export, so messages[0] is the backup's first message.
        script_->messages.clear();
        script_->files.push_back(QString::fromStdString(c.target));
        trigger("mnuSeguranças");
        ASSERT_FALSE(script_->messages.isEmpty());
        EXPECT_EQ(script_->messages[0].text.toStdString(), c.backup.toStdString());
    }
    // Puts the device wait back to 0 so that later tests do not inherit 50.
    core::SetDeviceWait(0);
    ::close(terminal);
    ::close(listener);
    ::close(reader);
    for (const std::string& file : own) EXPECT_EQ(testsupport::ReadFile(file), ownBefore[file]) << file;
    EXPECT_TRUE(core::NewCliente()) << "the class registry works on";
    // The long name holds the copy, and nothing temporary is left.
    com::Ref<ado::Connection> copy = ado::Connection::New();
    copy->Open("Data Source=" + longName + ";Jet OLEDB:Database Password=QRW7315;");
    EXPECT_EQ(Snapshot(copy), Snapshot(conn()));
    copy->Close();
    for (const auto& entry : fs::directory_iterator(other.path()))
        EXPECT_NE(entry.path().filename().string()[0], '.') << "left behind: " << entry.path();
}

// The backup must remove the temporaries of backups that died, whether they were for this name or
// another. It must keep a temporary that a running backup holds locked, and every file whose name
// does not match a temporary.
TEST_F(MaintenanceTest, BackupRemovesTheTemporariesOfBackupsThatDiedOnly) {
    testsupport::TempDir target;
    const auto file = [&](const std::string& name) { return target.file(name); };
    // A backup process that dies part-way, its temporary half written.
    const pid_t child = ::fork();
    if (child == 0) {
        // _exit skips the destructor, so the temporary stays exactly as if the process had been
        // killed part-way.
        core::ReplacingFile dying(file("copia.mdb"), "copia", false);
        testsupport::WriteFile(dying.path(), "meia c\xC3\xB3pia");
        ::_exit(0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(status, 0);
    // Left by backups killed part-way (to this name and to another one), as
    // they are named now and as earlier versions named them.
    for (const char* name : {".copia-Q1w2E3", ".copia-Q1w2E3-journal", ".copia.mdb.copia-a1B2c3",
                             ".copia.mdb.copia-a1B2c3-journal", ".antiga.mdb.copia-Z9y8X7"})
        testsupport::WriteFile(file(name), "meia c\xC3\xB3pia");
    // Counted before the other files are written, so the names in others that begin with ".copia-"
    // are not included.
    int temporaries = 0;
    for (const auto& entry : fs::directory_iterator(target.path()))
        temporaries += entry.path().filename().string().rfind(".copia-", 0) == 0;
    ASSERT_EQ(temporaries, 3) << "one made by hand, its journal and the dying process's";
    // A backup running meanwhile holds its temporary locked.
    testsupport::WriteFile(file(".outra.mdb.copia-Lock01"), "a copiar");
    // flock locks are held per open file description, so this lock held by the test process stands
    // for a backup that is still running.
    const int running = ::open(file(".outra.mdb.copia-Lock01").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(running, LOCK_EX), 0);
    // Files that are not the backup's.
    const std::vector<std::string> others = {".copia.mdb.notas",      ".copia.mdb.copia-123",
                                             "copia.mdb.copia-a1B2c3", ".copia.mdb.exportacao-a1B2c3",
                                             ".copia.mdb.a1B2c3",      ".copia-123",
                                             ".exportacao-a1B2c3",     ".minhacopia-a1B2c3"};
    for (const std::string& name : others) testsupport::WriteFile(file(name), "outro");

    script_->files.push_back(QString::fromStdString(file("copia.mdb")));
    trigger("mnuSeguranças");
    ::close(running);
    ASSERT_EQ(script_->messages.size(), 2) << script_->messages.value(0).text.toStdString();
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(target.path())) left.insert(entry.path().filename().string());
    std::set<std::string> expected(others.begin(), others.end());
    // Kept: every name in others, the new copy, and the locked temporary. Every other temporary
    // written above must be gone.
    expected.insert({"copia.mdb", ".outra.mdb.copia-Lock01"});
    EXPECT_EQ(left, expected);
}

// The backup's own opening of the live database fails (the file gone
// since the program started): the clerk reads why in the sentence of that
// cause, not a file error of the copy, and no copy is made.
TEST_F(MaintenanceTest, ABackupThatCannotOpenTheLiveDatabaseSaysWhyAndMakesNoCopy) {
    // The connection is closed and the file is removed, so the backup's own attempt to open the
    // database fails.
    conn()->Close();
    fs::remove(dbPath());
    testsupport::TempDir target;
    const std::string path = target.file("copia.mdb");
    script_->files.push_back(QString::fromStdString(path));
    trigger("mnuSeguranças");
    ASSERT_EQ(script_->messages.size(), 1);
    EXPECT_EQ(script_->messages[0].text.toStdString(),
              "Erro durante a copia da base de dados!\r" + ado::CauseText(ado::Cause::CannotOpen));
    EXPECT_TRUE(fs::is_empty(target.path()));
    // The same of the backup itself, with the file error beside it.
    maintenance::SystemError error;
    // The direct call reports both the cause and the file error number 53, and it writes nothing
    // to the target.
    EXPECT_FALSE(maintenance::Backup(dbPath(), path, &error));
    EXPECT_EQ(error.cause, ado::Cause::CannotOpen);
    EXPECT_EQ(error.number, 53);
    EXPECT_TRUE(fs::is_empty(target.path()));
}

// A database damaged beyond what opening it reads (a page of its rows
// overwritten): the compaction, which checks it first, and the backup, which
// checks it before it copies, both refuse it as damaged, advising the last
// backup, never the compaction itself; no copy is made, and the file stays
// as it was.
TEST_F(MaintenanceTest, ADamagedDatabaseIsNeitherCompactedNorCopiedAndBothSaySo) {
    manyGuides(200);
    // The checkpoint puts all the rows in the main file before its bytes are read and damaged.
    checkpoint();
    conn()->Close();
    std::string bytes = testsupport::ReadFile(dbPath());
    const size_t page = 4096;
    // With more than ten pages, the page before last lies well inside the file. It is overwritten
    // with 'z' at a page size of 4096, SQLite's default.
    ASSERT_GT(bytes.size(), 10 * page);
    bytes.replace(bytes.size() - 2 * page, page, std::string(page, 'z'));
    testsupport::WriteFile(dbPath(), bytes);
    const std::string damaged = core::DatabaseCauseText(ado::Cause::Damaged).toStdString();
    // The damage message must not point the clerk to the compaction.
    EXPECT_EQ(damaged.find("Compactar"), std::string::npos) << damaged;

    trigger("mnuCompact");
    ASSERT_EQ(script_->messages.size(), 1);
    EXPECT_EQ(script_->messages[0].text.toStdString(), std::string(maintenance::kCompactAbortedText) + "\r\n" + damaged);
    script_->messages.clear();

    testsupport::TempDir target;
    script_->files.push_back(QString::fromStdString(target.file("copia.mdb")));
    trigger("mnuSeguranças");
    ASSERT_EQ(script_->messages.size(), 1);
    EXPECT_EQ(script_->messages[0].text.toStdString(), "Erro durante a copia da base de dados!\r" + damaged);
    EXPECT_TRUE(fs::is_empty(target.path()));
    // Neither command may rewrite the damaged file; its bytes must be identical.
    EXPECT_EQ(testsupport::ReadFile(dbPath()), bytes);
}

TEST_F(MaintenanceTest, BackupToAnUnwritablePlaceGivesTheSystemError) {
    testsupport::TempDir locked;
    std::string target;
    // As root the test uses a path under /sys, since a permission-less folder would not stop root.
    // Other users get a folder that is only readable and searchable, so no file can be created in
    // it.
    if (::geteuid() == 0) {
        target = "/sys/quillaros-copia.mdb";  // no one writes here, root included
    } else {
        fs::permissions(locked.path(), fs::perms::owner_read | fs::perms::owner_exec);
        target = locked.file("copia.mdb");
    }
    script_->files.push_back(QString::fromStdString(target));
    trigger("mnuSeguranças");
    // Full permissions are restored before any assert, so TempDir can still remove the folder if
    // an assert returns early.
    fs::permissions(locked.path(), fs::perms::owner_all);
    ASSERT_EQ(script_->messages.size(), 1);
    EXPECT_TRUE(script_->messages[0].text.startsWith(
        QStringLiteral("Erro durante a copia da base de dados!\rMensagem de sistema: ")))
        << script_->messages[0].text.toStdString();
    EXPECT_TRUE(script_->messages[0].text.endsWith(QStringLiteral(": 70  Permissão negada")))
        << script_->messages[0].text.toStdString();
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(MaintenanceTest, BackupProposesAFolderThatExists) {
    // A home without a Documents folder: the proposed copy goes to the home
    // folder, so that it can be taken as it stands; with one, it goes there.
    testsupport::TempDir home;
    // HOME is moved to an empty folder. canonicalPath resolves links such as a linked /tmp, so the
    // folders compare equal.
    testsupport::ScopedEnv h("HOME", home.path().string());
    testsupport::ScopedEnv c("XDG_CONFIG_HOME", (home.path() / "config").string());
    const QString homePath = QDir(QString::fromStdString(home.path().string())).canonicalPath();
    trigger("mnuSeguranças");
    // Created between the two commands, so the first proposal sees no Documents folder and the
    // second does.
    fs::create_directory(home.path() / "Documents");
    trigger("mnuSeguranças");
    ASSERT_EQ(script_->fileRequests.size(), 2);
    EXPECT_EQ(QFileInfo(script_->fileRequests[0].initialPath).absoluteDir().canonicalPath(), homePath);
    EXPECT_EQ(QFileInfo(script_->fileRequests[1].initialPath).absoluteDir().canonicalPath(),
              homePath + QStringLiteral("/Documents"));
}

TEST_F(MaintenanceTest, CancelledBackupShowsNothingAndReadsTheSettingsAgain) {
    // No answer is queued, so the dialog is cancelled: one file request and no message.
    trigger("mnuSeguranças");
    EXPECT_EQ(script_->fileRequests.size(), 1);
    EXPECT_TRUE(script_->messages.isEmpty());
    // The settings file is read afresh after the command.
    fs::remove(dir_.file("Orvane_Quillar.Ini"));
    trigger("mnuSeguranças");
    ASSERT_EQ(script_->messages.size(), 1);
    EXPECT_TRUE(script_->messages[0].text.startsWith(QStringLiteral("Erro na leitura do ficheiro INI.")));
}

namespace {
// The same fixture, with DirBD written without a trailing separator.
class MaintenanceWithoutSeparatorTest : public MaintenanceTest {
protected:
    MaintenanceWithoutSeparatorTest() : MaintenanceTest(false) {}
};
}  // namespace

TEST_F(MaintenanceWithoutSeparatorTest, DatabaseFolderWithoutTrailingSeparatorNamesTheLiveFile) {
    // Even without the separator, joining the folder and file name must give the live file's path,
    // and a backup to that path must be refused.
    EXPECT_EQ(Module1::PathInDirBD(Module1::kDbFileName), dbPath());
    script_->files.push_back(QString::fromStdString(dbPath()));
    trigger("mnuSeguranças");
    ASSERT_EQ(script_->messages.size(), 1);
    EXPECT_EQ(script_->messages[0].icon, core::dialogs::Icon::Critical);
}
