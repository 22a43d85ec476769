// The dialog itself: its controls, tab order and keys, the clerk's actions
// reaching the draft, and AbreLinha opening it modally for the guide form.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>

#include "linedialog/frmInCon.h"
#include "linedialog/line_validation.h"
#include "line_fixture.h"

using guideentry::Campo;
using guideentry::Lista;

namespace {

// The dialog's controls, found by name.
struct Controles {
    QComboBox* cmbProduto;
    QComboBox* cmbZTax;
    QComboBox* cmbVelocidade;
    QComboBox* cmbFormato;
    QComboBox* cmbPTratamento;
    QComboBox* cmbDesconto;
    QComboBox* cbConteudo;
    QComboBox* cmbSEspeciais;
    QComboBox* cmbSampling;
    QComboBox* cmbAmbito;
    QLineEdit* txtEscalao;
    QLineEdit* txtQuantidade;
    QLineEdit* txtSemanas;
    QLineEdit* txtEc;
    QLineEdit* txtSEValor;
    QLineEdit* txtCodigoCampanha;
    QLineEdit* txtRefClie;
    QLabel* lblProduto;
    QLabel* lblZTax;
    QLabel* Label5;
    QLabel* lblQuantidade;
    QLabel* lblVelocidade;
    QLabel* lblFormato;
    QLabel* lblPTratamento;
    QLabel* lblDesconto;
    QLabel* lblSampling;
    QLabel* lblConteudo;
    QLabel* lblRefClie;
    QLabel* lblSemanas;
    QLabel* lblEc;
    QLabel* lblCodigoCampanha;
    QPushButton* cmdCom_0;
    QPushButton* cmdCom_1;
    QPushButton* cmdCom_2;
    QPushButton* Command1_0;
    QPushButton* Command1_1;
    QGroupBox* Frame1;
    QCheckBox* chkDivisaoRemetente;
    QTreeWidget* lstLinhaSEspecial;
    explicit Controles(QWidget* f)
        : cmbProduto(f->findChild<QComboBox*>("cmbProduto")),
          cmbZTax(f->findChild<QComboBox*>("cmbZTax")),
          cmbVelocidade(f->findChild<QComboBox*>("cmbVelocidade")),
          cmbFormato(f->findChild<QComboBox*>("cmbFormato")),
          cmbPTratamento(f->findChild<QComboBox*>("cmbPTratamento")),
          cmbDesconto(f->findChild<QComboBox*>("cmbDesconto")),
          cbConteudo(f->findChild<QComboBox*>("cbConteudo")),
          cmbSEspeciais(f->findChild<QComboBox*>("cmbSEspeciais")),
          cmbSampling(f->findChild<QComboBox*>("cmbSampling")),
          cmbAmbito(f->findChild<QComboBox*>("cmbAmbito")),
          txtEscalao(f->findChild<QLineEdit*>("txtEscalao")),
          txtQuantidade(f->findChild<QLineEdit*>("txtQuantidade")),
          txtSemanas(f->findChild<QLineEdit*>("txtSemanas")),
          txtEc(f->findChild<QLineEdit*>("txtEc")),
          txtSEValor(f->findChild<QLineEdit*>("txtSEValor")),
          txtCodigoCampanha(f->findChild<QLineEdit*>("txtCodigoCampanha")),
          txtRefClie(f->findChild<QLineEdit*>("txtRefClie")),
          lblProduto(f->findChild<QLabel*>("lblProduto")),
          lblZTax(f->findChild<QLabel*>("lblZTax")),
          Label5(f->findChild<QLabel*>("Label5")),
          lblQuantidade(f->findChild<QLabel*>("lblQuantidade")),
          lblVelocidade(f->findChild<QLabel*>("lblVelocidade")),
          lblFormato(f->findChild<QLabel*>("lblFormato")),
          lblPTratamento(f->findChild<QLabel*>("lblPTratamento")),
          lblDesconto(f->findChild<QLabel*>("lblDesconto")),
          lblSampling(f->findChild<QLabel*>("lblSampling")),
          lblConteudo(f->findChild<QLabel*>("lblConteudo")),
          lblRefClie(f->findChild<QLabel*>("lblRefClie")),
          lblSemanas(f->findChild<QLabel*>("lblSemanas")),
          lblEc(f->findChild<QLabel*>("lblEc")),
          lblCodigoCampanha(f->findChild<QLabel*>("lblCodigoCampanha")),
          cmdCom_0(f->findChild<QPushButton*>("cmdCom_0")),
          cmdCom_1(f->findChild<QPushButton*>("cmdCom_1")),
          cmdCom_2(f->findChild<QPushButton*>("cmdCom_2")),
          Command1_0(f->findChild<QPushButton*>("Command1_0")),
          Command1_1(f->findChild<QPushButton*>("Command1_1")),
          Frame1(f->findChild<QGroupBox*>("Frame1")),
          chkDivisaoRemetente(f->findChild<QCheckBox*>("chkDivisaoRemetente")),
          lstLinhaSEspecial(f->findChild<QTreeWidget*>("lstLinhaSEspecial")) {}
};

void Tecla(QWidget* w, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

void Escreve(QLineEdit* box, const QString& text) {
    for (QChar c : text) Tecla(box, c.unicode(), QString(c));
}

int IndiceDe(QComboBox* combo, const QString& code) {
    for (int i = 0; i < combo->count(); ++i)
        if (guideentry::ExtraiCodigo(combo->itemText(i)) == code) return i;
    return -1;
}

class DialogTest : public LineTest {
protected:
    void SetUp() override {
        guideentry::SetValidadorDeLinha([](const guideentry::ValidaProdutoArgs&) { return com::Variant(); });
        host_.tipo = "1";
    }
    frmInCon* Abre(int operacao, com::Ref<_cls_Guia_Linha> linha = {}) {
        host_.operacao = operacao;
        if (!linha) linha = host_.NovaLinha();
        frmInCon* f = forms::Instance<frmInCon>();
        f->Prepara(host_, linha, operacao == 1 ? 0 : 1);
        f->show();
        return f;
    }
};

TEST_F(DialogTest, ControlsCaptionsLimitsAndTabOrder) {
    frmInCon* f = Abre(1);
    Controles c(f);
    Controles* ui = &c;
    EXPECT_EQ(f->windowTitle(), "Linha de Produto");
    struct {
        QLabel* label;
        const char* text;
    } captions[] = {{ui->lblProduto, "Produto"},       {ui->lblZTax, "Zona de Taxação"},
                    {ui->Label5, "Escalão de Peso"},   {ui->lblQuantidade, "Quantidade"},
                    {ui->lblVelocidade, "Velocidade"}, {ui->lblFormato, "Formato"},
                    {ui->lblPTratamento, "Pré-Tratamento"}, {ui->lblDesconto, "Descontos"},
                    {ui->lblSampling, "Caract. Entrega"},   {ui->lblConteudo, "Conteúdos"},
                    {ui->lblRefClie, "Ref.Cliente"},        {ui->lblSemanas, "Semanas"},
                    {ui->lblEc, "Quant Ec"},                {ui->lblCodigoCampanha, "Codigo/Autorização Campanha"}};
    for (const auto& c : captions) EXPECT_EQ(c.label->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(ui->Frame1->title(), "Servicos Especiais");
    EXPECT_EQ(ui->chkDivisaoRemetente->text(), QString::fromUtf8("Divisão Remetente"));
    EXPECT_EQ(ui->lstLinhaSEspecial->headerItem()->text(0), QString::fromUtf8("Serviço Especial"));
    EXPECT_EQ(ui->lstLinhaSEspecial->headerItem()->text(1), "Valor");
    EXPECT_FALSE(ui->cmbAmbito->isVisible());
    struct {
        QLineEdit* box;
        int max;
    } limits[] = {{ui->txtEscalao, 6}, {ui->txtQuantidade, 7}, {ui->txtRefClie, 9}, {ui->txtSEValor, 8},
                  {ui->txtSemanas, 1}, {ui->txtEc, 4},          {ui->txtCodigoCampanha, 13}};
    for (const auto& l : limits) EXPECT_EQ(l.box->maxLength(), l.max) << l.box->objectName().toStdString();
    // The buttons and their keys.
    EXPECT_EQ(ui->cmdCom_0->text(), "&Confirmar");
    EXPECT_EQ(ui->cmdCom_1->text(), "&Limpar");
    EXPECT_EQ(ui->cmdCom_2->text(), "&Sair");
    EXPECT_EQ(ui->cmdCom_0->shortcut(), QKeySequence("Alt+C"));
    EXPECT_EQ(ui->cmdCom_1->shortcut(), QKeySequence("Alt+L"));
    EXPECT_EQ(ui->cmdCom_2->shortcut(), QKeySequence("Alt+S"));
    for (QPushButton* b : {ui->cmdCom_0, ui->cmdCom_1, ui->cmdCom_2, ui->Command1_0, ui->Command1_1})
        EXPECT_FALSE(b->isDefault() || b->autoDefault()) << "Enter never confirms by itself";
    // Tab order: the clerk's path through the line.
    QWidget* esperado[] = {ui->cmbProduto,  ui->cmbZTax,        ui->txtEscalao,        ui->txtQuantidade,
                           ui->cmbVelocidade, ui->cmbFormato,   ui->cmbDesconto,       ui->cmbSampling,
                           ui->txtSemanas,  ui->txtEc,          ui->cmbSEspeciais,     ui->txtSEValor,
                           ui->Command1_0,  ui->Command1_1,     ui->lstLinhaSEspecial, ui->txtCodigoCampanha,
                           ui->cmdCom_0,    ui->cmdCom_1,       ui->cmdCom_2};
    QWidget* w = ui->cmbProduto;
    for (size_t i = 1; i < std::size(esperado); ++i) {
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus || w->focusProxy()) w = w->nextInFocusChain();
        EXPECT_EQ(w, esperado[i]) << i;
        w = esperado[i];
    }
    f->Sair();
}

TEST_F(DialogTest, ClerksChoicesRunTheCascadeAndTheBoxesFilterKeys) {
    frmInCon* f = Abre(1);
    Controles c(f);
    Controles* ui = &c;
    EXPECT_EQ(ui->cmbProduto->currentIndex(), 0);
    EXPECT_FALSE(ui->cmbZTax->isEnabled());
    EXPECT_FALSE(ui->txtEscalao->isEnabled());
    ui->cmbProduto->setCurrentIndex(IndiceDe(ui->cmbProduto, "C06"));  // as the clerk picks it
    EXPECT_TRUE(ui->cmbZTax->isEnabled());
    EXPECT_GT(ui->cmbZTax->count(), 0);
    EXPECT_EQ(ui->Label5->text(), "Peso Total");
    EXPECT_EQ(f->Draft().Codigo(Lista::Produto), "C06");
    EXPECT_GT(ui->cmbFormato->count(), 0);
    // Keys: letters never reach the weight box; each key released refills speeds.
    f->Draft().passosVelocidade = 0;
    ui->txtEscalao->setFocus();
    ui->txtEscalao->clear();
    f->Draft().C(Campo::Escalao).text.clear();
    Escreve(ui->txtEscalao, "2a5");
    EXPECT_EQ(ui->txtEscalao->text(), "25");
    EXPECT_EQ(f->Draft().Texto(Campo::Escalao), "25");
    EXPECT_GE(f->Draft().passosVelocidade, 2);
    // Leaving an emptied weight box puts "1" in it.
    ui->txtEscalao->clear();
    f->Draft().C(Campo::Escalao).text.clear();
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(ui->txtEscalao, &out);
    EXPECT_EQ(ui->txtEscalao->text(), "1");
    // The amount box takes digits and the comma only.
    Escreve(ui->txtSEValor, "1x,5");
    EXPECT_FALSE(ui->txtSEValor->text().contains('x'));
    // "&Limpar" starts the line afresh.
    ui->cmdCom_1->click();
    EXPECT_FALSE(ui->cmbZTax->isEnabled());
    EXPECT_EQ(ui->cmbProduto->currentIndex(), 0);
    // Esc leaves as "&Sair" does.
    QPointer<frmInCon> keep(f);
    Tecla(f, Qt::Key_Escape);
    ProcessEvents();
    EXPECT_TRUE(!keep || keep->IsUnloaded());
}

TEST_F(DialogTest, AbreLinhaConfirmsAValidLineIntoTheGuide) {
    host_.operacao = 1;
    com::Ref<_cls_Guia_Linha> linha = host_.NovaLinha();
    QTimer::singleShot(0, [&] {
        frmInCon* f = qobject_cast<frmInCon*>(forms::IfLoaded("frmInCon"));
        ASSERT_NE(f, nullptr);
        Controles c(f);
    Controles* ui = &c;
        ui->cmbProduto->setCurrentIndex(IndiceDe(ui->cmbProduto, "C03"));
        ui->txtQuantidade->setText("12");
        f->Draft().C(Campo::Quantidade).text = "12";
        ui->cmdCom_0->click();
    });
    EXPECT_TRUE(guideentry::AbreLinha(host_, linha, 0));
    EXPECT_EQ(linha->get_vB_Produto(), "C03");
    EXPECT_EQ(linha->get_vD_Quantidade(), 12);
    EXPECT_EQ(host_.gravadas, 1);
    // "&Sair" writes nothing.
    com::Ref<_cls_Guia_Linha> outra = host_.NovaLinha();
    QTimer::singleShot(0, [&] {
        frmInCon* f = qobject_cast<frmInCon*>(forms::IfLoaded("frmInCon"));
        ASSERT_NE(f, nullptr);
        Controles c(f);
        c.cmbProduto->setCurrentIndex(IndiceDe(c.cmbProduto, "C03"));
        c.cmdCom_2->click();
    });
    EXPECT_FALSE(guideentry::AbreLinha(host_, outra, 0));
    EXPECT_EQ(outra->get_vB_Produto(), "0");
    EXPECT_EQ(host_.gravadas, 1);
}

// "&Confirmar" pressed by its key (Alt+C) or clicked while the clerk is still
// in the emptied quantity box: the box is left first (it takes "1"), and the
// line is confirmed with that value, with no refusal.
TEST_F(DialogTest, ConfirmarLeavesTheBoxBeforeItActs) {
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "Alt+C" : "click");
        script_->messages.clear();
        const int gravadas = host_.gravadas;
        com::Ref<_cls_Guia_Linha> linha = host_.NovaLinha();
        QPointer<frmInCon> f = Abre(1, linha);
        Controles c(f);
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        c.cmbProduto->setCurrentIndex(IndiceDe(c.cmbProduto, "C03"));
        c.txtQuantidade->setFocus();
        QTRY_VERIFY(c.txtQuantidade->hasFocus());
        c.txtQuantidade->selectAll();
        QTest::keyClick(c.txtQuantidade, Qt::Key_Backspace);
        ASSERT_TRUE(c.txtQuantidade->text().isEmpty());
        ASSERT_TRUE(c.txtQuantidade->hasFocus());
        if (byKey)
            QTest::keyClick(c.txtQuantidade, Qt::Key_C, Qt::AltModifier);
        else
            QTest::mouseClick(c.cmdCom_0, Qt::LeftButton);
        QTRY_VERIFY(!f || f->IsUnloaded() || !script_->messages.isEmpty());
        for (const dialogs::MessageRequest& m : script_->messages) ADD_FAILURE() << m.text.toStdString();
        EXPECT_EQ(host_.gravadas, gravadas + 1);
        EXPECT_EQ(linha->get_vB_Produto(), "C03");
        EXPECT_EQ(linha->get_vD_Quantidade(), 1);
        if (f) f->Sair();
        ProcessEvents();
    }
}

// The room a closed combo has for its entry.
int RoomOf(QComboBox* combo) {
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.frame = combo->hasFrame();
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo).width();
}

// Every list of the dialog shows its selected entry whole, in the fixed
// layout: for each product, each list with its longest entry selected.
TEST_F(DialogTest, ClosedListsShowTheirEntryWhole) {
    auto fits = [](QComboBox* combo) {
        const int width = QFontMetrics(combo->font()).horizontalAdvance(combo->currentText());
        EXPECT_LE(width, RoomOf(combo)) << combo->objectName().toStdString() << ": "
                                        << combo->currentText().toStdString();
    };
    auto longest = [](QComboBox* combo) {
        int best = -1;
        for (int i = 0; i < combo->count(); ++i)
            if (best < 0 || combo->itemText(i).size() > combo->itemText(best).size()) best = i;
        return best;
    };
    // The products of both kinds of contract ("C" and "E", then "P").
    host_.jpp = true;
    for (const char* tipo : {"1", "2"}) {
        SCOPED_TRACE(tipo);
        host_.tipo = tipo;
        QPointer<frmInCon> f = Abre(1);
        Controles c(f);
        QComboBox* const lists[] = {c.cmbZTax,     c.cmbVelocidade, c.cmbFormato,  c.cmbPTratamento, c.cmbDesconto,
                                    c.cmbSampling, c.cbConteudo,    c.cmbSEspeciais};
        const int produtos = c.cmbProduto->count();
        ASSERT_GT(produtos, 5);
        for (int p = 0; p < produtos; ++p) {
            c.cmbProduto->setCurrentIndex(p);
            fits(c.cmbProduto);
            for (QComboBox* list : lists) {
                if (!list->isEnabled() || list->count() == 0) continue;
                list->setCurrentIndex(longest(list));
                fits(list);
            }
        }
        // The open list keeps the dialog's own letter.
        c.cmbProduto->setCurrentIndex(longest(c.cmbProduto));
        EXPECT_EQ(c.cmbProduto->view()->font(), c.txtQuantidade->font());
        f->Sair();
        ProcessEvents();
    }
}

// Under a real X display (QUILLAROS_LINE_SHOT=file.png), shows the dialog
// with a line of real data and takes a picture of the screen.
TEST_F(DialogTest, PictureOfTheDialog) {
    const char* shot = std::getenv("QUILLAROS_LINE_SHOT");
    if (!shot) GTEST_SKIP() << "QUILLAROS_LINE_SHOT not set";
    frmInCon* f = Abre(1);
    Controles c(f);
    Controles* ui = &c;
    ui->cmbProduto->setCurrentIndex(IndiceDe(ui->cmbProduto, "C06"));
    ui->cmbZTax->setCurrentIndex(IndiceDe(ui->cmbZTax, "31"));
    ui->txtQuantidade->setText("100");
    f->Draft().C(Campo::Quantidade).text = "100";
    ui->txtEscalao->setText("2500");
    f->Draft().C(Campo::Escalao).text = "2500";
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(ui->txtEscalao, &out);
    ui->cmbVelocidade->setCurrentIndex(IndiceDe(ui->cmbVelocidade, "02"));
    ui->cmbSEspeciais->setCurrentIndex(IndiceDe(ui->cmbSEspeciais, "04"));
    ui->txtSEValor->setText("12,50");
    f->Draft().C(Campo::SEValor).text = "12,50";
    ui->Command1_0->click();
    ui->cmbSEspeciais->setCurrentIndex(IndiceDe(ui->cmbSEspeciais, "06"));
    ui->Command1_0->click();
    ui->txtRefClie->setText("REF-77");
    ui->chkDivisaoRemetente->setChecked(true);
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    QApplication::processEvents();
    const std::string cmd = std::string("import -window root '") + shot + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    // A line the guide service refuses, with the real message box.
    guideentry::SetValidadorDeLinha({});
    dialogs::SetBackend(nullptr);
    ui->cmbProduto->setCurrentIndex(IndiceDe(ui->cmbProduto, "C03"));
    ui->cmbZTax->setCurrentIndex(IndiceDe(ui->cmbZTax, "03"));
    ui->txtEscalao->setText("5000");
    f->Draft().C(Campo::Escalao).text = "5000";
    const std::string cmd2 = std::string("import -window root '") + shot + "-msg.png'";
    QTimer::singleShot(500, [&] {
        EXPECT_EQ(std::system(cmd2.c_str()), 0);
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    ui->cmdCom_0->click();
    f->Sair();
}

}  // namespace

namespace {

// Under a real X display (QUILLAROS_LINE_SHOT=file.png), the dialog with the
// longest entries of its lists selected, for a picture.
TEST_F(DialogTest, PictureOfTheLongestEntries) {
    const char* shot = std::getenv("QUILLAROS_LINE_SHOT");
    if (!shot) GTEST_SKIP() << "QUILLAROS_LINE_SHOT not set";
    host_.jpp = true;
    frmInCon* f = Abre(1);
    f->move(0, 0);
    Controles c(f);
    c.cmbProduto->setCurrentIndex(IndiceDe(c.cmbProduto, "C40"));
    c.cmbZTax->setCurrentIndex(IndiceDe(c.cmbZTax, "01"));
    c.cmbPTratamento->setCurrentIndex(IndiceDe(c.cmbPTratamento, "1"));
    for (QComboBox* list : {c.cmbDesconto, c.cmbSampling, c.cbConteudo, c.cmbSEspeciais, c.cmbFormato}) {
        int best = 0;
        for (int i = 0; i < list->count(); ++i)
            if (list->itemText(i).size() > list->itemText(best).size()) best = i;
        if (list->isEnabled() && list->count() > 0) list->setCurrentIndex(best);
    }
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    const std::string cmd = std::string("import -window root '") + shot + "-longest.png'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    f->Sair();
}

}  // namespace
