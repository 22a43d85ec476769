// window_pictures: pictures of the windows whose look is checked by eye (the
// line dialog with real data, with its longest entries, over the guide form,
// with a refusal's message box; the import dialog), for a review of the
// layout. It is not a test: it asserts nothing and ctest never runs it; it is
// built with everything else so that it keeps up with the windows.
//
// Run it with the folder the PNGs go to (made when missing):
//     build/bin/window_pictures /tmp/pictures
// It draws offscreen by default. To draw through a real X display (the
// fonts and style of a desktop), under Xvfb for instance:
//     QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/window_pictures /tmp/pictures
// One picture alone: add --gtest_filter=Pictures.LineDialog (the names are
// listed by --gtest_list_tests).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <iostream>

#include "../GUIA_NEW/admin_fixture.h"
#include "../GUIA_NEW/guideform/guide_fixture.h"
#include "../GUIA_NEW/linedialog/line_fixture.h"
#include "customers/frmCliente.h"
#include "guideform/frmCorresRes.h"
#include "settings/frmConfiguracao.h"
#include "linedialog/frmInCon.h"
#include "linedialog/line_validation.h"
#include "maintenance/frmImportacao.h"
#include "app/Module1_start.h"
#include "app/form_catalog.h"
#include "shell/forms.h"

namespace {

QString gFolder;

// Lets the windows lay themselves out and paint.
void Settle() {
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
}

// Writes `name`.png: the windows as they stand on the screen, each drawn at
// its place, the first underneath.
void Picture(const char* name, std::initializer_list<QWidget*> windows) {
    Settle();
    QRect all;
    for (QWidget* w : windows) all |= w->geometry();
    QPixmap picture(all.size());
    picture.fill(Qt::darkGray);
    {
        QPainter painter(&picture);
        for (QWidget* w : windows) painter.drawPixmap(w->geometry().topLeft() - all.topLeft(), w->grab());
    }
    const QString file = QDir(gFolder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    EXPECT_TRUE(picture.save(file)) << file.toStdString();
    std::cout << file.toStdString() << "\n";
}

// Clicks `button` of `window` with the real message boxes and pictures the
// message box it shows over the window as `name`.
void PictureOfMessage(const char* name, QWidget* window, QPushButton* button) {
    core::dialogs::SetBackend(nullptr);
    bool shown = false;
    QTimer::singleShot(300, [&] {
        if (QWidget* box = QApplication::activeModalWidget(); box && box != window) {
            shown = true;
            Picture(name, {window, box});
            box->close();
        }
    });
    button->click();
    EXPECT_TRUE(shown) << "no message box";
}

// The line dialog with the guide service's check standing aside.
class LineDialogPictures : public LineTest {
protected:
    LineDialogPictures() {
        linedialog::SetValidadorDeLinha([](const linedialog::ValidaProdutoArgs&) { return com::Variant(); });
        host_.tipo = "1";
    }
};

TEST_F(LineDialogPictures, LineDialog) {
    frmInCon* f = AbreJanela(1);
    EscolheNaJanela(f, "cmbProduto", "C06");
    EscolheNaJanela(f, "cmbZTax", "31");
    EscreveNaJanela(f, "txtQuantidade", "100");
    EscreveNaJanela(f, "txtEscalao", "2500");
    ServicoNaJanela(f, "04", "12,50");
    ServicoNaJanela(f, "06", "0");
    EscreveNaJanela(f, "txtRefClie", "REF-77");
    Named<QCheckBox>(f, "chkDivisaoRemetente")->setChecked(true);
    Picture("line_dialog", {f});

    // A line the guide service refuses, with the real message box over it.
    linedialog::SetValidadorDeLinha({});
    EscolheNaJanela(f, "cmbProduto", "C03");
    EscolheNaJanela(f, "cmbZTax", "03");
    EscreveNaJanela(f, "txtEscalao", "5000");
    PictureOfMessage("line_dialog_refused", f, Named<QPushButton>(f, "cmdCom_0"));
    f->Sair();
}

// A number pasted into the quantity box with a full stop, refused at
// "&Confirmar" with the real message box over the dialog.
TEST_F(LineDialogPictures, PastedNumberRefused) {
    frmInCon* f = AbreJanela(1);
    EscolheNaJanela(f, "cmbProduto", "C06");
    EscolheNaJanela(f, "cmbZTax", "31");
    auto* box = Named<QLineEdit>(f, "txtQuantidade");
    QApplication::clipboard()->setText(QStringLiteral("1.500"));
    box->setFocus();
    box->selectAll();
    box->paste();
    PictureOfMessage("line_dialog_pasted_number", f, Named<QPushButton>(f, "cmdCom_0"));
    f->Sair();
}

TEST_F(LineDialogPictures, LineDialogWithItsLongestEntries) {
    host_.jpp = true;
    frmInCon* f = AbreJanela(1);
    f->move(0, 0);
    EscolheNaJanela(f, "cmbProduto", "C40");
    EscolheNaJanela(f, "cmbZTax", "01");
    EscolheNaJanela(f, "cmbPTratamento", "1");
    for (const char* name : {"cmbDesconto", "cmbSampling", "cbConteudo", "cmbSEspeciais", "cmbFormato"}) {
        auto* list = Named<QComboBox>(f, name);
        int longest = 0;
        for (int i = 0; i < list->count(); ++i)
            if (list->itemText(i).size() > list->itemText(longest).size()) longest = i;
        if (list->isEnabled() && list->count() > 0) list->setCurrentIndex(longest);
    }
    Picture("line_dialog_longest", {f});
    f->Sair();
}

using GuideFormPictures = GuideFormTest;

// The guide form with its lines and the line dialog open on one of them for
// "&Alterar".
TEST_F(GuideFormPictures, LineDialogOverTheGuideForm) {
    Module1::RegisterForms();
    const int32_t id = addCliente(guidetest::Cliente{"1001", "Papelaria Central"});
    const int32_t n = addGuia(id, "1001", "55",
                              {guidetest::Linha{1, "03", "C03", 500, 7, "02", "0"},
                               guidetest::Linha{2, "31", "C10", 100, 2, "0", "0", {{"01", 0}, {"04", 1250}}}});
    auto* g = new frmCorresRes();
    g->RequestParam(n, 1);
    g->show();
    Clerk clerk;
    clerk.actions = {[&](frmInCon* f) {
        Picture("line_dialog_over_guide_form", {g, f});
        Named<QPushButton>(f, "cmdCom_2")->click();
    }};
    QTreeWidget* lines = Named<QTreeWidget>(g, "lstLinha");
    lines->setCurrentItem(lines->topLevelItem(1));
    Named<QPushButton>(g, "cmdOpe_1")->click();
    EXPECT_EQ(clerk.opened, 1);
    g->Unload();
    ProcessEvents();
}

// The import dialog as it opens on the user's documents folder.
class ImportDialogPictures : public LibraryTest {
protected:
    UserFolders home_;
};

TEST_F(ImportDialogPictures, ImportDialog) {
    ASSERT_TRUE(Module1::Main());
    std::filesystem::create_directories(home_.file("Documents/antigas"));
    testsupport::WriteFile(home_.file("Documents/Tarvelas200_5_3_12.mdb"), "x");
    auto* f = shell::Instance<frmImportacao>();
    f->show();
    f->move(0, 0);
    Picture("import_dialog", {f});
    Named<QPushButton>(f, "cmdCancel")->click();
}

// The settings dialog refusing a symbol shape that cannot hold a full page
// of a guide, with the real message box over it.
using SettingsPictures = LibraryTest;

TEST_F(SettingsPictures, SymbolShapeRefused) {
    ASSERT_TRUE(Module1::Main());
    auto* f = shell::Instance<frmConfiguracao>();
    f->show();
    f->move(0, 0);
    Named<QLineEdit>(f, "TxtNcol")->setText(QStringLiteral("1"));
    Named<QLineEdit>(f, "TxtNrow")->setText(QStringLiteral("3"));
    Named<QLineEdit>(f, "TxtErrorLevel")->setText(QStringLiteral("5"));
    PictureOfMessage("settings_shape_refused", f, Named<QPushButton>(f, "cmdCom_0"));
    Named<QPushButton>(f, "cmdCom_1")->click();
}

// The customer editor on a customer an import brought with texts longer
// than the editor's boxes take: each is shown whole, and the clerk's
// Backspace removes one character of it.
using CustomerPictures = LibraryTest;

TEST_F(CustomerPictures, CustomerEditorWithLongStoredTexts) {
    ASSERT_TRUE(Module1::Main());
    addCustomer(1, 1001, "Gráfica Conceição & Filhos, Artes Gráficas e Encadernação de Livros, Lda.", 5001);
    exec("UPDATE Tbl_Cliente SET Morada = 'Rua Dr. António José de Almeida, 101 - 1º Esquerdo, Bloco B', "
         "Localidade = 'Vila Nova de Santo André (Sines)', Cod_Postal = '7500100', "
         "Desig_Postal = 'VILA NOVA DE SANTO ANDRÉ CODEX', NContribuinte = '501234567'");
    exec("UPDATE Tbl_Contrato SET Designacao = 'Contrato 5001'");
    Module1::gOperacao = "Alterar";
    auto* e = shell::Instance<frmCliente>();
    e->RequestParam({1});
    e->show();
    e->move(0, 0);
    Picture("customer_editor_long_texts", {e});
    // One Backspace at the end of the contract's description and of the
    // name: one character goes, the rest stays.
    for (const char* box : {"txtDescContrato", "txtNome"}) {
        auto* line = Named<QLineEdit>(e, box);
        line->setFocus();
        line->end(false);
        QTest::keyClick(line, Qt::Key_Backspace);
    }
    Picture("customer_editor_long_texts_edited", {e});
    e->Unload();
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::cerr << "usage: window_pictures FOLDER [--gtest_filter=...]\n";
        return 2;
    }
    gFolder = QString::fromLocal8Bit(argv[1]);
    std::filesystem::create_directories(argv[1]);
    return RUN_ALL_TESTS();
}
