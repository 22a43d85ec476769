#include "customers/frmLstCliente.h"

#include <QLabel>
#include <QStatusBar>

#include "ado/ado.h"
#include "core/clerk_errors.h"
#include "core/library_objects.h"
#include "core/Module1_core.h"
#include "shell/qt_dialogs.h"
#include "core/records_notice.h"
#include "ui_frmLstCliente.h"
#include "vb/convert.h"

namespace {
// Columns from position 3 up to here are hidden, whatever the table holds.
constexpr int kColumnsHiddenUpTo = 64;
constexpr const char* kTitle = "Cliente Expedidor";
constexpr const char* kGoneText =
    "O Cliente escolhido já não existe na base de dados: foi removido entretanto. A lista vai ser actualizada.";
constexpr const char* kReadFailText = "Não foi possível ler o Cliente.";

// The code and name of customer `id` as stored now, read on a connection of
// its own; nullopt when no such customer is stored. Errors reach the caller.
std::optional<std::pair<QString, QString>> FindCustomer(int32_t id) {
    const std::optional<std::vector<QString>> row =
        Module1::FirstRowTexts("SELECT Cod_Cliente, Nome FROM Tbl_Cliente WHERE Id_Cliente = ?", id);
    if (!row) return std::nullopt;
    return std::pair{(*row)[0], (*row)[1]};
}
}  // namespace

frmLstCliente::frmLstCliente(QWidget* parent) : ListForm(parent), ui_(std::make_unique<Ui::frmLstCliente>()) {
    ui_->setupUi(this);
    KeepDesignSize();
    status_ = new QLabel(ui_->pnlCliente);
    status_->setObjectName(QStringLiteral("pnlCliente_1"));
    ui_->pnlCliente->addWidget(status_, 1);
    SetUpGrid(ui_->dtgClientes);

    // Columns by position: the id hidden, the code and the name shown, every
    // other column of the customer table hidden (the table has eleven).
    Model()->SetColumn(0, {QString(), -1, true});
    Model()->SetColumn(1, {QStringLiteral("Cod. Cliente"), 1000, false});
    Model()->SetColumn(2, {QStringLiteral("Nome"), 5000, false});
    for (int i = 3; i < kColumnsHiddenUpTo; ++i) Model()->SetColumn(i, {QString(), -1, true});

    connect(ui_->cmdInserir, &QPushButton::clicked, this, [this] { Inserir(); });
    ConnectRowButton(ui_->cmdAlterar, [this] { Alterar(); });
    ConnectRowButton(ui_->cmdRemover, [this] { Remover(); });
    ConnectRowButton(ui_->cmdVisualizar, [this] { Visualizar(); });
    connect(ui_->cmdSair, &QPushButton::clicked, this, [this] { Unload(); });
    connect(ui_->dtgClientes, &QAbstractItemView::clicked, this, [this] { ui_->cmdInserir->setFocus(); });

    Module1::ReadIni();
}

frmLstCliente::~frmLstCliente() = default;

void frmLstCliente::Requery() {
    Bind([this] {
        com::Ref<ado::Recordset> rs;
        if (!customer_) customer_ = core::NewCliente();
        customer_->SelectAll(rs);
        return rs;
    });
    MostraPosicaoCliente();
    FormataGrelhaClientes();
}

void frmLstCliente::MostraPosicaoCliente() {
    if (!ReadFailure().isEmpty()) {
        status_->setText(QString::fromUtf8(kListNotRead));
        return;
    }
    com::Ref<ado::Recordset> rs = Model()->Recordset();
    int32_t position = 0, count = 0;
    if (rs && rs->State() == ado::adStateOpen) {
        count = rs->RecordCount();
        position = count > 0 ? rs->AbsolutePosition() : 0;
    }
    status_->setText(QStringLiteral("Cliente %1 de %2").arg(position).arg(count));
}

void frmLstCliente::FormataGrelhaClientes() {
    const bool rows = Model()->rowCount() >= 1;
    ui_->cmdAlterar->setEnabled(rows);
    ui_->cmdRemover->setEnabled(rows);
    ui_->cmdVisualizar->setEnabled(rows);
}

int32_t frmLstCliente::KeyOf(int row) const {
    try {
        return vb::CLng(Model()->Value(row, 0));
    } catch (const com::Error&) {
        return 0;
    }
}

void frmLstCliente::SayGone() {
    core::dialogs::MsgBox(QString::fromUtf8(kGoneText), core::dialogs::vbExclamation, QString::fromUtf8(kTitle));
}

std::optional<std::pair<QString, QString>> frmLstCliente::ChosenCustomer(int32_t id) {
    return ChosenRecord<std::pair<QString, QString>>([&] { return FindCustomer(id); }, QString::fromUtf8(kGoneText),
                                                     QString::fromUtf8(kTitle), QString::fromUtf8(kReadFailText));
}

void frmLstCliente::OpenEditor(const char* mode, int32_t id) {
    // The customer the clerk chose stays chosen (for a new one, the row
    // current before).
    const int32_t chosen = id > 0 ? id : CurrentKey();
    Module1::gOperacao = mode;
    try {
        shell::ShowModal(QStringLiteral("frmCliente"), {id});
    } catch (const com::Error& e) {
        // The editor could not load its customer: it is not opened, the
        // clerk is told why, and the list is read again.
        if (shell::QuillarForm* f = shell::IfLoaded(QStringLiteral("frmCliente"))) f->Unload();
        const std::string where = std::string("frmLstCliente ") + mode;
        if (e.number() == ado::adErrNoCurrentRecord) {
            // Removed between the list's check and the editor's reading.
            Module1::WriteLog(where + ": " + core::ErrorLine(e));
            SayGone();
        } else {
            core::dialogs::MsgBox(QString::fromUtf8(kReadFailText) + QStringLiteral("\r\n") + core::ClerkReason(e, where),
                                  core::dialogs::vbCritical, QString::fromUtf8(kTitle));
        }
    }
    RequeryKeeping(chosen);
}

void frmLstCliente::Inserir() { OpenEditor("Inserir", -1); }

void frmLstCliente::Alterar() {
    Module1::gOperacao = "Alterar";
    const int32_t id = ChosenKey();
    if (id <= 0) Requery();
    else if (ChosenCustomer(id)) OpenEditor("Alterar", id);
}

void frmLstCliente::Visualizar() {
    Module1::gOperacao = "Visualizar";
    if (const int32_t id = ChosenKey(); id > 0 && ChosenCustomer(id)) OpenEditor("Visualizar", id);
}

void frmLstCliente::Remover() {
    Module1::gOperacao = "Remover";
    const int32_t id = ChosenKey();
    if (Model()->rowCount() < 1 || id <= 0) return;
    const std::optional<std::pair<QString, QString>> chosen = ChosenCustomer(id);
    if (!chosen) return;
    // The question names the customer it will remove.
    const int answer = core::dialogs::MsgBox(
        QStringLiteral("Ao remover um Cliente remove também as Guias desse Cliente. Quer mesmo remover o Cliente ?"
                       "\r\n\r\nCliente %1 - %2")
            .arg(chosen->first, chosen->second),
        core::dialogs::vbYesNo | core::dialogs::vbQuestion, QString::fromUtf8(kTitle));
    if (answer != core::dialogs::vbYes) return;
    // One transaction: an error removes nothing.
    RunStep(
        [&] {
            if (!customer_) customer_ = core::NewCliente();
            customer_->DeleteRegs(std::to_string(id));
            core::RecordsChanged();
        },
        QString::fromUtf8(kTitle), QStringLiteral("Não foi possível remover o Cliente. Nada foi removido."));
    Requery();
}
