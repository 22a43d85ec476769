/*
 * Fills a customer pick list and writes the chosen row into a guide form's selection.
 * LinhasSelecao reads every customer through the library's customer object and builds one row
 * each: list type 2 holds only the name and code, while types 0 and 1 add the contract, address
 * and postal line, with the id last, in different column orders. The form reads its rows in
 * RequestParam before it shows, sets its title and which of its two tree lists is visible on first
 * show, and maps the chosen row back through EscreveSelecao. Both buttons end by unloading the
 * form.
 */
#include "selectlist/frmDoSelect.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "guideform/guide_draft.h"
#include "core/library_objects.h"
#include "shell/qt_dialogs.h"
#include "ui_frmDoSelect.h"
#include "vb/convert.h"

namespace selectlist {

using core::New;
using core::Q;
using core::Texto;

QString LinhaPostal(const QString& codPostal, const QString& localidade) {
    QString cp;
    // Longer codes keep their first four and last three characters, so 1234567 becomes "1234 -
    // 567" and the line reads "1234 - 567 - Localidade".
    if (codPostal.size() > 4) cp = codPostal.left(4) + QStringLiteral(" - ") + codPostal.right(3);
    else if (codPostal.size() == 4) cp = codPostal;
    return cp + QStringLiteral(" - ") + localidade;
}

QVector<QStringList> LinhasSelecao(int tipo) {
    QVector<QStringList> rows;
    auto cli = New<_cls_Cliente>(Orvane_Quillar::CLSID_cls_Cliente);
    com::Ref<ado::Recordset> rs;
    cli->SelectAll(rs);
    // A missing or closed recordset (State 0) yields an empty list rather than an error.
    if (!rs || rs->State() == 0) return rows;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString cod = Texto(rs->Value("Cod_Cliente"));
        const QString nome = Texto(rs->Value("Nome"));
        // Name-and-code rows need no contract, so types other than 0 and 1 skip the per-customer
        // contract lookup.
        if (tipo == 2) {
            rows.push_back({nome, cod});
            continue;
        }
        const QString id = Texto(rs->Value("Id_Cliente"));
        QString contrato;
        com::Ref<ado::Recordset> rc;
        try {
            // A COM error from the contract lookup leaves the contract column empty, and the row
            // is still listed.
            contrato = Q(cli->SelectContrato_Criteria(rc, vb::CLng(rs->Value("Id_Cliente"))));
        } catch (const com::Error&) {
            contrato.clear();  // no active contract
        }
        // The contract recordset is closed whether or not the lookup threw, so one recordset is
        // not left open per customer.
        if (rc && rc->State() != 0) rc->Close();
        const QString morada = Texto(rs->Value("Morada"));
        const QString postal = LinhaPostal(Texto(rs->Value("Cod_Postal")), Texto(rs->Value("Localidade")));
        if (tipo == 0) rows.push_back({cod, nome, contrato, morada, postal, id});
        else rows.push_back({contrato, cod, nome, morada, postal, id});
    }
    rs->Close();
    return rows;
}

void EscreveSelecao(int tipo, const QStringList& l, guideform::Selecao& d) {
    // The columns of idCliente, codCliente, codContrato, nome, morada and
    // codPostal in each list.
    static const int kColunas[2][6] = {{5, 0, 2, 1, 3, 4}, {5, 1, 0, 2, 3, 4}};
    // Type 0 rows run (cod, nome, contrato, morada, postal, id), so idCliente comes from column 5
    // and codCliente from column 0; type 1 puts the contract first, moving codCliente to column 1.
    // Rows with fewer than six columns write nothing.
    if ((tipo == 0 || tipo == 1) && l.size() >= 6) {
        const int* c = kColunas[tipo];
        QString* campos[] = {&d.idCliente, &d.codCliente, &d.codContrato, &d.nome, &d.morada, &d.codPostal};
        for (int i = 0; i < 6; ++i) *campos[i] = l[c[i]];
    } else if (tipo == 2 && !l.isEmpty()) {
        d.idCliente = l[0];
    }
}

}  // namespace selectlist

frmDoSelect::frmDoSelect(QWidget* parent) : shell::QuillarForm(parent), ui_(std::make_unique<Ui::frmDoSelect>()) {
    ui_->setupUi(this);
    for (QTreeWidget* l : {ui_->lstSelect, ui_->lstSelect2}) {
        for (int c = 0; c < l->columnCount(); ++c) l->setColumnWidth(c, shell::Px(1440));
        l->header()->setStretchLastSection(false);
    }
    // The customer list's "Id" column is practically hidden: 23 twips, below
    // the header's own minimum width.
    ui_->lstSelect->header()->setMinimumSectionSize(1);
    // The minimum section size is lowered first, or the header would raise the 23-twip width to
    // its own minimum; std::max keeps at least one pixel.
    ui_->lstSelect->setColumnWidth(5, std::max(1, shell::Px(23)));
    ui_->lstSelect2->hide();
    connect(ui_->cmdCom_0, &QPushButton::clicked, this, [this] { cmdCom_Click(0); });
    connect(ui_->cmdCom_1, &QPushButton::clicked, this, [this] { cmdCom_Click(1); });
}

frmDoSelect::~frmDoSelect() = default;

void frmDoSelect::RequestParam(const QVariantList& args) {
    // This overload carries no destination, so it passes the one already set and keeps it.
    RequestParam(args.value(0).toInt(), args.value(1).toString(), destino_);
}

void frmDoSelect::RequestParam(int tipo, const QString& /*texto*/, guideform::Selecao* destino) {
    tipo_ = tipo;
    destino_ = destino;
    // The rows are read before the list shows: a list that could not be
    // read is told, and not opened.
    if (tipo_ >= 0 && tipo_ <= 2)
        RunOpening([&] { Preenche(Lista(tipo_), tipo_); }, QString(), QStringLiteral("Não foi possível ler os clientes."));
}

QTreeWidget* frmDoSelect::Lista(int tipo) const { return tipo == 1 ? ui_->lstSelect2 : ui_->lstSelect; }

void frmDoSelect::showEvent(QShowEvent* e) {
    shell::QuillarForm::showEvent(e);
    // The title and visible list are set once, on the first show, after RequestParam has set
    // tipo_.
    if (!configurada_) {
        configurada_ = true;
        ConfiguraLista();
    }
}

void frmDoSelect::ConfiguraLista() {
    switch (tipo_) {
        case 0:
            setWindowTitle(QStringLiteral("Lista de Clientes"));
            ui_->lstSelect->show();
            ui_->lstSelect2->hide();
            break;
        case 1:
            setWindowTitle(QStringLiteral("Lista de Contratos"));
            ui_->lstSelect->hide();
            ui_->lstSelect2->show();
            break;
        // Type 2 shares lstSelect, which the constructor left visible.
        case 2: setWindowTitle(QStringLiteral("Lista de Nomes")); break;
        default:
            core::dialogs::MsgBox(QStringLiteral("Tipo de seleccao desconhecida."), core::dialogs::vbCritical | core::dialogs::vbOKOnly,
                            QStringLiteral("Erro!"));
            return;
    }
}

void frmDoSelect::Preenche(QTreeWidget* lista, int tipo) {
    lista->clear();
    for (const QStringList& row : selectlist::LinhasSelecao(tipo)) new QTreeWidgetItem(lista, row);
    // Columns of 1440 twips, wider where a value would not fit; the customer
    // list's "Id" stays practically hidden.
    for (int c = 0; c < lista->columnCount(); ++c) {
        if (lista == ui_->lstSelect && c == 5) continue;
        lista->resizeColumnToContents(c);
        // Each column is fitted to its contents plus 8 pixels, but never narrower than 1440 twips.
        lista->setColumnWidth(c, std::max(shell::Px(1440), lista->columnWidth(c) + 8));
    }
}

void frmDoSelect::cmdCom_Click(int index) {
    if (index == 0 && destino_) {
        // Without a chosen row nothing is written.
        QTreeWidgetItem* item = (tipo_ >= 0 && tipo_ <= 2) ? Lista(tipo_)->currentItem() : nullptr;
        // The current item must also be selected, so a row that only holds the focus writes
        // nothing.
        if (item && item->isSelected()) {
            QStringList cols;
            for (int c = 0; c < item->columnCount(); ++c) cols << item->text(c);
            selectlist::EscreveSelecao(tipo_, cols, *destino_);
        }
    }
    Unload();
}
