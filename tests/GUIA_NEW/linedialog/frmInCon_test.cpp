// The dialog itself: its controls, tab order and keys, the clerk's actions
// reaching the draft, and AbreLinha opening it modally for the guide form.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

#include "linedialog/frmInCon.h"
#include "linedialog/line_validation.h"
#include "core/dialogs.h"
#include "shell/key_filters.h"
#include "line_fixture.h"
#include "../key_script.h"
#include "../shell/number_boxes.h"

using linedialog::Campo;
using linedialog::Lista;

namespace {

class DialogTest : public LineTest {
protected:
    void SetUp() override {
        linedialog::SetValidadorDeLinha([](const linedialog::ValidaProdutoArgs&) { return com::Variant(); });
        host_.tipo = "1";
    }
    // Runs `check` over the dialog opened for products that between them
    // enable every box; the names of the boxes it tried, sorted.
    QStringList InEveryBox(const std::function<QStringList(QWidget*)>& check) {
        QStringList tried;
        for (const char* produto : {"C31", "C45", "C10"}) {
            SCOPED_TRACE(produto);
            QPointer<frmInCon> f = AbreJanela(1);
            EscolheNaJanela(f, "cmbProduto", produto);
            if (std::string(produto) == "C10") {
                EscolheNaJanela(f, "cmbZTax", "31");
                EscolheNaJanela(f, "cmbSEspeciais", "04");
            }
            tried << check(f);
            if (f) f->Sair();
            ProcessEvents();
        }
        tried.removeDuplicates();
        tried.sort();
        return tried;
    }
};

TEST_F(DialogTest, ControlsCaptionsLimitsAndTabOrder) {
    frmInCon* f = AbreJanela(1);
    EXPECT_EQ(f->windowTitle(), "Linha de Produto");
    const std::pair<const char*, const char*> captions[] = {
        {"lblProduto", "Produto"},         {"lblZTax", "Zona de Taxação"},
        {"Label5", "Escalão de Peso"},     {"lblQuantidade", "Quantidade"},
        {"lblVelocidade", "Velocidade"},   {"lblFormato", "Formato"},
        {"lblPTratamento", "Pré-Tratamento"}, {"lblDesconto", "Descontos"},
        {"lblSampling", "Caract. Entrega"},   {"lblConteudo", "Conteúdos"},
        {"lblRefClie", "Ref.Cliente"},        {"lblSemanas", "Semanas"},
        {"lblEc", "Quant Ec"},                {"lblCodigoCampanha", "Codigo/Autorização Campanha"}};
    for (const auto& [label, text] : captions) EXPECT_EQ(Named<QLabel>(f, label)->text(), QString::fromUtf8(text));
    EXPECT_EQ(Named<QGroupBox>(f, "Frame1")->title(), "Servicos Especiais");
    EXPECT_EQ(Named<QCheckBox>(f, "chkDivisaoRemetente")->text(), QString::fromUtf8("Divisão Remetente"));
    auto* servicos = Named<QTreeWidget>(f, "lstLinhaSEspecial");
    EXPECT_EQ(servicos->headerItem()->text(0), QString::fromUtf8("Serviço Especial"));
    EXPECT_EQ(servicos->headerItem()->text(1), "Valor");
    EXPECT_FALSE(Named<QComboBox>(f, "cmbAmbito")->isVisible());
    const std::pair<const char*, int> limits[] = {{"txtEscalao", 6}, {"txtQuantidade", 7}, {"txtRefClie", 9},
                                                  {"txtSEValor", 8}, {"txtSemanas", 1},    {"txtEc", 4},
                                                  {"txtCodigoCampanha", 13}};
    for (const auto& [box, max] : limits) EXPECT_EQ(Named<QLineEdit>(f, box)->maxLength(), max) << box;
    // The buttons and their keys.
    EXPECT_EQ(Named<QPushButton>(f, "cmdCom_0")->text(), "&Confirmar");
    EXPECT_EQ(Named<QPushButton>(f, "cmdCom_1")->text(), "&Limpar");
    EXPECT_EQ(Named<QPushButton>(f, "cmdCom_2")->text(), "&Sair");
    EXPECT_EQ(Named<QPushButton>(f, "cmdCom_0")->shortcut(), QKeySequence("Alt+C"));
    EXPECT_EQ(Named<QPushButton>(f, "cmdCom_1")->shortcut(), QKeySequence("Alt+L"));
    EXPECT_EQ(Named<QPushButton>(f, "cmdCom_2")->shortcut(), QKeySequence("Alt+S"));
    for (const char* name : {"cmdCom_0", "cmdCom_1", "cmdCom_2", "Command1_0", "Command1_1"}) {
        auto* b = Named<QPushButton>(f, name);
        EXPECT_FALSE(b->isDefault() || b->autoDefault()) << "Enter never confirms by itself";
    }
    // Tab order: the clerk's path through the line.
    const char* esperado[] = {"cmbProduto",    "cmbZTax",           "txtEscalao",       "txtQuantidade",
                              "cmbVelocidade", "cmbFormato",        "cmbDesconto",      "cmbSampling",
                              "txtSemanas",    "txtEc",             "cmbSEspeciais",    "txtSEValor",
                              "Command1_0",    "Command1_1",        "lstLinhaSEspecial", "txtCodigoCampanha",
                              "cmdCom_0",      "cmdCom_1",          "cmdCom_2"};
    QWidget* w = Named(f, esperado[0]);
    for (size_t i = 1; i < std::size(esperado); ++i) {
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus || w->focusProxy()) w = w->nextInFocusChain();
        EXPECT_EQ(w, Named(f, esperado[i])) << i;
        w = Named(f, esperado[i]);
    }
    f->Sair();
}

TEST_F(DialogTest, ClerksChoicesRunTheCascadeAndTheBoxesFilterKeys) {
    frmInCon* f = AbreJanela(1);
    auto* produto = Named<QComboBox>(f, "cmbProduto");
    auto* zona = Named<QComboBox>(f, "cmbZTax");
    auto* peso = Named<QLineEdit>(f, "txtEscalao");
    auto* valor = Named<QLineEdit>(f, "txtSEValor");
    EXPECT_EQ(produto->currentIndex(), 0);
    EXPECT_FALSE(zona->isEnabled());
    EXPECT_FALSE(peso->isEnabled());
    EscolheNaJanela(f, "cmbProduto", "C06");  // as the clerk picks it
    EXPECT_TRUE(zona->isEnabled());
    EXPECT_GT(zona->count(), 0);
    EXPECT_EQ(Named<QLabel>(f, "Label5")->text(), "Peso Total");
    EXPECT_EQ(f->Draft().Codigo(Lista::Produto), "C06");
    EXPECT_GT(Named<QComboBox>(f, "cmbFormato")->count(), 0);
    // Keys: letters never reach the weight box; each key released refills speeds.
    f->Draft().passosVelocidade = 0;
    peso->setFocus();
    peso->selectAll();
    PressKey(peso, Qt::Key_Backspace);
    TypeText(peso, "2a5");
    EXPECT_EQ(peso->text(), "25");
    EXPECT_EQ(f->Draft().Texto(Campo::Escalao), "25");
    EXPECT_GE(f->Draft().passosVelocidade, 2);
    // Leaving an emptied weight box puts "1" in it.
    EscreveNaJanela(f, "txtEscalao", "");
    EXPECT_EQ(peso->text(), "1");
    // The amount box takes digits and the comma only.
    TypeText(valor, "1x,5");
    EXPECT_FALSE(valor->text().contains('x'));
    // "&Limpar" starts the line afresh.
    Named<QPushButton>(f, "cmdCom_1")->click();
    EXPECT_FALSE(zona->isEnabled());
    EXPECT_EQ(produto->currentIndex(), 0);
    // Esc leaves as "&Sair" does.
    QPointer<frmInCon> keep(f);
    PressKey(f, Qt::Key_Escape);
    ProcessEvents();
    EXPECT_TRUE(!keep || keep->IsUnloaded());
}

TEST_F(DialogTest, AbreLinhaConfirmsAValidLineIntoTheGuide) {
    host_.operacao = 1;
    com::Ref<_cls_Guia_Linha> linha = host_.NovaLinha();
    QTimer::singleShot(0, [&] {
        frmInCon* f = qobject_cast<frmInCon*>(shell::IfLoaded("frmInCon"));
        ASSERT_NE(f, nullptr);
        EscolheNaJanela(f, "cmbProduto", "C03");
        EscreveNaJanela(f, "txtQuantidade", "12");
        Named<QPushButton>(f, "cmdCom_0")->click();
    });
    EXPECT_TRUE(linedialog::AbreLinha(host_, linha, 0));
    EXPECT_EQ(linha->get_vB_Produto(), "C03");
    EXPECT_EQ(linha->get_vD_Quantidade(), 12);
    EXPECT_EQ(host_.gravadas, 1);
    // "&Sair" writes nothing.
    com::Ref<_cls_Guia_Linha> outra = host_.NovaLinha();
    QTimer::singleShot(0, [&] {
        frmInCon* f = qobject_cast<frmInCon*>(shell::IfLoaded("frmInCon"));
        ASSERT_NE(f, nullptr);
        EscolheNaJanela(f, "cmbProduto", "C03");
        Named<QPushButton>(f, "cmdCom_2")->click();
    });
    EXPECT_FALSE(linedialog::AbreLinha(host_, outra, 0));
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
        QPointer<frmInCon> f = AbreJanela(1, linha);
        auto* quantidade = Named<QLineEdit>(f, "txtQuantidade");
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f, 60000));
        EscolheNaJanela(f, "cmbProduto", "C03");
        quantidade->setFocus();
        ASSERT_TRUE(WaitUntil([&] { return quantidade->hasFocus(); }));
        quantidade->selectAll();
        QTest::keyClick(quantidade, Qt::Key_Backspace);
        ASSERT_TRUE(quantidade->text().isEmpty());
        ASSERT_TRUE(quantidade->hasFocus());
        if (byKey)
            QTest::keyClick(quantidade, Qt::Key_C, Qt::AltModifier);
        else
            QTest::mouseClick(Named<QPushButton>(f, "cmdCom_0"), Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return !f || f->IsUnloaded() || !script_->messages.isEmpty(); }));
        for (const core::dialogs::MessageRequest& m : script_->messages) ADD_FAILURE() << m.text.toStdString();
        EXPECT_EQ(host_.gravadas, gravadas + 1);
        EXPECT_EQ(linha->get_vB_Produto(), "C03");
        EXPECT_EQ(linha->get_vD_Quantidade(), 1);
        if (f) f->Sair();
        ProcessEvents();
    }
}

// Digits a tool or a barcode scanner types right after Tab replace the
// weight and the quantity the boxes showed, and every one is kept, however
// the window system groups the keys in the reads the program takes them in
// (a read ending right after the first digit, which a selection queued as
// the box took the focus would then take and the next digit replace:
// "33300" kept as "3300").
TEST_F(DialogTest, DigitsTypedRightAfterTabIntoTheWeightAndQuantityAreKeptEveryOne) {
    for (const bool x11 : {false, true}) {
        for (const int read : {1, 2, 3, 4, 5, 6, 8}) {
            SCOPED_TRACE(std::to_string(read) + " key events a read" + (x11 ? ", as X11 gives them" : ""));
            QPointer<frmInCon> f = AbreJanela(1);
            ASSERT_TRUE(ShowActive(f));
            EscolheNaJanela(f, "cmbProduto", "C01");
            auto* zona = Named<QComboBox>(f, "cmbZTax");
            zona->setFocus();
            ASSERT_TRUE(WaitUntil([&] { return zona->hasFocus(); }));
            KeyScript keys;
            keys.InReadsOf(read);
            if (x11) keys.AsX11();
            ASSERT_TRUE(keys.Type(QStringLiteral("\t110\t33300\t"), 1).Run());
            EXPECT_EQ(Named<QLineEdit>(f, "txtEscalao")->text().toStdString(), "110");
            EXPECT_EQ(Named<QLineEdit>(f, "txtQuantidade")->text().toStdString(), "33300");
            EXPECT_EQ(f->Draft().Texto(Campo::Escalao).toStdString(), "110");
            EXPECT_EQ(f->Draft().Texto(Campo::Quantidade).toStdString(), "33300");
            f->Sair();
            ProcessEvents();
        }
    }
}

// "&Confirmar" on 2500 objects of C40 asks whether they go as 3000; "&Não"
// by its key (Alt+N) puts the cursor in the quantity, its number selected,
// and the digits typed right after Alt+N replace it, every one: however the
// window system gives the keys, in reads that go on past Alt+N, or
// addressed to the question for a few keys after it closed. Nothing is
// written and the dialog stays open.
TEST_F(DialogTest, DigitsTypedRightAfterAnsweringItsQuestionReachTheBoxTheDialogChooses) {
    core::dialogs::SetBackend(nullptr);  // the real boxes
    struct Way {
        const char* what;
        bool x11;
        int read;
        int late;
    };
    const Way ways[] = {
        {"as Qt gives the keys", false, 1, 0},
        {"as X11 gives them", true, 1, 0},
        {"in reads of 5 key events", true, 5, 0},
        {"the question addressed for 3 key events", true, 3, 3},
        {"the question addressed for 9 key events", true, 1, 9},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.what);
        const int gravadas = host_.gravadas;
        QPointer<frmInCon> f = AbreJanela(1);
        ASSERT_TRUE(ShowActive(f));
        EscolheNaJanela(f, "cmbProduto", "C40");
        EscreveNaJanela(f, "txtQuantidade", "2500");
        auto* quantidade = Named<QLineEdit>(f, "txtQuantidade");
        quantidade->setFocus();
        ASSERT_TRUE(WaitUntil([&] { return quantidade->hasFocus(); }));
        QString question;
        KeyScript keys;
        if (w.x11) keys.AsX11();
        keys.InReadsOf(w.read)
            .TheNextWindowTakesTheKeysLate(w.late)
            .Tap(Qt::Key_C, Qt::AltModifier)
            .WaitFor([] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                return box && box->isVisible() && QApplication::activeWindow() == box;
            })
            .Then([&] { question = static_cast<QMessageBox*>(QApplication::activeModalWidget())->text(); })
            .Tap(Qt::Key_N, Qt::AltModifier)
            .Type(QStringLiteral("3000"), 1);
        EXPECT_TRUE(keys.Run()) << "the question answered";
        EXPECT_TRUE(question.contains(QStringLiteral("A quantidade 2500 irá ser taxada como 3000."))) << question.toStdString();
        if (!f || f->IsUnloaded()) {
            ADD_FAILURE() << "the dialog closed";
            continue;
        }
        EXPECT_TRUE(quantidade->hasFocus());
        EXPECT_EQ(quantidade->text().toStdString(), "3000");
        EXPECT_EQ(host_.gravadas, gravadas) << "nothing written";
        f->Sair();
        ProcessEvents();
    }
}

// Into every box of the dialog (each is enabled by one product or another),
// entered by Tab from the control before it: what a tool types at once is
// kept whole, however the keys are grouped in reads, the box's key
// releases and the leaving of the box before it included.
TEST_F(DialogTest, EveryBoxKeepsEveryCharacterTypedRightAfterTab) {
    const auto typeIntoEveryBox = [](QWidget* f) {
        QStringList tried;
        for (QLineEdit* box : f->findChildren<QLineEdit*>()) {
            if (!box->isEnabled() || !box->isVisible() || box->isReadOnly() || !(box->focusPolicy() & Qt::TabFocus))
                continue;
            // The control Tab comes from.
            QWidget* before = box->previousInFocusChain();
            while (before != box && (!(before->focusPolicy() & Qt::TabFocus) || !before->isEnabled() ||
                                     !before->isVisible() || before->focusProxy()))
                before = before->previousInFocusChain();
            const bool digits = box->findChild<shell::KeyFilter*>(QString(), Qt::FindDirectChildrenOnly);
            const QString typed = (digits ? QStringLiteral("2604") : QStringLiteral("Ab12")).left(box->maxLength());
            tried << box->objectName();
            for (const int read : {1, 3, 5}) {
                SCOPED_TRACE(box->objectName().toStdString() + ", " + std::to_string(read) + " key events a read");
                before->setFocus();
                EXPECT_TRUE(WaitUntil([&] { return before->hasFocus(); }));
                KeyScript keys;
                keys.InReadsOf(read).AsX11();
                EXPECT_TRUE(keys.Type(QStringLiteral("\t") + typed, 1).Run());
                EXPECT_TRUE(box->hasFocus());
                EXPECT_EQ(box->text().toStdString(), typed.toStdString());
            }
        }
        return tried;
    };
    EXPECT_EQ(InEveryBox(typeIntoEveryBox).join(' ').toStdString(),
              "txtCodigoCampanha txtEc txtEscalao txtQuantidade txtRefClie txtSEValor txtSemanas");
}

// A click in the weight or the quantity box selects its whole text, a click
// inside that selection too, so that digits typed at once after the click
// (before the event loop runs again) replace it.
TEST_F(DialogTest, AClickInTheWeightOrQuantitySelectsItsWholeTextForWhatIsTypedNext) {
    QPointer<frmInCon> f = AbreJanela(1);
    ASSERT_TRUE(ShowActive(f));
    EscolheNaJanela(f, "cmbProduto", "C01");
    for (const char* name : {"txtEscalao", "txtQuantidade"}) {
        SCOPED_TRACE(name);
        auto* zona = Named<QComboBox>(f, "cmbZTax");
        zona->setFocus();
        ASSERT_TRUE(WaitUntil([&] { return zona->hasFocus(); }));
        auto* box = Named<QLineEdit>(f, name);
        ASSERT_EQ(box->text().toStdString(), "1");
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->width() - 4, box->height() / 2));
        EXPECT_TRUE(box->hasFocus());
        EXPECT_EQ(box->selectedText().toStdString(), "1");
        QTest::keyClicks(box, QStringLiteral("25"));
        EXPECT_EQ(box->text().toStdString(), "25");
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
        EXPECT_EQ(box->selectedText().toStdString(), "25") << "a click";
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
        EXPECT_EQ(box->selectedText().toStdString(), "25") << "a click inside the selection";
        QTest::keyClicks(box, QStringLiteral("7"));
        EXPECT_EQ(box->text().toStdString(), "7");
        ProcessEvents();
        EXPECT_EQ(box->text().toStdString(), "7");
        EXPECT_FALSE(box->hasSelectedText()) << "nothing selected after what was typed";
    }
    f->Sair();
    ProcessEvents();
}

// Coming back to the weight or the quantity without entering it anew (from
// another program's window, or from the box's own menu closed with Esc) is
// no new entry and no leaving: the digits the clerk had typed stay
// unselected and the next one goes after them ("12", away and back, "3":
// "123"), and a box the clerk has emptied stays empty (leaving it makes it
// "1").
TEST_F(DialogTest, ComingBackToTheWeightOrQuantityWithoutEnteringItKeepsWhatWasTyped) {
    QPointer<frmInCon> f = AbreJanela(1);
    ASSERT_TRUE(ShowActive(f));
    EscolheNaJanela(f, "cmbProduto", "C01");
    const std::pair<const char*, std::function<void(QLineEdit*)>> returns[] = {
        {"another window, then back",
         [&](QLineEdit*) {
             QWidget other;
             other.setWindowTitle(QStringLiteral("outro programa"));
             ASSERT_TRUE(ShowActive(&other));
             ASSERT_TRUE(ShowActive(f));
         }},
        {"the box's menu, closed with Esc",
         [&](QLineEdit* box) {
             QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(4, 4), box->mapToGlobal(QPoint(4, 4)));
             QApplication::sendEvent(box, &menu);
             ASSERT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
             QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
             ASSERT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
         }},
    };
    for (const auto& [how, away] : returns) {
        for (const char* name : {"txtEscalao", "txtQuantidade"}) {
            SCOPED_TRACE(std::string(name) + ", " + how);
            auto* box = Named<QLineEdit>(f, name);
            box->setFocus();
            ASSERT_TRUE(WaitUntil([&] { return box->hasFocus(); }));
            QTest::keyClicks(box, QStringLiteral("12"));
            ASSERT_EQ(box->text().toStdString(), "12");
            ASSERT_FALSE(box->hasSelectedText());
            away(box);
            ASSERT_TRUE(WaitUntil([&] { return box->hasFocus(); }));
            EXPECT_FALSE(box->hasSelectedText());
            QTest::keyClicks(box, QStringLiteral("3"));
            EXPECT_EQ(box->text().toStdString(), "123");

            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_Backspace);
            ASSERT_EQ(box->text().toStdString(), "");
            away(box);
            ASSERT_TRUE(WaitUntil([&] { return box->hasFocus(); }));
            EXPECT_EQ(box->text().toStdString(), "");
        }
    }
    f->Sair();
    ProcessEvents();
}

// The focus the program sends to a box while the window waits behind
// another one (a refusal's message) arrives as the window comes back: that
// is an entry of the box, and its whole text is selected, also for a box
// the clerk had left earlier only by going away.
TEST_F(DialogTest, AFocusMovedWhileTheWindowWaitsSelectsTheWholeTextOfTheBoxItReaches) {
    QPointer<frmInCon> f = AbreJanela(1);
    ASSERT_TRUE(ShowActive(f));
    EscolheNaJanela(f, "cmbProduto", "C01");
    auto* escalao = Named<QLineEdit>(f, "txtEscalao");
    auto* quantidade = Named<QLineEdit>(f, "txtQuantidade");
    QWidget other;
    other.setWindowTitle(QStringLiteral("mensagem"));
    quantidade->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return quantidade->hasFocus(); }));
    QTest::keyClicks(quantidade, QStringLiteral("12"));
    for (QLineEdit* next : {escalao, quantidade}) {
        SCOPED_TRACE(next->objectName().toStdString());
        ASSERT_TRUE(ShowActive(&other));
        next->setFocus();
        ASSERT_TRUE(ShowActive(f));
        ASSERT_TRUE(WaitUntil([&] { return next->hasFocus(); }));
        EXPECT_TRUE(next->hasSelectedText());
        EXPECT_EQ(next->selectedText(), next->text());
    }
    f->Sair();
    ProcessEvents();
}

// A number pasted over a box that takes digits only, by Ctrl+V or by
// "Colar" of the box's own menu, then "&Confirmar" (">>" first for the
// amount): the line stores what the box shows, or the clerk is told that
// the box takes digits only, the cursor is put in it and nothing is written.
// The blanks and line break around the number go before the box counts its
// length: a number that then fits is kept whole, a longer one is refused
// whole (the box keeps what it held). Ctrl+Z after the paste brings back
// what the box held, and redo the paste.
TEST_F(DialogTest, APastedNumberIsStoredAsTheBoxShowsItOrRefused) {
    const char* const peso = "O campo Escalão de Peso só pode conter algarismos.";
    const char* const quantidade = "O campo Quantidade só pode conter algarismos.";
    const char* const semanas = "O campo Semanas só pode conter algarismos.";
    const char* const ec = "O campo Quant Ec só pode conter algarismos.";
    const char* const valor = "Valor incorrecto. O campo Valor só pode conter algarismos e a vírgula decimal!";
    struct Caso {
        const char* produto;
        const char* box;
        const char* colado;    // the clipboard's text
        const char* mostra;    // the box's text after the paste (its length is limited)
        const char* mensagem;  // nullptr: the line is written
        int64_t guardado;      // what the line stores from the box once written
        const char* antes = nullptr;  // put in the box before the paste
    };
    const Caso casos[] = {
        {"C03", "txtQuantidade", "1.500", "1.500", quantidade, 0},
        {"C03", "txtQuantidade", "2 000", "2 000", quantidade, 0},
        {"C03", "txtQuantidade", "4x5", "4x5", quantidade, 0},
        {"C03", "txtQuantidade", "12ab", "12ab", quantidade, 0},
        {"C03", "txtQuantidade", "1500", "1500", nullptr, 1500},
        // A number copied from a spreadsheet cell ends in a line break.
        {"C03", "txtQuantidade", "12\n", "12", nullptr, 12},
        {"C03", "txtQuantidade", " 12\r\n", "12", nullptr, 12},
        {"C03", "txtQuantidade", "1 2\n", "1 2", quantidade, 0},
        // Numbers that fill the box once their blanks are gone, and longer ones.
        {"C03", "txtQuantidade", "\t1234567\n", "1234567", nullptr, 1234567},
        {"C03", "txtQuantidade", "12345678", "1500", nullptr, 1500, "1500"},
        {"C03", "txtEscalao", " 123456\n", "123456", nullptr, 123456},
        {"C03", "txtEscalao", "1234567", "1500", nullptr, 1500, "1500"},
        {"C03", "txtEscalao", "1.500", "1.500", peso, 0},
        {"C03", "txtEscalao", "2 000", "2 000", peso, 0},
        {"C03", "txtEscalao", "4x5", "4x5", peso, 0},
        {"C03", "txtEscalao", "12ab", "12ab", peso, 0},
        {"C03", "txtEscalao", "1500", "1500", nullptr, 1500},
        // The weeks box holds one character, the EC box four.
        {"C31", "txtSemanas", "x", "x", semanas, 0},
        {"C31", "txtSemanas", "1.500", "1", nullptr, 1},
        {"C31", "txtSemanas", "2", "2", nullptr, 2},
        {"C31", "txtSemanas", " 2", "2", nullptr, 2},
        {"C31", "txtSemanas", "34", "2", nullptr, 2, "2"},
        {"C31", "txtEc", "1.500", "100", nullptr, 100},
        {"C31", "txtEc", "2 000", "100", nullptr, 100},
        {"C31", "txtEc", " 1000", "1000", nullptr, 1000},
        {"C31", "txtEc", "4x5", "4x5", ec, 0},
        {"C31", "txtEc", "12ab", "12ab", ec, 0},
        {"C31", "txtEc", "1000", "1000", nullptr, 1000},
        {"C31", "txtEc", "100\t\n", "100", nullptr, 100},
        // The amount of service 04 (which needs one above 0), in cents.
        {"C10", "txtSEValor", "12.50", "12.50", valor, -1},
        {"C10", "txtSEValor", "1x,50", "1x,50", valor, -1},
        {"C10", "txtSEValor", "1 250,00", "1 250,00", valor, -1},
        {"C10", "txtSEValor", "12ab", "12ab", valor, -1},
        {"C10", "txtSEValor", "12,50", "12,50", nullptr, 1250},
        {"C10", "txtSEValor", "12,50\r\n", "12,50", nullptr, 1250},
        {"C10", "txtSEValor", "1500", "1500", nullptr, 150000},
        {"C10", "txtSEValor", " 12345,50\r\n", "12345,50", nullptr, 1234550},
        {"C10", "txtSEValor", "123456,50", "12,50", nullptr, 1250, "12,50"},
    };
    // What the line stores from a box; the amount: service 04's, -1 without it.
    auto guardado = [](_cls_Guia_Linha& l, const std::string& box) -> int64_t {
        if (box == "txtEscalao") return l.get_vC_Escalao();
        if (box == "txtQuantidade") return l.get_vD_Quantidade();
        if (box == "txtSemanas") return l.get_vL_TaxEsp_Semana();
        if (box == "txtEc") return l.get_vM_TaxaEsp_Quantidade();
        com::Ref<com::Collection> servicos = l.get_mColSEspecial();
        for (int32_t i = 1; i <= servicos->Count(); ++i) {
            auto s = servicos->ItemAs<_cls_Guia_SEspecial>(i);
            if (s->get_vCodigoServicoEspecial() == "04") return std::stoll(s->get_vValor());
        }
        return -1;
    };
    enum Via { CtrlV, Colar };
    for (const Via via : {CtrlV, Colar}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(via == CtrlV ? "Ctrl+V " : "Colar ") + c.box + " " + c.colado);
            script_->messages.clear();
            const int gravadas = host_.gravadas;
            com::Ref<_cls_Guia_Linha> linha = host_.NovaLinha();
            QPointer<frmInCon> f = AbreJanela(1, linha);
            f->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(f, 60000));
            EscolheNaJanela(f, "cmbProduto", c.produto);
            const bool montante = std::string(c.box) == "txtSEValor";
            if (std::string(c.produto) == "C31") {
                EscreveNaJanela(f, "txtSemanas", "1");
                EscreveNaJanela(f, "txtEc", "100");
            }
            if (montante) {
                EscolheNaJanela(f, "cmbZTax", "31");
                EscolheNaJanela(f, "cmbSEspeciais", "04");
            }
            auto* box = Named<QLineEdit>(f, c.box);
            ASSERT_TRUE(box->isEnabled());
            if (c.antes) EscreveNaJanela(f, c.box, QString::fromUtf8(c.antes));
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.colado));
            box->setFocus();
            ASSERT_TRUE(WaitUntil([&] { return box->hasFocus(); }));
            const QString tinha = box->text();
            if (via == CtrlV) {
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            } else {
                box->selectAll();
                PasteFromMenu(box);
            }
            EXPECT_EQ(box->text(), QString::fromUtf8(c.mostra));
            if (box->text() != tinha) {
                QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
                EXPECT_EQ(box->text(), tinha) << "Ctrl+Z";
                QTest::keySequence(box, QKeySequence::keyBindings(QKeySequence::Redo).value(0));
                EXPECT_EQ(box->text(), QString::fromUtf8(c.mostra)) << "redo";
            }
            if (montante) {
                QTest::mouseClick(Named<QPushButton>(f, "Command1_0"), Qt::LeftButton);
                if (c.mensagem) {
                    EXPECT_EQ(messageTexts().join(" | ").toStdString(), c.mensagem);
                    if (!script_->messages.isEmpty()) {
                        EXPECT_EQ(script_->messages[0].title, QStringLiteral("Linha de Produto"));
                    }
                    EXPECT_TRUE(box->hasFocus());
                    EXPECT_EQ(box->text(), QString::fromUtf8(c.mostra));
                    script_->messages.clear();
                }
            }
            QTest::mouseClick(Named<QPushButton>(f, "cmdCom_0"), Qt::LeftButton);
            if (c.mensagem && !montante) {
                EXPECT_EQ(messageTexts().join(" | ").toStdString(), c.mensagem);
                if (!script_->messages.isEmpty()) {
                    EXPECT_EQ(script_->messages[0].title, QString::fromUtf8("Atenção!"));
                    EXPECT_EQ(script_->messages[0].icon, core::dialogs::Icon::Exclamation);
                }
                EXPECT_EQ(host_.gravadas, gravadas);
                EXPECT_EQ(linha->get_vB_Produto(), "0")
                    << "nothing is written into the guide; the line stores " << guardado(*linha, c.box);
                if (!f || f->IsUnloaded()) {
                    ADD_FAILURE() << "the dialog closed";
                } else {
                    EXPECT_TRUE(box->hasFocus());
                    EXPECT_EQ(box->text(), QString::fromUtf8(c.mostra));
                }
            } else {
                for (const core::dialogs::MessageRequest& m : script_->messages) ADD_FAILURE() << m.text.toStdString();
                EXPECT_EQ(host_.gravadas, gravadas + 1);
                EXPECT_EQ(linha->get_vB_Produto(), c.produto);
                EXPECT_EQ(guardado(*linha, c.box), c.guardado);
            }
            if (f) f->Sair();
            ProcessEvents();
        }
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
        QPointer<frmInCon> f = AbreJanela(1);
        auto* produto = Named<QComboBox>(f, "cmbProduto");
        const int produtos = produto->count();
        ASSERT_GT(produtos, 5);
        for (int p = 0; p < produtos; ++p) {
            produto->setCurrentIndex(p);
            fits(produto);
            for (const char* name : {"cmbZTax", "cmbVelocidade", "cmbFormato", "cmbPTratamento", "cmbDesconto",
                                     "cmbSampling", "cbConteudo", "cmbSEspeciais"}) {
                auto* list = Named<QComboBox>(f, name);
                if (!list->isEnabled() || list->count() == 0) continue;
                list->setCurrentIndex(longest(list));
                fits(list);
            }
        }
        // The open list keeps the dialog's own letter.
        produto->setCurrentIndex(longest(produto));
        EXPECT_EQ(produto->view()->font(), Named<QLineEdit>(f, "txtQuantidade")->font());
        f->Sair();
        ProcessEvents();
    }
}

}  // namespace

// A line stored with a value longer than its box takes (an earlier
// version's database brought in by the import): "&Alterar" shows the value
// whole, "&Confirmar" checks the value the clerk sees, and a value the clerk
// leaves alone is stored again as it is. The box's limit still limits what
// the clerk types: a key that would make the value longer is refused, one
// that shortens it keeps the rest.
TEST_F(DialogTest, StoredValuesLongerThanTheBoxesAreShownWholeAndKept) {
    struct Caso {
        const char* produto;
        const char* zona;
        const char* box;
        const char* guardado;  // the stored value, longer than the box
        const char* mensagem;  // nullptr: the line is written again with it
    };
    const Caso casos[] = {
        {"C03", "03", "txtEscalao", "1234567", nullptr},
        {"C03", "03", "txtQuantidade", "12345678",
         "A quantidade de objectos por guia não pode ser superior a 9.999.999."},
        {"C31", "01", "txtSemanas", "12", "A nº de semanas terá de ser entre 1 e 2."},
        {"C31", "01", "txtEc", "10000", "A quantidade EC terá de ser entre 1 e 1100."},
        {"C45", "19", "txtCodigoCampanha", "CAMPANHA12345678", nullptr},
        {"C03", "03", "txtRefClie", "REFERENCIA1234567890", nullptr},
    };
    // The line's value of a box.
    auto valor = [](_cls_Guia_Linha& l, const std::string& box) -> std::string {
        if (box == "txtEscalao") return std::to_string(l.get_vC_Escalao());
        if (box == "txtQuantidade") return std::to_string(l.get_vD_Quantidade());
        if (box == "txtSemanas") return std::to_string(l.get_vL_TaxEsp_Semana());
        if (box == "txtEc") return std::to_string(l.get_vM_TaxaEsp_Quantidade());
        if (box == "txtCodigoCampanha") return l.get_vCodigo_Campanha();
        return l.get_vRefCli();
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.box) + " " + c.guardado);
        script_->messages.clear();
        com::Ref<_cls_Guia_Linha> linha = host_.NovaLinha();
        linha->put_vB_Produto(c.produto);
        linha->put_vA_Zona_Taxacao(c.zona);
        linha->put_vC_Escalao(100);
        linha->put_vD_Quantidade(std::string(c.produto) == "C45" ? 1000 : 1);
        if (std::string(c.produto) == "C31") {
            linha->put_vL_TaxEsp_Semana(1);
            linha->put_vM_TaxaEsp_Quantidade(100);
        }
        if (std::string(c.produto) == "C45") linha->put_vCodigo_Campanha("CAMP1");
        const std::string box = c.box;
        const std::string guardado = c.guardado;
        if (box == "txtEscalao") linha->put_vC_Escalao(std::stoi(guardado));
        if (box == "txtQuantidade") linha->put_vD_Quantidade(std::stoi(guardado));
        if (box == "txtSemanas") linha->put_vL_TaxEsp_Semana(static_cast<int16_t>(std::stoi(guardado)));
        if (box == "txtEc") linha->put_vM_TaxaEsp_Quantidade(static_cast<int16_t>(std::stoi(guardado)));
        if (box == "txtCodigoCampanha") linha->put_vCodigo_Campanha(guardado);
        if (box == "txtRefClie") linha->put_vRefCli(guardado);
        const int gravadas = host_.gravadas;

        QPointer<frmInCon> f = AbreJanela(2, linha);
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f, 60000));
        auto* caixa = Named<QLineEdit>(f, c.box);
        EXPECT_EQ(caixa->text().toStdString(), guardado) << "shown whole";
        for (const core::dialogs::MessageRequest& m : script_->messages) ADD_FAILURE() << m.text.toStdString();

        if (caixa->isEnabled()) {
            // A digit typed at the end would make it longer: refused.
            caixa->setFocus();
            ASSERT_TRUE(WaitUntil([&] { return caixa->hasFocus(); }));
            caixa->end(false);
            QTest::keyClick(caixa, Qt::Key_1);
            EXPECT_EQ(caixa->text().toStdString(), guardado) << "a key that makes it longer";
            // Backspace keeps the rest; Ctrl+Z brings the character back.
            QTest::keyClick(caixa, Qt::Key_Backspace);
            EXPECT_EQ(caixa->text().toStdString(), guardado.substr(0, guardado.size() - 1));
            QTest::keyClick(caixa, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(caixa->text().toStdString(), guardado) << "Ctrl+Z";
        }
        QTest::mouseClick(Named<QPushButton>(f, "cmdCom_0"), Qt::LeftButton);
        if (c.mensagem) {
            EXPECT_EQ(messageTexts().join(" | ").toStdString(), c.mensagem);
            EXPECT_EQ(host_.gravadas, gravadas);
            if (f && !f->IsUnloaded()) {
                EXPECT_EQ(caixa->text().toStdString(), guardado);
            }
        } else {
            for (const core::dialogs::MessageRequest& m : script_->messages) ADD_FAILURE() << m.text.toStdString();
            EXPECT_EQ(host_.gravadas, gravadas + 1);
            EXPECT_EQ(valor(*linha, box), guardado) << "stored again as it is";
        }
        if (f) f->Sair();
        ProcessEvents();
        // The next line is checked on its own: this one leaves the guide.
        host_.guia->RemoveLinha(static_cast<int16_t>(host_.guia->get_mColLinha()->Count()));
    }
}

// A text dragged from another program into a box of the dialog that limits
// its text (every box is enabled by one product or another): answered as
// the box takes it, so that the other program never deletes what the box
// did not take.
TEST_F(DialogTest, DragsIntoTheLimitedBoxesLoseNothing) {
    EXPECT_EQ(InEveryBox(DragIntoEveryLimitedBox).join(' ').toStdString(),
              "txtCodigoCampanha txtEc txtEscalao txtQuantidade txtRefClie txtSEValor txtSemanas");
}

// Delete and Backspace, with the text the window system gives them, work in
// every number box of the dialog (the weight, the quantity, the weeks, the
// Ec quantity, a service's amount), and Ctrl+Z takes them back; an input
// method's commit (a dead key's "á") is taken as typed keys are.
TEST_F(DialogTest, NumberBoxesTakeTheEditingKeysAndOnlyTheirCharactersCommitted) {
    EXPECT_EQ(InEveryBox(EditEveryNumberBox).join(' ').toStdString(),
              "txtEc txtEscalao txtQuantidade txtSEValor txtSemanas");
}
