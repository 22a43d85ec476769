/*
 * Test doubles and helpers shared by the line dialog's tests. FakeHost answers the dialog's host
 * questions from plain fields and a real guide header, and LineTest creates that header, ties the
 * draft to the host and resets shared dialog state around each test. Helpers work either on the
 * draft (Escolhe and Codigos match list entries by their extracted code) or on the window's
 * widgets by object name. Coluna reads the first column of a query on its own connection. Clerk
 * polls for newly opened line dialogs and plays one queued action on each.
 */
#include "line_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>

#include "linedialog/line_cascade.h"
#include "linedialog/line_load.h"
#include "linedialog/line_validation.h"
#include "core/Module1_core.h"
#include "vb/convert.h"

FakeHost::FakeHost() = default;

// A preset total wins. Otherwise it sums the quantities of lines that are neither marked for
// deletion nor blank (product "0"): lines of 7 and 100 plus a blank give "107".
QString FakeHost::QuantidadeTotal() const {
    if (!total.isEmpty()) return total;
    int64_t sum = 0;
    com::Ref<com::Collection> linhas = guia->get_mColLinha();
    for (int32_t i = 1; i <= linhas->Count(); ++i) {
        auto l = linhas->ItemAs<_cls_Guia_Linha>(i);
        if (!l->get_vToDelete() && l->get_vB_Produto() != "0") sum += l->get_vD_Quantidade();
    }
    return QString::number(sum);
}

com::Ref<_cls_Guia_Linha> FakeHost::NovaLinha() {
    com::Ref<com::Collection> linhas = guia->get_mColLinha();
    int16_t numero = 1;
    for (int32_t i = 1; i <= linhas->Count(); ++i)
        numero = std::max<int16_t>(numero, static_cast<int16_t>(linhas->ItemAs<_cls_Guia_Linha>(i)->get_vNLinha() + 1));
    std::string divisao = "0";
    com::Variant isNew(true);
    return guia->AddLinha(numero, "0", "0", 0, 0, "0", "0", "0", "0", "0", 0, 0, "0", divisao, "", "", "", isNew);
}

LineTest::LineTest() {
    host_.guia = com::QueryRef<_cls_Guia_Cabecalho>(com::CreateObject(Orvane_Quillar::CLSID_cls_Guia_Cabecalho));
    draft_.host = &host_;
    // Cleared in each fixture, so a pre-treatment remembered by an earlier test does not reach
    // this one.
    linedialog::PreTratamentoAnterior().clear();
}

// Clears any line validator a test installed, so it does not outlive the test.
LineTest::~LineTest() { linedialog::SetValidadorDeLinha({}); }

linedialog::LineDraft& LineTest::Draft() { return draft_; }

void LineTest::Novo() {
    host_.operacao = 1;
    linedialog::RequestParam(draft_, host_.NovaLinha());
}

// The first entry with the code wins, and selection goes through Seleciona so the cascade runs as
// it would for a clerk's pick.
void LineTest::Escolhe(linedialog::Lista lista, const QString& code) {
    const linedialog::ListaState& l = draft_.L(lista);
    for (int i = 0; i < l.Count(); ++i) {
        if (linedialog::ExtraiCodigo(l.items[i]) == code) {
            linedialog::Seleciona(draft_, lista, i);
            return;
        }
    }
    ADD_FAILURE() << "no entry " << code.toStdString() << " in list " << static_cast<int>(lista);
}

QStringList LineTest::Codigos(linedialog::Lista lista) const {
    QStringList out;
    for (const QString& item : draft_.L(lista).items) out << linedialog::ExtraiCodigo(item);
    return out;
}

frmInCon* LineTest::AbreJanela(int operacao, com::Ref<_cls_Guia_Linha> linha) {
    host_.operacao = operacao;
    if (!linha) linha = host_.NovaLinha();
    frmInCon* f = shell::Instance<frmInCon>();
    // The window's third argument is 0 for a new line (operation 1) and 1 for any other operation.
    f->Prepara(host_, linha, operacao == 1 ? 0 : 1);
    f->show();
    return f;
}

QStringList Coluna(const std::string& sql, const std::vector<com::Variant>& params) {
    com::Ref<ado::Connection> conn;
    Module1::OpenConnection(conn);
    com::Ref<ado::Recordset> rs = conn->Query(sql, params);
    QStringList out;
    // A closed recordset ends the loop at once, so a statement without a result set yields an
    // empty list. Each value is converted with vb::CStr.
    while (rs->State() == ado::adStateOpen && !rs->Eof()) {
        out << QString::fromStdString(vb::CStr(rs->Value(0)));
        rs->MoveNext();
    }
    Module1::CloseConnection(conn);
    return out;
}

void EscolheNaJanela(QWidget* form, const char* combo, const QString& code) {
    QComboBox* c = Named<QComboBox>(form, combo);
    for (int i = 0; i < c->count(); ++i) {
        if (linedialog::ExtraiCodigo(c->itemText(i)) == code) {
            c->setCurrentIndex(i);
            return;
        }
    }
    ADD_FAILURE() << combo << " has no " << code.toStdString();
}

void EscreveNaJanela(QWidget* form, const char* box, const QString& text) {
    QLineEdit* e = Named<QLineEdit>(form, box);
    // Over the whole text in one edit, as a paste from the box's menu puts
    // it: the box's edit reaches the draft, but no key is released in the
    // box (each released key in the weight and quantity boxes refills the
    // speeds, which starts the line's later lists afresh).
    e->selectAll();
    e->insert(text);
    // The focus-out event is sent straight to the box, so its exit handling runs without moving
    // focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(e, &out);
}

void ServicoNaJanela(QWidget* form, const QString& code, const QString& valor) {
    EscolheNaJanela(form, "cmbSEspeciais", code);
    EscreveNaJanela(form, "txtSEValor", valor);
    // The service's add button, pressed after its code and amount are in place.
    Named<QPushButton>(form, "Command1_0")->click();
}

Clerk::Clerk() {
    timer_.setInterval(5);
    // Runs every 5 ms. It skips when no dialog is loaded or visible, when the dialog is the one
    // last acted on, or when no action is left, so each dialog gets at most one action. The action
    // is popped before it runs, so an action that opens the next dialog or queues more actions
    // finds the deque already updated.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        auto* f = qobject_cast<frmInCon*>(shell::IfLoaded(QStringLiteral("frmInCon")));
        if (!f || !f->isVisible() || f == last_ || actions.empty()) return;
        last_ = f;
        ++opened;
        auto action = std::move(actions.front());
        actions.pop_front();
        action(f);
    });
    timer_.start();
}
