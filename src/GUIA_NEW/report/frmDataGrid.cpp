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

#include "report/report_draft.h"
#include "core/clerk_errors.h"
#include "shell/export_commands.h"
#include "shell/dialogs.h"
#include "shell/recordset_model.h"
#include "core/wait_cursor.h"
#include "ui_frmDataGrid.h"
#include "vb/convert.h"
#include "vb/datetime.h"

using shell::RecordsetModel;
using Align = RecordsetModel::Align;

namespace {

// Fills a combo box without running its selection handler.
void Fill(QComboBox* combo, const std::vector<report::Entry>& entries) {
    const QSignalBlocker block(combo);
    combo->clear();
    for (const report::Entry& e : entries) combo->addItem(e.text, e.data);
}

// Selects an entry without running the handler (the caller runs it).
void Select(QComboBox* combo, int index) {
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index);
}

// Visible columns as wide as their texts (those of a set width keep it).
void FitColumns(QTableView* view, const RecordsetModel& model) {
    for (int c = 0; c < model.columnCount(); ++c)
        if (!view->isColumnHidden(c) && model.ColumnFormat(c).widthTwips < 0) view->resizeColumnToContents(c);
}

int32_t Number(const com::Variant& v) {
    try {
        const std::string text = v.isNull() ? std::string() : vb::CStr(v);
        return text.empty() ? 0 : vb::CLng(com::Variant(text));
    } catch (...) {
        return 0;
    }
}

}  // namespace

frmDataGrid::frmDataGrid(QWidget* parent) : forms::QuillarForm(parent), ui_(new Ui::frmDataGrid) {
    ui_->setupUi(this);
    lines_ = new RecordsetModel(this);
    services_ = new RecordsetModel(this);
    empty_ = new QStandardItemModel(0, 2, this);
    empty_->setHorizontalHeaderLabels({QStringLiteral("N. Req."), QStringLiteral("Data")});
    panel_ = new QLabel(this);
    panel_->setObjectName(QStringLiteral("pnlCorre_1"));
    ui_->pnlCorre->addWidget(panel_, 1);
    ui_->pnlCorre->setSizeGripEnabled(false);
    ui_->DataGrid1->setModel(lines_);
    ui_->DataGridServEsp->setModel(services_);
    ui_->DataGrid1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    ui_->DataGridServEsp->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    FormatReportGrid();
    FormatServicesGrid();

    connect(ui_->cmbAno, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) cmbAno_Click();
    });
    connect(ui_->cmbMes, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) cmbMes_Click();
    });
    connect(ui_->cmbCliente, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) cmbCliente_Click();
    });
    connect(ui_->DataGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { RowChanged(current.row()); });
    connect(ui_->cmdRefresh, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    connect(ui_->cmdSort, &QPushButton::clicked, this, [this] { cmdSort_Click(); });
    connect(ui_->cmdFilter, &QPushButton::clicked, this, [this] { cmdFilter_Click(); });
    connect(ui_->CmdExportar, &QPushButton::clicked, this, [this] { CmdExportar_Click(); });
    connect(ui_->cmdClose, &QPushButton::clicked, this, [this] { Unload(); });

    // Load: the selectors, then the report of the newest year, this month
    // and the year's first customer.
    loading_ = true;
    try {
        Preenche_Ano();
        CarregaRelatorioGuias();
        loading_ = false;
    } catch (const std::exception&) {
        // No guides: told in the status bar (Preenche_Ano).
    }
}

frmDataGrid::~frmDataGrid() { delete ui_; }

void frmDataGrid::showEvent(QShowEvent* e) {
    forms::QuillarForm::showEvent(e);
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

void frmDataGrid::SetStatus(const QString& text) { panel_->setText(text); }

// ---------------------------------------------------------------- selectors

// Every query of the window runs under the hourglass (a year of many lines
// takes a while), whatever starts it: opening, a selection, a command, a
// move to another line.

void frmDataGrid::Preenche_Ano() {
    shell::WaitCursor wait;
    ui_->cmbAno->clear();
    const std::optional<std::vector<report::Entry>> years = report::Anos();
    if (!years) {
        SetStatus(QStringLiteral("Não existem registos na base de dados"));
        for (QWidget* w : std::initializer_list<QWidget*>{ui_->cmbAno, ui_->cmbMes, ui_->cmbCliente, ui_->cmdRefresh,
                                                          ui_->CmdExportar, ui_->cmdFilter, ui_->cmdSort})
            w->setEnabled(false);
        EmptyState();
        com::Raise(com::vbObjectError + 990, "Não existem registos na base de dados");
    }
    Fill(ui_->cmbAno, *years);
    Select(ui_->cmbAno, 0);
    cmbAno_Click();
}

void frmDataGrid::cmbAno_Click() {
    Preenche_Mes();
    Preenche_Cliente();
}

void frmDataGrid::Preenche_Mes() {
    Fill(ui_->cmbMes, report::Meses());
    Select(ui_->cmbMes, vb::SplitDate(vb::Now()).month);
    cmbMes_Click();
}

void frmDataGrid::Preenche_Cliente() {
    shell::WaitCursor wait;
    {
        const QSignalBlocker b1(ui_->cmbCliente), b2(ui_->cmbCliente_Aux);
        ui_->cmbCliente->clear();
        ui_->cmbCliente_Aux->clear();
        ui_->cmbCliente->addItem(QString(), 0);
        ui_->cmbCliente_Aux->addItem(QString(), 0);
    }
    const QString year = ui_->cmbAno->currentText();
    std::vector<report::Cliente> customers;
    if (!year.isEmpty()) customers = report::Clientes(year);
    {
        const QSignalBlocker b1(ui_->cmbCliente), b2(ui_->cmbCliente_Aux);
        for (const report::Cliente& c : customers) {
            const int index = ui_->cmbCliente->count();
            ui_->cmbCliente->addItem(c.nome, c.codigo.toLongLong());
            ui_->cmbCliente_Aux->addItem(c.codigo, index);
        }
    }
    Select(ui_->cmbCliente, customers.empty() ? 0 : 1);
    cmbCliente_Click();
}

void frmDataGrid::cmbMes_Click() {
    if (!loading_) CarregaRelatorioGuias();
}

void frmDataGrid::cmbCliente_Click() {
    Select(ui_->cmbCliente_Aux, ui_->cmbCliente->currentIndex());
    if (!loading_) CarregaRelatorioGuias();
}

// ---------------------------------------------------------------- grids

void frmDataGrid::FormatReportGrid() {
    struct Format {
        const char* caption;
        int width;
        bool hidden;
        Align align;
    };
    const Format formats[report::kColumnCount] = {
        {"", -1, true, Align::Right},          {"", -1, true, Align::General},
        {"Req", 1000, true, Align::Right},     {"", -1, false, Align::Right},
        {"", -1, true, Align::General},        {"Data", -1, false, Align::Right},
        {"Cliente", -1, false, Align::Right},  {"Nome", -1, false, Align::General},
        {"Contrato", -1, false, Align::Right}, {"Velocidade", -1, false, Align::Left},
        {"Produto", -1, false, Align::General}, {"Zona", -1, false, Align::General},
        {"Peso", -1, false, Align::Right},     {"Formato", -1, false, Align::General},
        {"Ambito", -1, false, Align::General}, {"Quantidade", -1, false, Align::General},
        {"Cod. Campanha", -1, false, Align::General},
    };
    for (int c = 0; c < report::kColumnCount; ++c)
        lines_->SetColumn(c, {QString::fromUtf8(formats[c].caption), formats[c].width, formats[c].hidden, formats[c].align});
}

void frmDataGrid::FormatServicesGrid() {
    services_->SetColumn(0, {QString(), 700, true, Align::Right});
    services_->SetColumn(1, {QStringLiteral("Código"), -1, false, Align::General});
    services_->SetColumn(2, {QStringLiteral("Serviço"), -1, false, Align::Right});
    services_->SetColumn(3, {QStringLiteral("Valor"), -1, false, Align::General});
}

void frmDataGrid::ClearServices() {
    services_->SetRecordset({});
}

void frmDataGrid::EmptyState() {
    ClearServices();
    report_.reset();
    lines_->SetRecordset({});
    ui_->DataGrid1->setModel(empty_);
    ui_->DataGrid1->setEnabled(false);
    for (QPushButton* b : {ui_->CmdExportar, ui_->cmdSort, ui_->cmdFilter}) b->setEnabled(false);
}

void frmDataGrid::CarregaRelatorioGuias(const QString& order) {
    shell::WaitCursor wait;
    ui_->DataGrid1->setEnabled(true);
    const QString year = ui_->cmbAno->currentIndex() >= 0 ? ui_->cmbAno->currentData().toString() : QString();
    const QString month = ui_->cmbMes->currentIndex() >= 0 ? ui_->cmbMes->currentData().toString()
                                                            : QStringLiteral("0");
    const QString customer = ui_->cmbCliente_Aux->currentText();
    com::Ref<ado::Recordset> rs;
    try {
        rs = report::Relatorio(year, month, customer, order);
    } catch (const std::exception&) {
        rs.reset();
    }
    if (!report::Usable(rs)) {
        EmptyState();
        return;
    }
    report_ = rs;
    if (ui_->DataGrid1->model() != lines_) ui_->DataGrid1->setModel(lines_);
    lines_->SetRecordset(rs);
    // A new model gets a new selection model.
    disconnect(ui_->DataGrid1->selectionModel(), nullptr, this, nullptr);
    connect(ui_->DataGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { RowChanged(current.row()); });
    lines_->ApplyTo(ui_->DataGrid1);
    FitColumns(ui_->DataGrid1, *lines_);
    ClearServices();
    if (lines_->rowCount() > 0) {
        {
            const QSignalBlocker block(ui_->DataGrid1->selectionModel());
            ui_->DataGrid1->setCurrentIndex(lines_->index(0, report::kDoro));
        }
        CarregaServicosLinha(Number(lines_->Value(0, report::kReq)), Number(lines_->Value(0, report::kNLinha)));
        for (QPushButton* b : {ui_->CmdExportar, ui_->cmdSort, ui_->cmdFilter}) b->setEnabled(true);
    }
}

void frmDataGrid::CarregaServicosLinha(int32_t nReq, int32_t nLinha) {
    shell::WaitCursor wait;
    try {
        com::Ref<ado::Recordset> rs = report::Servicos(nReq, nLinha);
        services_->SetRecordset(rs);
        services_->ApplyTo(ui_->DataGridServEsp);
        FitColumns(ui_->DataGridServEsp, *services_);
    } catch (const std::exception&) {
        // The services grid keeps what it showed.
    }
}

void frmDataGrid::RowChanged(int row) {
    if (exporting_ || !report_ || row < 0 || lines_->rowCount() == 0) return;
    CarregaServicosLinha(Number(lines_->Value(row, report::kReq)), Number(lines_->Value(row, report::kNLinha)));
}

// ---------------------------------------------------------------- commands

void frmDataGrid::cmdRefresh_Click() { CarregaRelatorioGuias(); }

void frmDataGrid::cmdSort_Click() {
    const QString text = dialogs::InputBox(
        QStringLiteral("Digite os nomes das colunas para ordenação da lista, separadas por vírgula. Para as colunas "
                       "que pretenda ordenar por ordem descendente, escreva o respectivo nome seguido da expressão ' "
                       "desc' :\r(Ex: Velocidade ASC, Produto Desc, Peso)"),
        QString::fromUtf8(dialogs::kProgramTitle));
    if (text.isEmpty()) return;
    try {
        CarregaRelatorioGuias(text);
        SetStatus(QStringLiteral("Ordenado por : ") + text);
    } catch (const com::Error& e) {
        shell::SetMousePointer(shell::vbDefault);
        dialogs::MsgBox(shell::ClerkError(e, "frmDataGrid.Ordenar"));
    }
}

void frmDataGrid::cmdFilter_Click() {
    const QString text = dialogs::InputBox(
        QStringLiteral("Digite a expressão de filtragem.\rPode usar os operadores '>', '<' , '=', '>=', '<=', 'like' "
                       "entre nomes de duas colunas ou entre uma coluna e um valor constante. Para escrever "
                       "expressões mais complexas pode usar os operadores 'and' e 'or'.\r( Ex: Peso = 100 AND "
                       "Velocidade LIKE '1*' )"),
        QString::fromUtf8(dialogs::kProgramTitle));
    if (text.trimmed().isEmpty() || !report_) return;
    bool refused = false;
    {
        shell::WaitCursor wait;
        try {
            report_->put_Filter(com::Variant(text.toStdString()));
        } catch (const std::exception&) {
            refused = true;
        }
        lines_->Refresh();
        lines_->ApplyTo(ui_->DataGrid1);
    }
    if (refused) {
        dialogs::MsgBox(QStringLiteral("Erro: A expressão que inseriu não está correcta."));
        return;
    }
    ClearServices();
    if (lines_->rowCount() > 0) RowChanged(0);
}

void frmDataGrid::CmdExportar_Click() {
    if (!report_ || report_->RecordCount() == 0) return;
    exporting_ = true;
    try {
        exports::ExportaRelatorio(report_);
    } catch (const std::exception&) {
        // A failure of the command itself ends it without a message.
    }
    shell::SetMousePointer(shell::vbDefault);
    exporting_ = false;
}
