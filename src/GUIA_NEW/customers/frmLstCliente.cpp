#include "customers/frmLstCliente.h"

#include <QLabel>
#include <QStatusBar>

#include "customers/library_objects.h"
#include "shell/Module1.h"
#include "shell/clerk_errors.h"
#include "shell/dialogs.h"
#include "ui_frmLstCliente.h"
#include "vb/convert.h"

namespace {
// Columns from position 3 up to here are hidden, whatever the table holds.
constexpr int kColumnsHiddenUpTo = 64;
}  // namespace

frmLstCliente::frmLstCliente(QWidget* parent) : ListForm(parent), ui_(std::make_unique<Ui::frmLstCliente>()) {
    ui_->setupUi(this);
    KeepDesignSize();
    status_ = new QLabel(ui_->pnlCliente);
    ui_->pnlCliente->addWidget(status_, 1);
    SetUpGrid(ui_->dtgClientes);

    // Columns by position: the id hidden, the code and the name shown, every
    // other column of the customer table hidden (the table has eleven).
    Model()->SetColumn(0, {QString(), -1, true});
    Model()->SetColumn(1, {QStringLiteral("Cod. Cliente"), 1000, false});
    Model()->SetColumn(2, {QStringLiteral("Nome"), 5000, false});
    for (int i = 3; i < kColumnsHiddenUpTo; ++i) Model()->SetColumn(i, {QString(), -1, true});

    connect(ui_->cmdInserir, &QPushButton::clicked, this, [this] { Inserir(); });
    connect(ui_->cmdAlterar, &QPushButton::clicked, this, [this] { Alterar(); });
    connect(ui_->cmdRemover, &QPushButton::clicked, this, [this] { Remover(); });
    connect(ui_->cmdVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
    connect(ui_->cmdSair, &QPushButton::clicked, this, [this] { Unload(); });
    connect(ui_->dtgClientes, &QAbstractItemView::clicked, this, [this] { ui_->cmdInserir->setFocus(); });

    Module1::ReadIni();
}

frmLstCliente::~frmLstCliente() = default;

void frmLstCliente::Requery() {
    Bind([this] {
        com::Ref<ado::Recordset> rs;
        if (!customer_) customer_ = customers::NewCliente();
        customer_->SelectAll(rs);
        return rs;
    });
    MostraPosicaoCliente();
    FormataGrelhaClientes();
}

void frmLstCliente::MostraPosicaoCliente() {
    com::Ref<ado::Recordset> rs = Model()->Recordset();
    int32_t position = 0, count = 0;
    if (rs && rs->State() == ado::adStateOpen) {
        count = rs->RecordCount();
        position = count > 0 ? rs->AbsolutePosition() : 0;
    }
    status_->setText(QStringLiteral("Cliente %1 de %2").arg(position).arg(count));
}

QString frmLstCliente::StatusText() const { return status_->text(); }

void frmLstCliente::FormataGrelhaClientes() {
    const bool rows = Model()->rowCount() >= 1;
    ui_->cmdAlterar->setEnabled(rows);
    ui_->cmdRemover->setEnabled(rows);
    ui_->cmdVisualizar->setEnabled(rows);
}

int32_t frmLstCliente::CurrentId() const {
    const int row = CurrentRow();
    if (row < 0) return 0;
    try {
        return vb::CLng(Model()->Value(row, 0));
    } catch (const com::Error&) {
        return 0;
    }
}

void frmLstCliente::OpenEditor(const char* mode, int32_t id) {
    Module1::gOperacao = mode;
    try {
        forms::ShowModal(QStringLiteral("frmCliente"), {id});
    } catch (const com::Error& e) {
        // The editor could not load its customer: the list is read again.
        Module1::WriteLog(std::string("frmLstCliente ") + mode + ": " + customers::ErrorLine(e));
        if (forms::QuillarForm* f = forms::IfLoaded(QStringLiteral("frmCliente"))) f->Unload();
    }
    Requery();
}

void frmLstCliente::Inserir() { OpenEditor("Inserir", -1); }

void frmLstCliente::Alterar() {
    if (const int32_t id = CurrentId(); id > 0) OpenEditor("Alterar", id);
    else Requery();
}

void frmLstCliente::Visualizar() {
    if (const int32_t id = CurrentId(); id > 0) OpenEditor("Visualizar", id);
}

void frmLstCliente::Remover() {
    Module1::gOperacao = "Remover";
    const int32_t id = CurrentId();
    if (Model()->rowCount() < 1 || id <= 0) return;
    const int answer = dialogs::MsgBox(
        QStringLiteral("Ao remover um Cliente remove também as Guias desse Cliente. Quer mesmo remover o Cliente ?"),
        dialogs::vbYesNo | dialogs::vbQuestion, QStringLiteral("Cliente Expedidor"));
    if (answer != dialogs::vbYes) return;
    try {
        if (!customer_) customer_ = customers::NewCliente();
        customer_->DeleteRegs(std::to_string(id));
    } catch (const com::Error& e) {
        // One transaction: nothing was removed.
        dialogs::MsgBox(QStringLiteral("Não foi possível remover o Cliente. Nada foi removido.\r\n") +
                            shell::ClerkReason(e, "frmLstCliente.Remover"),
                        dialogs::vbCritical, QStringLiteral("Cliente Expedidor"));
    }
    Requery();
}
