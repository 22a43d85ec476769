// Text exports: both file layouts byte for byte, the proposed names, the
// options dialog and its handshake, and the commands of the report and the
// guide list.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "../admin_fixture.h"
#include "../key_script.h"
#include "core/dialogs.h"
#include "another_programs_lock.h"
#include "com/hooks.h"
#include "report/frmDataGrid.h"
#include "app/MDICorre.h"
#include "app/Module1_start.h"
#include "exports/frmExport.h"
#include "exports/export_writers.h"
#include "lock_waits.h"
#include "shell/forms.h"
#include "core/recordset_model.h"
#include "vb/convert.h"
#include "vb/datetime.h"

namespace fs = std::filesystem;

namespace {

const std::string kName40(40, 'N');
const std::string kName41(41, 'M');

// A database of the test's own, for recordsets of any shape.
class Scratch {
public:
    Scratch() {
        ado::CreateDatabase(dir_.file("scratch.db"), "x");
        conn_ = ado::Connection::New();
        conn_->Open("Data Source=" + dir_.file("scratch.db") + ";Jet OLEDB:Database Password=x;");
    }
    com::Ref<ado::Recordset> Query(const std::string& sql, const std::vector<com::Variant>& params = {}) {
        return conn_->Query(sql, params);
    }
    std::string file(const std::string& name) const { return dir_.file(name); }

private:
    testsupport::TempDir dir_;
    com::Ref<ado::Connection> conn_;
};

// The guide list's recordset: its eight fields in the list's order.
com::Ref<ado::Recordset> GuideList(Scratch& s) {
    return s.Query(
        "SELECT 1001 AS Cod_Cliente, 11 AS Cod_Contrato, ? AS Nome, 7 AS Doro, '02-03-2026' AS Data_Req, "
        "'Observação ç' AS Observacoes, 31 AS N_Req, 'C-1' AS nCompromisso "
        "UNION ALL SELECT 1002, 22, ?, 8, '03-03-2026', NULL, 32, NULL",
        {kName40, kName41});
}

// The report's recordset: the seventeen fields.
com::Ref<ado::Recordset> ReportLines(Scratch& s) {
    return s.Query(
        "SELECT 5 AS Req1, 1 AS Req2, 5 AS Req, 3 AS Doro, 1 AS N_linha, '02/03/2026' AS Data, 1001 AS Cliente, "
        "'Alfa Expedições' AS Nome, 11 AS Contrato, '01 - Normal' AS Velocidade, 'C01 - Correio' AS Produto, "
        "'01 - Zona' AS Zona, 20 AS Peso, '01 - Formato' AS Formato, '01 - Âmbito' AS Ambito, 5 AS Quantidade, "
        "'CAMP' AS CodigoCampanha "
        "UNION ALL SELECT 5, 1, 5, 3, 2, '02/03/2026', 1001, 'Alfa Expedições', 11, '01 - Normal', 'C01 - Correio', "
        "'01 - Zona', 40, '01 - Formato', '01 - Âmbito', 6, NULL "
        "UNION ALL SELECT 6, 2, 6, 4, 1, '03/03/2026', 1002, 'Beta', 22, '01 - Normal', 'C01 - Correio', "
        "'01 - Zona', 60, '01 - Formato', '01 - Âmbito', 7, 'X'");
}

// Services as the library gives them: line 1 of guide 5 has one, line 2
// none, guide 6 four.
std::string Services(int32_t nReq, int32_t nLinha, const std::string& sep) {
    if (nReq == 5 && nLinha == 1) return "01 - Aviso" + sep + "1,50" + sep;
    if (nReq == 6) {
        std::string all;
        for (int i = 1; i <= 4; ++i) all += "0" + std::to_string(i) + " - S" + sep + std::to_string(i) + ",00" + sep;
        return all;
    }
    return " " + sep + " " + sep + " " + sep + " " + sep + " " + sep + " ";
}

std::string Read(const std::string& path) { return testsupport::ReadFile(path); }

}  // namespace

TEST(ExportWriters, GuideListLayoutWithTabAndSemicolon) {
    Scratch s;
    for (const std::string sep : {"\t", ";"}) {
        const std::string path = s.file("lista.txt");
        com::Ref<ado::Recordset> rs = GuideList(s);
        ASSERT_EQ(exports::WriteGuideList(rs, path, sep).kind, exports::Outcome::Done);
        const std::string t = sep, t2 = sep + sep, t4 = t2 + t2, t6 = t4 + t2;
        const std::string expected =
            "Cod_Cliente" + t + "Cod_Contrato" + t + "Nome" + t6 + "Doro" + t2 + "Data_Req" + t + "Observacoes" + t +
            "nCompromisso" + t + "\r\n" +
            "1001" + t2 + "11" + t2 + kName40 + t4 + "7" + t2 + "02-03-2026" + t + "Observa\xE7\xE3o \xE7" + t + "C-1" +
            t + "\r\n" +
            "1002" + t2 + "22" + t2 + kName41 + t + "8" + t2 + "03-03-2026" + t + t + t + "\r\n";
        EXPECT_EQ(Read(path), expected) << (sep == "\t" ? "TAB" : sep);
    }
}

TEST(ExportWriters, ReportLayoutWithServices) {
    Scratch s;
    for (const std::string sep : {"\t", ";"}) {
        const std::string path = s.file("relatorio.txt");
        ASSERT_EQ(exports::WriteReport(ReportLines(s), path, sep, Services).kind, exports::Outcome::Done);
        const std::string t = sep;
        const std::string common = "01 - Normal" + t + "C01 - Correio" + t + "01 - Zona" + t;
        const std::string expected =
            "Doro" + t + "N_linha" + t + "Data    " + t + "Cliente" + t + "Nome" + t + "Contrato" + t + "Velocidade" + t +
            "Produto" + t + "Zona" + t + "Peso" + t + "Formato" + t + "Ambito" + t + "Quantidade" + t +
            "CodigoCampanha" + t + "Servico1" + t + "Valor1" + t + "Servico2" + t + "Valor2" + t + "Servico3" + t +
            "Valor3" + t + "\r\n" +
            // One service: two fields, each followed by the separator.
            "3" + t + "1" + t + "02/03/2026" + t + "1001" + t + "Alfa Expedi\xE7\xF5" "es" + t + "11" + t + common +
            "20" + t + "01 - Formato" + t + "01 - \xC2mbito" + t + "5" + t + "CAMP" + t + "01 - Aviso" + t + "1,50" +
            t + "\r\n" +
            // No service: six blanks, no separator at the end; a Null is one blank.
            "3" + t + "2" + t + "02/03/2026" + t + "1001" + t + "Alfa Expedi\xE7\xF5" "es" + t + "11" + t + common +
            "40" + t + "01 - Formato" + t + "01 - \xC2mbito" + t + "6" + t + " " + t + " " + t + " " + t + " " + t +
            " " + t + " " + t + " " + "\r\n" +
            // Four services: eight fields, beyond the six headed.
            "4" + t + "1" + t + "03/03/2026" + t + "1002" + t + "Beta" + t + "22" + t + common + "60" + t +
            "01 - Formato" + t + "01 - \xC2mbito" + t + "7" + t + "X" + t + "01 - S" + t + "1,00" + t + "02 - S" + t +
            "2,00" + t + "03 - S" + t + "3,00" + t + "04 - S" + t + "4,00" + t + "\r\n";
        EXPECT_EQ(Read(path), expected) << (sep == "\t" ? "TAB" : sep);
    }
}

TEST(ExportWriters, FailuresCloseTheFileAndKeepTheCurrentRow) {
    Scratch s;
    com::Ref<ado::Recordset> rs = GuideList(s);
    rs->MoveNext();
    rs->put_Filter(com::Variant(std::string("Doro >= 7")));
    rs->MoveLast();
    const exports::Outcome missing = exports::WriteGuideList(rs, s.file("no-such-folder/lista.txt"), "\t");
    EXPECT_EQ(missing.kind, exports::Outcome::MissingFolder);
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    ASSERT_EQ(exports::WriteGuideList(rs, s.file("ok.txt"), ";").kind, exports::Outcome::Done);
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    EXPECT_EQ(vb::CStr(rs->Filter()), "Doro >= 7");
    // A folder where the file should be is a failure of its own.
    fs::create_directory(s.file("taken.txt"));
    const exports::Outcome taken = exports::WriteGuideList(rs, s.file("taken.txt"), ";");
    EXPECT_NE(taken.kind, exports::Outcome::Done);
    EXPECT_EQ(rs->AbsolutePosition(), 2);
}

TEST(ExportWriters, AFailurePartWayLeavesTheEarlierFileAsItWas) {
    Scratch s;
    const std::string path = s.file("relatorio.txt");
    testsupport::WriteFile(path, "a good export");
    int lines = 0;
    const auto failing = [&](int32_t, int32_t, const std::string&) -> std::string {
        if (++lines == 2) com::Raise(57);
        return "";
    };
    EXPECT_EQ(exports::WriteReport(ReportLines(s), path, "\t", failing).kind, exports::Outcome::Failed);
    EXPECT_EQ(Read(path), "a good export");
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
        EXPECT_NE(entry.path().filename().string()[0], '.') << "left behind: " << entry.path();
}

TEST(ExportWriters, TheProposedNameIsInAFolderThatExists) {
    // A home without a Documents folder: the name proposed as it stands must
    // be one the export can create.
    testsupport::TempDir home;
    testsupport::ScopedEnv h("HOME", home.path().string());
    testsupport::ScopedEnv c("XDG_CONFIG_HOME", (home.path() / "config").string());
    const QString homePath = QDir(QString::fromStdString(home.path().string())).canonicalPath();
    for (const char* prefix : {"CorR", "CorG"}) {
        const QFileInfo proposed(exports::ProposedName(prefix));
        EXPECT_TRUE(proposed.absoluteDir().exists()) << proposed.filePath().toStdString();
        EXPECT_EQ(QDir(proposed.absolutePath()).canonicalPath(), homePath);
    }
    // With a Documents folder, the name goes there.
    fs::create_directory(home.path() / "Documents");
    const QFileInfo proposed(exports::ProposedName("CorR"));
    EXPECT_EQ(QDir(proposed.absolutePath()).canonicalPath(), homePath + QStringLiteral("/Documents"));
}

TEST(ExportWriters, ProposedNames) {
    EXPECT_EQ(exports::ProposedName(QStringLiteral("/home/u/Documents"), "CorR", 45, 14, 37),
              QStringLiteral("/home/u/Documents/CorR0451437.txt"));
    EXPECT_EQ(exports::ProposedName(QStringLiteral("/x"), "CorG", 365, 0, 5), QStringLiteral("/x/CorG3650005.txt"));
    com::hooks::SetClock([] { return vb::MakeDate(vb::DateParts{2026, 2, 14, 14, 37, 12}); });
    EXPECT_TRUE(exports::ProposedName("CorR").endsWith(QStringLiteral("/CorR0451437.txt")));
    com::hooks::SetClock([] { return vb::MakeDate(vb::DateParts{2024, 12, 31, 9, 3, 0}); });
    EXPECT_TRUE(exports::ProposedName("CorG").endsWith(QStringLiteral("/CorG3660903.txt")));
    com::hooks::ResetAll();
    EXPECT_EQ(exports::SeparadorExport(true, QStringLiteral(";")), QStringLiteral("\t"));
    EXPECT_EQ(exports::SeparadorExport(false, QStringLiteral(";")), QStringLiteral(";"));
}

namespace {

class ExportCommandTest : public LibraryTest {
protected:
    ExportCommandTest() {
        EXPECT_TRUE(Module1::Main());
        script_->messages.clear();
    }
    // Acts on the export dialog once it shows.
    void whenDialogShows(std::function<void(frmExport*)> act) {
        QTimer::singleShot(0, [act] {
            auto* d = qobject_cast<frmExport*>(shell::IfLoaded(QStringLiteral("frmExport")));
            ASSERT_TRUE(d);
            ASSERT_TRUE(d->isVisible());
            act(d);
        });
    }
    // Customer 1001 with guide 1 of 2 March 2026: line 1 with service 01 of
    // 1,50 and, with `secondLine`, line 2 without services; the clock on 15
    // March 2026 and the summary report opened from the menu on it.
    frmDataGrid* openReportOfOneGuide(bool secondLine = false) {
        addCustomer(1, 1001, "Construções Ávila", 11);
        addGuide(1, 1, "2026-03-02", 1);
        addLine(1, 1, 20);
        if (secondLine) addLine(1, 2, 40);
        addService(1, 1, "01", "150");
        com::hooks::SetClock([] { return vb::MakeDate(vb::DateParts{2026, 3, 15, 9, 0, 0}); });
        MDICorre::Instance()->MenuItem(QStringLiteral("mnuRelatGuias"))->trigger();
        return qobject_cast<frmDataGrid*>(shell::IfLoaded(QStringLiteral("frmDataGrid")));
    }
    Scratch scratch_;
};

}  // namespace

TEST_F(ExportCommandTest, DialogChoosesTheSeparatorAndTheFile) {
    com::Ref<ado::Recordset> rs = GuideList(scratch_);
    const std::string path = dir_.file("lista.txt");
    whenDialogShows([&](frmExport* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Exportação para Ficheiro Texto"));
        EXPECT_TRUE(Module1::gExportCancelado);
        EXPECT_TRUE(Named<QCheckBox>(d, "Check1")->isChecked());
        EXPECT_TRUE(Named<QLineEdit>(d, "Text1")->text().isEmpty());
        EXPECT_EQ(Named<QLineEdit>(d, "Text1")->maxLength(), 1);
        EXPECT_TRUE(Named<QLineEdit>(d, "Text2")->text().contains(QStringLiteral("CorR")));
        EXPECT_EQ(TabOrder(Named<QCheckBox>(d, "Check1"), 5), (QStringList{"Check1", "Text1", "Text2", "CmdBrowse", "Command1"}));
        EXPECT_TRUE(Named<QPushButton>(d, "Command1")->isDefault());
        // Typing a character unticks TAB; ticking TAB empties it.
        TypeText(Named<QLineEdit>(d, "Text1"), QStringLiteral(";"));
        EXPECT_FALSE(Named<QCheckBox>(d, "Check1")->isChecked());
        Named<QCheckBox>(d, "Check1")->setChecked(true);
        EXPECT_TRUE(Named<QLineEdit>(d, "Text1")->text().isEmpty());
        Named<QCheckBox>(d, "Check1")->setChecked(false);
        // No separator at all is refused.
        Named<QPushButton>(d, "Command1")->click();
        EXPECT_EQ(script_->messages.value(0).text, QStringLiteral("Não indicou qualquer separador."));
        EXPECT_TRUE(d->isVisible());
        TypeText(Named<QLineEdit>(d, "Text1"), QStringLiteral(";"));
        // Browse: Cancel changes nothing; a name is taken.
        const QString before = Named<QLineEdit>(d, "Text2")->text();
        Named<QPushButton>(d, "CmdBrowse")->click();
        EXPECT_EQ(Named<QLineEdit>(d, "Text2")->text(), before);
        script_->files.push_back(QString::fromStdString(path));
        Named<QPushButton>(d, "CmdBrowse")->click();
        EXPECT_EQ(script_->fileRequests.last().filter, QStringLiteral("Text Files (*.txt)|*.txt"));
        EXPECT_EQ(Named<QLineEdit>(d, "Text2")->text(), QString::fromStdString(path));
        PressKey(Named<QLineEdit>(d, "Text2"), Qt::Key_Return);
    });
    rs->MoveNext();
    exports::ExportaLista(rs);
    ASSERT_EQ(script_->messages.size(), 2);
    EXPECT_EQ(script_->messages[1].text, QStringLiteral("Processo de exportação concluido!"));
    EXPECT_EQ(script_->messages[1].title, QStringLiteral("Listagem de Guias Quillaros"));
    EXPECT_EQ(script_->messages[1].icon, core::dialogs::Icon::Exclamation);
    EXPECT_EQ(Read(path).substr(0, 12), "Cod_Cliente;");
    EXPECT_EQ(rs->AbsolutePosition(), 2) << "the list's current row comes back";
    EXPECT_FALSE(shell::IfLoaded(QStringLiteral("frmExport")));
}

// A separator dragged from another program into its one-character box:
// answered as the box takes it (a longer text as a copy of its first
// character, or not at all), so that the other program keeps its text.
TEST_F(ExportCommandTest, DragsIntoTheSeparatorsBoxLoseNothing) {
    com::Ref<ado::Recordset> rs = GuideList(scratch_);
    whenDialogShows([&](frmExport* d) {
        EXPECT_EQ(DragIntoEveryLimitedBox(d).join(' ').toStdString(), "Text1");
        PressKey(Named<QLineEdit>(d, "Text2"), Qt::Key_Escape);
    });
    exports::ExportaLista(rs);
    EXPECT_TRUE(script_->messages.isEmpty());
}

TEST_F(ExportCommandTest, ClosingTheDialogWritesNothing) {
    com::Ref<ado::Recordset> rs = GuideList(scratch_);
    QString proposed;
    whenDialogShows([&](frmExport* d) {
        proposed = d->FileName();
        PressKey(Named<QLineEdit>(d, "Text2"), Qt::Key_Escape);
    });
    exports::ExportaLista(rs);
    EXPECT_TRUE(script_->messages.isEmpty());
    EXPECT_TRUE(Module1::gExportCancelado);
    EXPECT_FALSE(proposed.isEmpty());
    EXPECT_FALSE(fs::exists(proposed.toStdString()));
    // A recordset without rows opens no dialog.
    rs->put_Filter(com::Variant(std::string("Doro = 99")));
    exports::ExportaLista(rs);
    EXPECT_FALSE(shell::IfLoaded(QStringLiteral("frmExport")));
    EXPECT_TRUE(script_->messages.isEmpty());
}

TEST_F(ExportCommandTest, MissingFolderIsTold) {
    com::Ref<ado::Recordset> rs = GuideList(scratch_);
    whenDialogShows([&](frmExport* d) {
        d->SetFileName(QString::fromStdString(dir_.file("nowhere/lista.txt")));
        Named<QPushButton>(d, "Command1")->click();
    });
    exports::ExportaLista(rs);
    ASSERT_EQ(script_->messages.size(), 1);
    EXPECT_EQ(script_->messages[0].text, QStringLiteral("O Directório escolhido para a exportação, não existe."));
    EXPECT_EQ(script_->messages[0].icon, core::dialogs::Icon::Information);
    EXPECT_EQ(script_->messages[0].title, QStringLiteral("Doro Quillaros"));
}

TEST_F(ExportCommandTest, FailuresSayWhatHappened) {
    // A folder that refuses new files: a read-only folder, or for root (whom
    // permissions do not refuse) the kernel's own folder of devices.
    testsupport::TempDir locked;
    fs::permissions(locked.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const std::string refused = ::geteuid() == 0 ? "/sys/CorR0451437.txt" : locked.file("CorR0451437.txt");
    fs::create_symlink("/dev/full", dir_.file("cheio.txt"));  // a disk with no room left
    ASSERT_EQ(::mkfifo(dir_.file("fila.txt").c_str(), 0600), 0);  // no reader comes: refused, not waited on
    const QString missing = QStringLiteral("O Directório escolhido para a exportação, não existe.");
    const struct {
        std::string path;
        QString text;
        core::dialogs::Icon icon;
    } cases[] = {
        {dir_.file("cheio.txt"), QStringLiteral("Erro:61 Disco cheio"), core::dialogs::Icon::None},
        {refused, QStringLiteral("Erro:70 Permissão negada"), core::dialogs::Icon::None},
        {dir_.file("fila.txt"), QStringLiteral("Erro:75 Erro de acesso ao caminho/ficheiro"), core::dialogs::Icon::None},
        {"", missing, core::dialogs::Icon::Information},
        {dir_.file("nowhere/lista.txt"), missing, core::dialogs::Icon::Information},
        {dbPath(), QString::fromUtf8(exports::kRefusedText), core::dialogs::Icon::Critical},
    };
    com::Ref<ado::Recordset> rs = GuideList(scratch_);
    for (const auto& c : cases) {
        script_->messages.clear();
        whenDialogShows([&](frmExport* d) {
            d->SetFileName(QString::fromStdString(c.path));
            Named<QPushButton>(d, "Command1")->click();
        });
        exports::ExportaLista(rs);
        ASSERT_EQ(script_->messages.size(), 1) << c.path;
        EXPECT_EQ(script_->messages[0].text, c.text) << c.path;
        EXPECT_EQ(script_->messages[0].icon, c.icon) << c.path;
    }
    fs::permissions(locked.path(), fs::perms::owner_all);
    EXPECT_EQ(vb::CStr(conn()->Query("PRAGMA integrity_check")->Value(0)), "ok");
}

TEST_F(ExportCommandTest, TheNameBoxShowsAWholePath) {
    const QString typical = QStringLiteral("/home/utilizador/Documentos/Exportações/CorR0451437.txt");
    int shown = 0, needed = 0;
    whenDialogShows([&](frmExport* d) {
        d->SetFileName(typical);
        shown = Named<QLineEdit>(d, "Text2")->contentsRect().width();
        needed = Named<QLineEdit>(d, "Text2")->fontMetrics().horizontalAdvance(typical) + 8;  // the box's own margins
        PressKey(Named<QLineEdit>(d, "Text2"), Qt::Key_Escape);
    });
    exports::ExportaLista(GuideList(scratch_));
    EXPECT_GE(shown, needed);
}

TEST_F(ExportCommandTest, ReportExportCarriesTheServicesOfEachLine) {
    auto* report = openReportOfOneGuide(true);
    ASSERT_TRUE(report);
    Named<QTableView>(report, "DataGrid1")->setCurrentIndex(report->ReportModel()->index(1, 3));
    const std::string path = dir_.file("relatorio.txt");
    whenDialogShows([&](frmExport* d) {
        EXPECT_TRUE(d->FileName().endsWith(QStringLiteral("CorG0740900.txt")));
        d->SetFileName(QString::fromStdString(path));
        Named<QPushButton>(d, "Command1")->click();
    });
    Named<QPushButton>(report, "CmdExportar")->click();
    ASSERT_EQ(script_->messages.size(), 1);
    EXPECT_EQ(script_->messages[0].title, QStringLiteral("Relatório Resumo Serv Fundamentais"));
    const std::string text = Read(path);
    EXPECT_NE(text.find("\t1\t02/03/2026\t1001\tConstru\xE7\xF5" "es \xC1vila\t"), std::string::npos);
    EXPECT_NE(text.find("\t01 - "), std::string::npos) << "the service of line 1";
    EXPECT_NE(text.find("\t1,50\t\r\n"), std::string::npos);
    EXPECT_NE(text.find("\t \t \t \t \t \t \r\n"), std::string::npos) << "line 2 without services";
    EXPECT_FALSE(report->Exporting());
    // The grid and its commands work on.
    EXPECT_EQ(report->Recordset()->AbsolutePosition(), 1);
    Named<QPushButton>(report, "cmdRefresh")->click();
    EXPECT_EQ(report->ReportModel()->rowCount(), 2);
}

// A line's services that cannot be read stop the report's export: the clerk
// is told why, and no file is written, rather than a file whose lines lack
// their services said to be exported.
TEST_F(ExportCommandTest, AReportExportWhoseServicesCannotBeReadWritesNothing) {
    auto* report = openReportOfOneGuide();
    ASSERT_TRUE(report);
    exec("ALTER TABLE Tbl_Linha_ServicoEspecial RENAME TO Tbl_Servicos_Fora");
    const std::string path = dir_.file("relatorio.txt");
    whenDialogShows([&](frmExport* d) {
        d->SetFileName(QString::fromStdString(path));
        Named<QPushButton>(d, "Command1")->click();
    });
    Named<QPushButton>(report, "CmdExportar")->click();
    exec("ALTER TABLE Tbl_Servicos_Fora RENAME TO Tbl_Linha_ServicoEspecial");
    ASSERT_EQ(script_->messages.size(), 1);
    EXPECT_TRUE(script_->messages[0].text.startsWith(QStringLiteral("Erro:"))) << script_->messages[0].text.toStdString();
    EXPECT_FALSE(std::filesystem::exists(path));
}

namespace {

class ReportExportOnANetworkFolderTest : protected NetworkFolder,
                                         protected testsupport::LockWaits,
                                         public ExportCommandTest {};

}  // namespace

// The library answers no text for a line's services, where the database
// answers their statement run again (another program let go of its lock just
// after the library's read had waited for it and given up): the export stops
// and writes nothing, the clerk reads a Portuguese sentence, and the
// technical text goes to the program's log.
TEST_F(ReportExportOnANetworkFolderTest, AServicesReadTheDatabaseAnswersIsToldInPortuguese) {
    auto* report = openReportOfOneGuide();
    ASSERT_TRUE(report);
    ASSERT_TRUE(script_->messages.isEmpty());
    const std::string path = dir_.file("relatorio.txt");
    std::unique_ptr<AnotherProgramsLock> lock;
    whenDialogShows([&](frmExport* d) {
        d->SetFileName(QString::fromStdString(path));
        // The library's read of the line's services, then the program's.
        lock = std::make_unique<AnotherProgramsLock>(dbPath());
        lock->ReleaseAt(
            *conn(),
            [](const std::string& sql) {
                return sql.rfind("SELECT Tbl_Linha_ServicoEspecial.CodigoServicoEspecial AS CodigoServicoEspecial, ",
                                 0) == 0;
            },
            2);
        Reset();
        Named<QPushButton>(d, "Command1")->click();
    });
    Named<QPushButton>(report, "CmdExportar")->click();
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->Seen(), 2);
    EXPECT_FALSE(lock->Held());
    EXPECT_EQ(WaitedMs(), 5000) << "one wait of five seconds";
    ASSERT_EQ(script_->messages.size(), 1);
    EXPECT_EQ(script_->messages[0].text,
              QStringLiteral("Ocorreu um erro inesperado.\r\nA operação não foi concluída: tente de novo e, se o erro "
                             "se repetir, contacte o apoio técnico."));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_NE(testsupport::ReadFile(Module1::LogPath()).find("Exportação: Erro: cls_Guia.getRSServEspExport: "),
              std::string::npos);
    EXPECT_FALSE(report->Exporting());
}

// Return held in the export dialog, delivered as a busy machine delivers it
// (KeyScript), in the file name's box (Enter presses the default button)
// and on that button reached with Tab (a focused default button presses
// itself on every Enter): one export, and its "concluido" message is still
// open when the key is let go; a single short press then closes it. The
// message is the program's own box (the Qt back end).
TEST_F(ExportCommandTest, AHeldReturnExportsOnceAndItsMessageStays) {
    core::dialogs::SetBackend(nullptr);
    com::Ref<ado::Recordset> rs = GuideList(scratch_);
    for (int tabs : {0, 2}) {
        SCOPED_TRACE(tabs ? "on the default button, reached with Tab" : "in the file name's box");
        const std::string path = dir_.file("lista" + std::to_string(tabs) + ".txt");
        QPointer<frmExport> dialog;
        QString focused, message;
        KeyScript keys;
        keys.WaitFor([&] {
                dialog = qobject_cast<frmExport*>(shell::IfLoaded(QStringLiteral("frmExport")));
                return dialog && dialog->isVisible() && QApplication::activeModalWidget() == dialog;
            })
            .Then([&] {
                dialog->SetFileName(QString::fromStdString(path));
                Named<QLineEdit>(dialog, "Text2")->setFocus();
            });
        for (int i = 0; i < tabs; ++i) keys.Tap(Qt::Key_Tab);
        keys.HoldReturnThenAnswerItsBox(focused, message);
        keys.Start();
        exports::ExportaLista(rs);
        EXPECT_TRUE(keys.Wait()) << "the single press closed the message";
        EXPECT_EQ(focused.toStdString(), tabs ? "Command1" : "Text2");
        EXPECT_EQ(message.toStdString(), "Processo de exportação concluido!");
        EXPECT_EQ(Read(path).substr(0, 12), "Cod_Cliente\t");
        EXPECT_FALSE(shell::IfLoaded(QStringLiteral("frmExport")));
        ProcessEvents();
    }
}
