/*
 * The guide form's widgets over the guide draft. Signal handlers write the clerk's typing and
 * choices into the draft; they are ignored while mostrando_ is set, so the form's own redraw never
 * writes back. Each draft step runs through Passo, which traps its error through RunStep and then
 * redraws the whole form with Mostra. The buttons run as form commands through RunCommand.
 * RequestParam opens and loads the draft, or unloads the form. The line dialog is opened through a
 * function that a test can replace.
 */
#include "guideform/frmCorresRes.h"

#include <QApplication>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "selectlist/frmDoSelect.h"
#include "guideform/guide_print.h"
#include "core/wait_cursor.h"
#include "shell/option_buttons.h"
#include "shell/stored_text.h"
#include "ui_frmCorresRes.h"

namespace {
// Title of the error messages shown by Passo and by the opening in RequestParam.
const char* const kErroTitulo = "Doro Quillaros";

// Columns at their widths (1440 twips unless given), wider where a heading
// or a value would not fit.
void AjustaColunas(QTreeWidget* lista, const std::vector<int>& larguras) {
    for (int c = 0; c < lista->columnCount(); ++c) {
        const int minimo = c < static_cast<int>(larguras.size()) ? larguras[c] : shell::Px(1440);
        lista->resizeColumnToContents(c);
        lista->setColumnWidth(c, std::max(minimo, lista->columnWidth(c) + 8));
    }
}

frmCorresRes::AbreLinhaFn& abreLinha() {
    static frmCorresRes::AbreLinhaFn f;
    return f;
}

bool AbreDialogoLinha(linedialog::LineHost& host, com::Ref<_cls_Guia_Linha> linha, int operacao) {
    if (abreLinha()) return abreLinha()(host, std::move(linha), operacao);
    return linedialog::AbreLinha(host, std::move(linha), operacao);
}
}  // namespace

void frmCorresRes::SetAbreLinha(AbreLinhaFn abre) { abreLinha() = std::move(abre); }

frmCorresRes::frmCorresRes(QWidget* parent)
    : shell::QuillarForm(parent), ui_(std::make_unique<Ui::frmCorresRes>()) {
    ui_->setupUi(this);
    auto& u = *ui_;
    AjustaColunas(u.lstLinha, {});
    // The special-services list keeps its first two columns at least Px(2700) and Px(500) wide,
    // and the same widths are used each time it is refilled.
    AjustaColunas(u.lstLinhaSEspecial, {shell::Px(2700), shell::Px(500)});
    u.lstLinha->header()->setStretchLastSection(false);

    connect(u.cmdCom_0, &QPushButton::clicked, this, [this] { cmdCom_Click(0); });
    connect(u.cmdCom_1, &QPushButton::clicked, this, [this] { cmdCom_Click(1); });
    connect(u.cmdCom_2, &QPushButton::clicked, this, [this] { cmdCom_Click(2); });
    connect(u.cmdOpe_0, &QPushButton::clicked, this, [this] { cmdOpe_Click(0); });
    connect(u.cmdOpe_1, &QPushButton::clicked, this, [this] { cmdOpe_Click(1); });
    connect(u.cmdOpe_2, &QPushButton::clicked, this, [this] { cmdOpe_Click(2); });
    connect(u.cmdLista_0, &QPushButton::clicked, this, [this] { cmdLista_Click(0); });
    connect(u.cmdLista_1, &QPushButton::clicked, this, [this] { cmdLista_Click(1); });

    // What the clerk types or chooses goes straight into the draft.
    connect(u.txtObservacoes, &QPlainTextEdit::textChanged, this, [this] {
        if (mostrando_) return;
        draft_.EditaCab().observacoes = ui_->txtObservacoes->toPlainText();
    });
    // At most 220 characters, as the box takes them; a longer text stored
    // earlier is shown whole, and only the clerk cuts it.
    u.txtObservacoes->SetEntryLimit(220);
    connect(u.txtNCompromisso, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!mostrando_) draft_.EditaCab().nCompromisso = t;
    });
    QRadioButton* opts[] = {u.optPagamento_0, u.optPagamento_1, u.optPagamento_2};
    for (int i = 0; i < 3; ++i) {
        connect(opts[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !mostrando_) draft_.EditaCab().pagamento = i;
        });
    }
    connect(u.Cbo_NomeCliente, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        // Only a name other than the draft's current one starts a step, so activating the selected
        // name again does nothing.
        if (i != draft_.NomeIndex()) Passo([&] { draft_.EscolheNome(i); });
    });
    connect(u.lstLinha, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // A null item comes from the list being cleared. The row is the top-level position, which
        // follows the order of draft_.Listadas().
        if (mostrando_ || !item) return;
        const int row = ui_->lstLinha->indexOfTopLevelItem(item);
        Passo([&] { draft_.lstLinha_ItemClick(row); });
    });
}

frmCorresRes::~frmCorresRes() = default;

// An error inside f is reported by RunStep and does not propagate; Mostra is skipped when the step
// unloaded the form.
void frmCorresRes::Passo(const std::function<void()>& f) {
    RunStep(f, QString::fromUtf8(kErroTitulo));
    if (!IsUnloaded()) Mostra();
}

void frmCorresRes::RequestParam(const QVariantList& args) {
    // A missing argument reads as 0, so an empty list opens a new guide (NReq 0, mode 0).
    RequestParam(args.value(0).toInt(), args.value(1).toInt());
}

bool frmCorresRes::RequestParam(int32_t nReq, int modo) {
    bool aberta = false;
    // A new guide's form that could not read its customers, or a stored
    // guide that could not be loaded, leaves nothing to show: the clerk is
    // told why and the form is not opened (a blank form must never save a
    // guide in a stored one's place).
    if (!RunOpening(
            [&] {
                // The draft is loaded only when it accepted the request; an exception from either
                // call makes RunOpening fail and the form returns false.
                aberta = draft_.RequestParam(nReq, modo);
                if (aberta) draft_.Load();
            },
            QString::fromUtf8(kErroTitulo)))
        return false;
    // A stored guide removed meanwhile: the clerk has been told.
    if (nReq > 0 && !aberta) {
        Unload();
        return false;
    }
    Mostra();
    return true;
}

void frmCorresRes::showEvent(QShowEvent* e) {
    shell::QuillarForm::showEvent(e);
    // Loads the draft on show when RequestParam has not already loaded it.
    if (!draft_.Loaded()) Passo([&] { draft_.Load(); });
}

void frmCorresRes::cmdCom_Click(int index) {
    RunCommand([&] {
        if (index == 2) {
            // Changes not saved are dropped without a question.
            Unload();
            return;
        }
        bool gravada = false;
        {
            // The wait cursor lasts until the save step ends; processEvents lets it show before
            // the save blocks the event loop.
            core::WaitCursor wait;
            QCoreApplication::processEvents();
            Passo([&] { gravada = draft_.Grava(); });
        }
        // "&Imprimir" prints only after a successful save; "&Gravar" (index 0) only saves.
        if (index == 1 && gravada) {
            Passo([&] { guideform::Imprime_Guias(draft_, this); });
        }
    });
}

void frmCorresRes::cmdOpe_Click(int index) {
    RunCommand([&] { linhas(index); });
}

void frmCorresRes::linhas(int index) {
    switch (index) {
        case 0: {
            // Each confirmed insertion opens the line dialog again for the next
            // line, until the clerk leaves it.
            bool outra = true;
            // The loop ends when the form is unloaded, when NovaLinha gives a null line, or when
            // the dialog returns false.
            while (outra && !IsUnloaded()) {
                com::Ref<_cls_Guia_Linha> linha;
                Passo([&] { linha = draft_.NovaLinha(); });
                if (!linha) break;
                outra = AbreDialogoLinha(*this, linha, 0);
            }
            // The blank line of the insertion left unconfirmed is marked for
            // deletion by the refill.
            if (!IsUnloaded()) Passo([&] { draft_.FillList(); });
            break;
        }
        case 1: {
            com::Ref<_cls_Guia_Linha> linha;
            // A null line (nothing to change) opens no dialog.
            Passo([&] { linha = draft_.LinhaParaAlterar(); });
            if (linha) AbreDialogoLinha(*this, linha, 1);
            break;
        }
        case 2: Passo([&] { draft_.RemoveLinha(); }); break;
        default: break;
    }
}

void frmCorresRes::cmdLista_Click(int index) {
    RunCommand([&] {
        Passo([&] {
            draft_.cmdLista_Click(index, [this](int tipo, const QString& texto) {
                // With no list window available, the choice is skipped; otherwise the modal list
                // writes the clerk's choice into draft_.sel.
                frmDoSelect* lista = shell::Instance<frmDoSelect>();
                if (!lista) return;
                lista->RequestParam(tipo, texto, &draft_.sel);
                lista->ShowModal();
            });
        });
    });
}

void frmCorresRes::LinhaGravada() {
    Passo([&] { draft_.LinhaGravada(); });
}

void frmCorresRes::Mostra() {
    // mostrando_ stays set for the whole redraw, so the textChanged, toggled and
    // currentItemChanged handlers ignore the form's own updates.
    mostrando_ = true;
    auto& u = *ui_;
    const guideform::Cabecalho& c = draft_.Cab();
    const guideform::Controles& k = draft_.Ctl();
    u.txtNdoc->setText(c.nDoc);
    u.txtNdoc2->setText(c.nDoc2);
    u.txtData->setText(guideform::MostraData(c.data));
    u.txtIdCLiente->setText(c.idCliente);
    u.txtNCliente->setText(c.nCliente);
    u.txtNContrato->setText(c.nContrato);
    u.txtNome->setText(c.nome);
    u.txtMorada->setText(c.morada);
    u.txtCodPostal->setText(c.codPostal);
    u.txtCodTerceiro->setText(c.codTerceiro);
    u.txtNcred->setText(c.nCred);
    u.chkJpp->setChecked(c.jpp);
    // The text is set only when it differs, because setPlainText resets the cursor and would
    // disturb a clerk who is typing.
    if (u.txtObservacoes->toPlainText() != c.observacoes) u.txtObservacoes->setPlainText(c.observacoes);
    // A longer commitment number stored earlier is shown whole until the
    // clerk edits it, as the observations are.
    if (u.txtNCompromisso->text() != c.nCompromisso) shell::ShowStoredUntilEdited(u.txtNCompromisso, c.nCompromisso);

    QRadioButton* opts[] = {u.optPagamento_0, u.optPagamento_1, u.optPagamento_2};
    // Each payment option is enabled from the draft's own flag; a disabled option can still show
    // as selected.
    for (int i = 0; i < 3; ++i) opts[i]->setEnabled(k.pagamento[i]);
    // A guide stored without a payment shows none.
    shell::SelectOption({u.optPagamento_0, u.optPagamento_1, u.optPagamento_2}, c.pagamento);

    // The name list and, at the same positions, the customer ids.
    const auto& nomes = draft_.Nomes();
    // Both combos are rebuilt only when the count, an id or a name differs from the draft's list.
    // cboAuxClientes holds the id as text, with its position as data.
    bool mesmos = u.Cbo_NomeCliente->count() == nomes.size();
    for (int i = 0; mesmos && i < nomes.size(); ++i)
        mesmos = u.Cbo_NomeCliente->itemData(i).toInt() == nomes[i].id && u.Cbo_NomeCliente->itemText(i) == nomes[i].nome;
    if (!mesmos) {
        QSignalBlocker b1(u.Cbo_NomeCliente), b2(u.cboAuxClientes);
        u.Cbo_NomeCliente->clear();
        u.cboAuxClientes->clear();
        for (int i = 0; i < nomes.size(); ++i) {
            u.Cbo_NomeCliente->addItem(nomes[i].nome, nomes[i].id);
            u.cboAuxClientes->addItem(QString::number(nomes[i].id), i);
        }
    }
    {
        // Signals are blocked while both combos are set to the draft's index, so selecting an item
        // does not count as a choice.
        QSignalBlocker b1(u.Cbo_NomeCliente), b2(u.cboAuxClientes);
        u.Cbo_NomeCliente->setCurrentIndex(draft_.NomeIndex());
        u.cboAuxClientes->setCurrentIndex(draft_.NomeIndex());
    }
    u.Cbo_NomeCliente->setEnabled(k.nomeCliente);

    u.cmdLista_0->setEnabled(k.lista[0]);
    u.cmdLista_1->setEnabled(k.lista[1]);
    u.cmdOpe_0->setEnabled(k.ope[0]);
    u.cmdOpe_1->setEnabled(k.ope[1]);
    u.cmdOpe_2->setEnabled(k.ope[2]);
    u.cmdCom_0->setEnabled(k.gravar);
    u.txtObservacoes->setReadOnly(!k.observacoes);

    mostraLinhas();
    mostraServicos();
    u.LblQuantidade_valor->setText(draft_.QuantidadeTotal());
    mostrando_ = false;
}

void frmCorresRes::mostraLinhas() {
    QTreeWidget* l = ui_->lstLinha;
    // The list is rebuilt only when the draft's line revision changes; revisaoMostrada_ starts at
    // -1, so the first Mostra always fills it.
    if (revisaoMostrada_ != draft_.RevisaoLinhas()) {
        revisaoMostrada_ = draft_.RevisaoLinhas();
        l->clear();
        QList<QTreeWidgetItem*> items;
        items.reserve(draft_.Listadas().size());
        for (const guideform::LinhaListada& row : draft_.Listadas()) items << new QTreeWidgetItem(row.colunas);
        l->addTopLevelItems(items);
        AjustaColunas(l, {});
    }
    const int sel = draft_.LinhaSelecionada();
    // A selected index outside the rows shown, such as -1, leaves no current or selected line.
    if (sel >= 0 && sel < l->topLevelItemCount()) {
        l->setCurrentItem(l->topLevelItem(sel));
    } else {
        l->setCurrentItem(nullptr);
        l->clearSelection();
    }
}

void frmCorresRes::mostraServicos() {
    QTreeWidget* s = ui_->lstLinhaSEspecial;
    // Unlike the lines, the services list is cleared and refilled on every Mostra.
    s->clear();
    for (const QStringList& row : draft_.Servicos()) new QTreeWidgetItem(s, row);
    AjustaColunas(s, {shell::Px(2700), shell::Px(500)});
}
