// The import dialog: its versions, its checks and imports of earlier
// databases through the library with the dialog's own progress bar.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

#include "../admin_fixture.h"
#include "maintenance/frmImportacao.h"
#include "maintenance/import_choice.h"
#include "shell/MDICorre.h"
#include "shell/Module1.h"
#include "shell/forms.h"
#include "ui_frmImportacao.h"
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

namespace {

class ImportDialogTest : public LibraryTest {
protected:
    ImportDialogTest() {
        EXPECT_TRUE(Module1::Main());
        script_->messages.clear();
    }
    frmImportacao* open() { return forms::Instance<frmImportacao>(); }
    int count(const char* table) { return vb::CLng(scalar(std::string("SELECT COUNT(*) FROM ") + table)); }
};

}  // namespace

TEST_F(ImportDialogTest, OpensOnTheDatabaseFolderWithTheNewestVersion) {
    frmImportacao* f = open();
    auto* ui = f->ui();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Importação de Dados para versão ") + Module1::ProgramVersion());
    ASSERT_EQ(ui->cmbVersao->count(), 7);
    EXPECT_EQ(ui->cmbVersao->currentText(), QStringLiteral("5.3.14"));
    EXPECT_FALSE(ui->cmbVersao->isEditable());
    EXPECT_FALSE(ui->PrgBar->isVisible());
    EXPECT_EQ(ui->txtcaminho->text(), QString::fromStdString(dir_.path().string()));
    ASSERT_EQ(ui->File1->count(), 1);
    EXPECT_EQ(ui->File1->item(0)->text(), QStringLiteral("Tarvelas200_5_3_13.mdb"));
    EXPECT_EQ(ui->cmdImporta->text(), QStringLiteral("&Importar Dados"));
    EXPECT_EQ(ui->cmdCancel->text(), QStringLiteral("&Fechar"));
}

TEST_F(ImportDialogTest, RefusalsChangeNothing) {
    addCustomer(1, 1001, "Expedidor", 11);
    frmImportacao* f = open();
    auto* ui = f->ui();
    // Cancel at the warning.
    script_->answers.push_back(dialogs::vbCancel);
    ui->cmdImporta->click();
    ASSERT_EQ(script_->messages.size(), 1);
    EXPECT_EQ(script_->messages[0].title, QStringLiteral("Importação de informação"));
    EXPECT_EQ(script_->messages[0].icon, dialogs::Icon::Information);
    // The folder alone.
    script_->messages.clear();
    ui->cmdImporta->click();
    ASSERT_EQ(script_->messages.size(), 2);
    EXPECT_EQ(script_->messages[1].text, QStringLiteral("Verifique se o caminho ou o ficheiro em causa existem."));
    // The live database as version 5.3.13.
    script_->messages.clear();
    f->File1_Click(QStringLiteral("Tarvelas200_5_3_13.mdb"));
    ui->cmbVersao->setCurrentIndex(5);
    ui->cmdImporta->click();
    ASSERT_EQ(script_->messages.size(), 2);
    EXPECT_EQ(script_->messages[1].title, QStringLiteral("Importação de Dados"));
    EXPECT_TRUE(script_->messages[1].text.contains(QStringLiteral("base de dados da aplicação")));
    // A file of another version.
    script_->messages.clear();
    ui->txtcaminho->setText(QStringLiteral(OQ_FIXTURES_DIR "/import/Tarvelas200_5_3_10.mdb"));
    ui->cmbVersao->setCurrentIndex(0);
    ui->cmdImporta->click();
    ASSERT_EQ(script_->messages.size(), 2);
    EXPECT_EQ(script_->messages[1].text,
              QStringLiteral("O ficheiro seleccionado, não vorezavonde à versão de importação pretendida."));
    EXPECT_FALSE(ui->PrgBar->isVisible());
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
        auto* ui = f->ui();
        f->SetFolder(QString::fromStdString(source.path().string()));
        ASSERT_EQ(ui->File1->count(), 1) << name;
        f->File1_Click(ui->File1->item(0)->text());
        EXPECT_EQ(ui->txtcaminho->text(), QString::fromStdString(source.file(name)));
        ui->cmbVersao->setCurrentIndex(version);
        QList<int> values;
        QObject::connect(ui->PrgBar, &QProgressBar::valueChanged, [&values](int v) { values << v; });
        script_->messages.clear();
        ui->cmdImporta->click();
        ASSERT_EQ(script_->messages.size(), 2) << name;
        EXPECT_EQ(script_->messages[1].text, QStringLiteral("Base de Dados importada com sucesso.")) << name;
        EXPECT_EQ(values, (QList<int>{10, 20, 30, 40, 70, 100, 0})) << name;
        EXPECT_TRUE(ui->PrgBar->isVisibleTo(f));
        EXPECT_EQ(ui->PrgBar->value(), 0);
        EXPECT_GT(count("Tbl_Cliente"), 0) << name;
        EXPECT_GT(count("Tbl_Linha"), 0) << name;
        EXPECT_TRUE(forms::IfLoaded(QStringLiteral("frmImportacao"))) << "the dialog stays open";
        f->ui()->cmdCancel->click();
        EXPECT_FALSE(forms::IfLoaded(QStringLiteral("frmImportacao")));
        ProcessEvents();
    }
}

TEST_F(ImportDialogTest, MenuOpensTheDialogModal) {
    QTimer::singleShot(0, [] {
        auto* f = qobject_cast<frmImportacao*>(forms::IfLoaded(QStringLiteral("frmImportacao")));
        ASSERT_TRUE(f);
        EXPECT_EQ(f->windowModality(), Qt::ApplicationModal);
        f->ui()->cmdCancel->click();
    });
    MDICorre::Instance()->MenuItem(QStringLiteral("mnuRaizImportar"))->trigger();
    EXPECT_TRUE(script_->messages.isEmpty());
}
