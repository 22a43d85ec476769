#include "report/frmDataGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>

#include <utility>
#include <vector>

#include "core/dialogs.h"
#include "core/records_notice.h"
#include "exports/frmExport.h"
#include "shell/grid_columns.h"
#include "ui_frmDataGrid.h"

using core::RecordsetModel;

namespace {

using Items = std::vector<std::pair<QString, QVariant>>;

// Shows a selector's entries and its chosen one without running its
// selection handler; the entries are rebuilt only when they changed.
void ShowCombo(QComboBox* combo, const Items& items, int index) {
    const QSignalBlocker block(combo);
    bool same = combo->count() == static_cast<int>(items.size());
    for (int i = 0; same && i < combo->count(); ++i)
        same = combo->itemText(i) == items[i].first && combo->itemData(i) == items[i].second;
    if (!same) {
        combo->clear();
        for (const auto& [text, data] : items) combo->addItem(text, data);
    }
    combo->setCurrentIndex(index);
}

Items EntryItems(const std::vector<report::Entry>& entries) {
    Items items;
    for (const report::Entry& e : entries) items.emplace_back(e.text, e.data);
    return items;
}

// Visible columns as wide as their texts (those of a set width keep it).
void FitColumns(QTableView* view, const RecordsetModel& model) {
    for (int c = 0; c < model.columnCount(); ++c)
        if (!view->isColumnHidden(c) && model.ColumnFormat(c).widthTwips < 0) view->resizeColumnToContents(c);
}

}  // namespace

frmDataGrid::frmDataGrid(QWidget* parent) : shell::QuillarForm(parent), ui_(new Ui::frmDataGrid) {
    ui_->setupUi(this);
    empty_ = new QStandardItemModel(0, 2, this);
    empty_->setHorizontalHeaderLabels(report::ReportDraft::EmptyHeadings());
    panel_ = new QLabel(this);
    panel_->setObjectName(QStringLiteral("pnlCorre_1"));
    ui_->pnlCorre->addWidget(panel_, 1);
    ui_->pnlCorre->setSizeGripEnabled(false);
    draft_.SetExportador(exports::ExportaRelatorio);
    ui_->DataGrid1->setModel(&draft_.Linhas());
    ui_->DataGridServEsp->setModel(&draft_.ServicosLinha());
    ui_->DataGrid1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    ui_->DataGridServEsp->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    ConnectRows();

    connect(ui_->cmbAno, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) Do([&] { draft_.cmbAno_Click(i); });
    });
    connect(ui_->cmbMes, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) Do([&] { draft_.cmbMes_Click(i); });
    });
    connect(ui_->cmbCliente, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) Do([&] { draft_.cmbCliente_Click(i); });
    });
    connect(ui_->cmdRefresh, &QPushButton::clicked, this, [this] { Do([&] { draft_.cmdRefresh_Click(); }); });
    connect(ui_->cmdSort, &QPushButton::clicked, this, [this] { Do([&] { draft_.cmdSort_Click(); }); });
    connect(ui_->cmdFilter, &QPushButton::clicked, this, [this] { Do([&] { draft_.cmdFilter_Click(); }); });
    connect(ui_->CmdExportar, &QPushButton::clicked, this, [this] { Do([&] { draft_.CmdExportar_Click(); }); });
    connect(ui_->cmdClose, &QPushButton::clicked, this, [this] { Unload(); });

    Do([&] { draft_.Load(); });
    // An import replaced the guides and customers: the report opens again
    // on the imported data.
    connect(&core::RecordsNotice::Instance(), &core::RecordsNotice::Replaced, this, [this] {
        if (!IsUnloaded()) Do([&] { draft_.Reload(); });
    });
}

frmDataGrid::~frmDataGrid() {
    // The grids still show the models while the report lets go of its rows.
    disconnect(ui_->DataGrid1->selectionModel(), nullptr, this, nullptr);
    draft_.Liberta();
    delete ui_;
}

void frmDataGrid::showEvent(QShowEvent* e) {
    shell::QuillarForm::showEvent(e);
    // The report stands at the top-left corner of the main window's area
    // and, when first shown, fills it.
    if (QMdiSubWindow* frame = SubWindow()) {
        frame->move(0, 0);
        if (!sized_ && frame->mdiArea()) {
            sized_ = true;
            frame->resize(frame->mdiArea()->viewport()->size());
        }
    }
}

QString frmDataGrid::StatusText() const { return panel_->text(); }

// Another current line shows its services. A new model gets a new
// selection model, so this follows the grid's model.
void frmDataGrid::ConnectRows() {
    disconnect(ui_->DataGrid1->selectionModel(), nullptr, this, nullptr);
    connect(ui_->DataGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { Do([&] { draft_.RowChanged(current.row()); }); });
}

void frmDataGrid::Show() {
    ShowSelectors();
    ShowGrids();
    for (QWidget* w : std::initializer_list<QWidget*>{ui_->cmbAno, ui_->cmbMes, ui_->cmbCliente})
        w->setEnabled(draft_.SelectorsEnabled());
    ui_->cmdRefresh->setEnabled(draft_.RefreshEnabled());
    // A report whose opening could not read has "&Refrescar" alone to use:
    // the keyboard starts there.
    if (!draft_.SelectorsEnabled() && draft_.RefreshEnabled()) ui_->cmdRefresh->setFocus();
    for (QPushButton* b : {ui_->CmdExportar, ui_->cmdSort, ui_->cmdFilter}) b->setEnabled(draft_.CommandsEnabled());
    panel_->setText(draft_.Status());
}

void frmDataGrid::Tell() {
    const QString aviso = draft_.TomaAviso();
    if (!aviso.isEmpty())
        core::dialogs::MsgBox(aviso, core::dialogs::vbCritical, QString::fromUtf8(core::dialogs::kProgramTitle));
}

void frmDataGrid::ShowSelectors() {
    ShowCombo(ui_->cmbAno, EntryItems(draft_.Anos()), draft_.AnoIndex());
    ShowCombo(ui_->cmbMes, EntryItems(draft_.Meses()), draft_.MesIndex());
    // The customer's code stands in the hidden selector, at the same index.
    Items names, codes;
    for (const report::Cliente& c : draft_.Clientes()) {
        names.emplace_back(c.nome, c.codigo.toLongLong());
        codes.emplace_back(c.codigo, static_cast<int>(codes.size()));
    }
    ShowCombo(ui_->cmbCliente, names, draft_.ClienteIndex());
    ShowCombo(ui_->cmbCliente_Aux, codes, draft_.ClienteIndex());
}

void frmDataGrid::ShowGrids() {
    QTableView* grid = ui_->DataGrid1;
    RecordsetModel& lines = draft_.Linhas();
    if (draft_.Vazio()) {
        grid->setModel(empty_);
        grid->setEnabled(false);
    } else {
        grid->setEnabled(true);
        if (linesShown_ != draft_.RevisaoLinhas()) {
            linesShown_ = draft_.RevisaoLinhas();
            grid->setModel(&lines);
            ConnectRows();
            shell::ApplyColumns(lines, grid);
            FitColumns(grid, lines);
            if (draft_.LinhaCorrente() >= 0) {
                const QSignalBlocker block(grid->selectionModel());
                grid->setCurrentIndex(lines.index(draft_.LinhaCorrente(), report::kDoro));
            }
        }
    }
    if (filterShown_ != draft_.RevisaoFiltro()) {
        filterShown_ = draft_.RevisaoFiltro();
        shell::ApplyColumns(lines, grid);
    }
    if (servicesShown_ != draft_.RevisaoServicos()) {
        servicesShown_ = draft_.RevisaoServicos();
        shell::ApplyColumns(draft_.ServicosLinha(), ui_->DataGridServEsp);
        FitColumns(ui_->DataGridServEsp, draft_.ServicosLinha());
    }
}
