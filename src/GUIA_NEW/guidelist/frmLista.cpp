/*
 * Window listing stored guides in a grid bound to the recordset returned by the guide object's
 * SelectLista. Insert, alter and view open the frmCorresRes modal with a guide number and a mode,
 * then reload the list keeping a row. Remove asks first, deletes through guidelist::RemoveGuide
 * and reloads afresh. Filter and sort act on the open recordset in place, and sortText_ keeps the
 * last sort so Requery can reapply it after a reload.
 */
#include "guidelist/frmLista.h"

#include "core/library_objects.h"
#include "guidelist/guide_list_rules.h"
#include "core/Module1_core.h"
#include "shell/qt_dialogs.h"
#include "exports/frmExport.h"
#include "core/records_notice.h"
#include "core/wait_cursor.h"
#include "ui_frmLista.h"
#include "vb/convert.h"

frmLista::frmLista(QWidget* parent) : ListForm(parent), ui_(std::make_unique<Ui::frmLista>()) {
    ui_->setupUi(this);
    KeepDesignSize();
    SetUpGrid(ui_->dtgGuia);
    const auto& columns = guidelist::Columns();
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        Model()->SetColumn(i, {QString(), columns[static_cast<size_t>(i)].widthTwips, columns[static_cast<size_t>(i)].hidden});

    connect(ui_->cmdCom_0, &QPushButton::clicked, this, [this] { Inserir(); });
    // Row actions go through ConnectRowButton, and FormataGrelhaGuias enables these only while the
    // grid has a row.
    ConnectRowButton(ui_->cmdCom_1, [this] { Alterar(); });
    ConnectRowButton(ui_->cmdCom_2, [this] { Remover(); });
    ConnectRowButton(ui_->cmdCom_3, [this] { Visualizar(); });
    connect(ui_->cmdCom_4, &QPushButton::clicked, this, [this] { Unload(); });
    connect(ui_->cmdFilter, &QPushButton::clicked, this, [this] { Filtrar(); });
    connect(ui_->cmdSort, &QPushButton::clicked, this, [this] { Ordenar(); });
    connect(ui_->cmdRefresh, &QPushButton::clicked, this, [this] { Refrescar(); });
    connect(ui_->CmdExportar, &QPushButton::clicked, this, [this] { Exportar(); });
}

frmLista::~frmLista() = default;

com::Ref<ado::Recordset> frmLista::ListRecordset() const { return Model()->Recordset(); }

void frmLista::Requery() {
    CarregaListaGuias();
    AplicaOrdenacao();
}

void frmLista::CarregaListaGuias() {
    Bind([this] {
        com::Ref<ado::Recordset> rs;
        // The guide object is made once and reused by every reload.
        if (!guide_) guide_ = core::NewGuia();
        guide_->SelectLista(rs);
        return rs;
    });
    FormataGrelhaGuias();
}

void frmLista::FormataGrelhaGuias() {
    const bool rows = Model()->rowCount() >= 1;
    ui_->cmdCom_1->setEnabled(rows);
    ui_->cmdCom_3->setEnabled(rows);
    ui_->cmdCom_2->setEnabled(rows);
}

void frmLista::ShowRows() {
    Model()->Refresh();
    ShowFromFirstRow();
    FormataGrelhaGuias();
}

void frmLista::AplicaOrdenacao() {
    com::Ref<ado::Recordset> rs = ListRecordset();
    // There is nothing to sort on a missing or closed recordset, and the grid is redrawn only when
    // ApplySort reports a sort.
    if (!rs || rs->State() != ado::adStateOpen) return;
    if (guidelist::ApplySort(*rs, sortText_)) ShowRows();
}

void frmLista::Inserir() {
    // Taken before the modal so the list returns to the row selected when Insert was pressed. The
    // modal gets 0 as guide number and 0 as mode.
    const int32_t chosen = CurrentKey();
    shell::ShowModal(QStringLiteral("frmCorresRes"), {0, 0});
    RequeryKeeping(chosen);
}

int32_t frmLista::KeyOf(int row) const {
    const com::Variant nReq = Model()->Value(row, QStringLiteral("N_Req"));
    // 0 stands for no guide: Null, Empty and a value CLng cannot convert all give it, and
    // OpenCurrent and Remover stop on it.
    if (nReq.isNull() || nReq.isEmpty()) return 0;
    try {
        return vb::CLng(nReq);
    } catch (const com::Error&) {
        return 0;
    }
}

std::optional<guidelist::GuideRecord> frmLista::ChosenGuide(int32_t nReq) {
    // Re-reads the guide from the store, so a guide removed since the list was loaded shows
    // GuideGoneText and yields nullopt.
    return ChosenRecord<guidelist::GuideRecord>([&] { return guidelist::FindGuide(nReq); },
                                                guidelist::GuideGoneText(), QString::fromUtf8(core::dialogs::kProgramTitle),
                                                QStringLiteral("Não foi possível ler a Guia."));
}

void frmLista::OpenCurrent(int mode) {
    const int32_t nReq = ChosenKey();
    if (nReq == 0 || !ChosenGuide(nReq)) return;
    shell::ShowModal(QStringLiteral("frmCorresRes"), {nReq, mode});
    RequeryKeeping(nReq);
}

// Alterar passes mode 1 and Visualizar mode 2; both reload keeping the opened guide's row.
void frmLista::Alterar() { OpenCurrent(1); }

void frmLista::Visualizar() { OpenCurrent(2); }

void frmLista::Remover() {
    const int32_t nReq = ChosenKey();
    if (nReq == 0) return;
    const std::optional<guidelist::GuideRecord> chosen = ChosenGuide(nReq);
    if (!chosen) return;
    const int answer = core::dialogs::MsgBox(guidelist::RemoveQuestion(*chosen), core::dialogs::vbYesNo | core::dialogs::vbQuestion,
                                       QString::fromUtf8(guidelist::kRemoveTitle));
    // Only Yes removes anything, but the reload below runs for No as well.
    if (answer == core::dialogs::vbYes) {
        RunStep(
            [&] {
                core::WaitCursor wait;
                com::Ref<_cls_Guia_Cabecalho> guide = core::NewGuia();
                guidelist::RemoveGuide(*guide, nReq);
                core::RecordsChanged();
            },
            QString::fromUtf8(guidelist::kRemoveTitle),
            QStringLiteral("Não foi possível remover a Guia. Nada foi removido."));
    }
    // The list starts afresh, as a window opened anew: every guide, in the
    // query's own order.
    sortText_.clear();
    Requery();
}

void frmLista::Filtrar() {
    com::Ref<ado::Recordset> rs = ListRecordset();
    // The prompt is shown before the recordset check, so a closed list still asks and then does
    // nothing.
    const QString text = core::dialogs::InputBox(guidelist::FilterPrompt());
    if (!rs || rs->State() != ado::adStateOpen) return;
    if (std::optional<QString> error = guidelist::ApplyFilter(*rs, text)) {
        // On a filter error the pointer goes back to default before the message, and the rows stay
        // as they were.
        core::SetMousePointer(core::vbDefault);
        core::dialogs::MsgBox(*error, core::dialogs::vbOKOnly);
        return;
    }
    ShowRows();
}

void frmLista::Ordenar() {
    // An empty answer clears the stored sort without re-sorting: the current order stays, but a
    // later Requery will not sort.
    sortText_ = core::dialogs::InputBox(guidelist::SortPrompt());
    if (!sortText_.isEmpty()) AplicaOrdenacao();
}

void frmLista::Refrescar() {
    CarregaListaGuias();
    // Cleared after the reload, which does not sort on its own, so the refreshed list keeps the
    // query's order.
    sortText_.clear();
}

// Exports the recordset the grid is bound to at this moment.
void frmLista::Exportar() { exports::ExportaLista(ListRecordset()); }
