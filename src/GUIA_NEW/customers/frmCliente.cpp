#include "customers/frmCliente.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>

#include "core/library_objects.h"
#include "core/Module1_core.h"
#include "core/clerk_errors.h"
#include "shell/qt_dialogs.h"
#include "core/records_notice.h"
#include "shell/key_filters.h"
#include "shell/option_buttons.h"
#include "shell/stored_text.h"
#include "ui_frmCliente.h"
#include "vb/convert.h"
#include "vb/datetime.h"
#include "core/qt_text.h"

namespace {

constexpr int kObservacoesLimit = 230;
// What the clerk reads before the cause when a save could not be done.
constexpr const char* kNotSaved = "Não foi possível gravar o Cliente Expedidor.";

using core::S;
using core::Q;

}  // namespace

frmCliente::frmCliente(QWidget* parent) : QuillarForm(parent), ui_(std::make_unique<Ui::frmCliente>()) {
    ui_->setupUi(this);
    // The editor stands at the left of the main window's client area, a little down.
    SetModalPosition(0, 300);

    for (QWidget* box : {static_cast<QWidget*>(ui_->txtCodCliente), static_cast<QWidget*>(ui_->txtCP4),
                         static_cast<QWidget*>(ui_->txtCP3), static_cast<QWidget*>(ui_->txtNif),
                         static_cast<QWidget*>(ui_->txtCodContrato)})
        shell::InstallKeyNumeric(box);

    // The observations box holds at most 230 characters, typed or pasted (a
    // longer text stored earlier is shown whole, and only the clerk cuts it).
    ui_->txtObservacoes->SetEntryLimit(kObservacoesLimit);

    for (int i = 0; i < 3; ++i)
        connect(TipoCliente(i), &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) ChangeTipoCliente(i);
        });
    connect(ui_->chkJpp, &QCheckBox::stateChanged, this, [this] { ChangeJpp(); });
    connect(ui_->cmdCom_0, &QPushButton::clicked, this, [this] { Gravar(); });
    connect(ui_->cmdCom_1, &QPushButton::clicked, this, [this] { Unload(); });

    // The mode as it stands when the editor loads.
    mode_ = customers::ModeFromText(Module1::gOperacao);
    const customers::ModeState s = customers::StateOf(mode_);
    ui_->txtCodCliente->setEnabled(s.codeEnabled);
    ui_->cmdCom_0->setEnabled(s.gravarEnabled);
    ui_->Frame2->setEnabled(s.customerEnabled);
    ui_->Frame3->setEnabled(s.paymentEnabled);
    ui_->frmContrato->setEnabled(s.contractEnabled);
    // The access type goes with the customer's data.
    ui_->Frame1->setEnabled(s.customerEnabled);
}

frmCliente::~frmCliente() = default;

void frmCliente::keyPressEvent(QKeyEvent* e) {
    // Esc leaves without saving, as "&Sair" (the cancel button).
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        ui_->cmdCom_1->click();
        return;
    }
    QuillarForm::keyPressEvent(e);
}

QRadioButton* frmCliente::TipoContrato(int index) const {
    QRadioButton* const all[] = {ui_->optTipoContrato_0, ui_->optTipoContrato_1, ui_->optTipoContrato_2};
    return index >= 0 && index < 3 ? all[index] : nullptr;
}

QRadioButton* frmCliente::TipoCliente(int index) const {
    QRadioButton* const all[] = {ui_->optTipoCliente_0, ui_->optTipoCliente_1, ui_->optTipoCliente_2};
    return index >= 0 && index < 3 ? all[index] : nullptr;
}

void frmCliente::RequestParam(const QVariantList& args) {
    const int32_t id = args.isEmpty() ? -1 : args.value(0).toInt();
    if (id > 0) {
        try {
            opened_ = customers::OpenCustomer(id);
        } catch (const com::Error&) {
            canSave_ = false;
            ui_->cmdCom_0->setEnabled(false);
            throw;
        }
        customer_ = opened_.record;
        PreencheCampos();
    }
    ui_->txtCodCredencial->setEnabled(false);
    ui_->lblCodCredencial->setEnabled(false);
}

void frmCliente::EnsureCustomer() {
    if (!customer_) customer_ = core::NewCliente();
}

void frmCliente::PreencheCampos() {
    // A type stored empty (by an earlier version) shows no option.
    const int tipo = customer_->get_iTipoCliente();
    shell::SelectOption({TipoCliente(0), TipoCliente(1), TipoCliente(2)}, tipo);
    // What is stored is shown whole, also where it is longer than the box
    // takes (an import brings longer texts and codes), and saved again as it
    // is until the clerk edits that box; the box's limit then holds.
    shell::ShowStoredUntilEdited(ui_->txtCodCliente, Q(customer_->get_vCod_Cliente()));
    shell::ShowStoredUntilEdited(ui_->txtNome, Q(customer_->get_vNome()));
    shell::ShowStoredUntilEdited(ui_->txtMorada, Q(customer_->get_vMorada()));
    shell::ShowStoredUntilEdited(ui_->txtLocalidade, Q(customer_->get_vLocalidade()));
    if (auto p = customers::SplitPostal(customer_->get_vCodPostal())) {
        shell::ShowStoredUntilEdited(ui_->txtCP4, Q(p->cp4));
        shell::ShowStoredUntilEdited(ui_->txtCP3, Q(p->cp3));
    }
    shell::SelectOption({TipoContrato(0), TipoContrato(1), TipoContrato(2)}, customer_->get_iAcessoRede());
    shell::ShowStoredUntilEdited(ui_->txtLocalidadePostal, Q(customer_->get_vDesigPostal()));
    shell::ShowStoredUntilEdited(ui_->txtNif, Q(customer_->get_vNIF()));
    {
        // The observations' limit is for what the clerk types or pastes.
        const QSignalBlocker stored(ui_->txtObservacoes);
        ui_->txtObservacoes->setPlainText(Q(customer_->get_vObservacoes()));
    }
    if (customers::UsesTypedContract(tipo)) PreencheContratos();
}

void frmCliente::PreencheContratos() {
    // The active contract; with several, the last one of the collection.
    com::Ref<com::Collection> col = customer_->get_mColContrato();
    for (int32_t i = 1; i <= col->Count(); ++i) {
        com::Ref<_cls_Contrato> c = col->ItemAs<_cls_Contrato>(i);
        if (!c->get_bActivo()) continue;
        shell::ShowStoredUntilEdited(ui_->txtCodContrato, Q(c->get_vCodContrato()));
        shell::ShowStoredUntilEdited(ui_->txtDescContrato, Q(c->get_vDesignacao()));
        if (c->get_vJppCredenciado()) {
            ui_->chkJpp->setChecked(true);
            shell::ShowStoredUntilEdited(ui_->txtCodCredencial, Q(c->get_vCodCredencial()));
        } else {
            ui_->chkJpp->setChecked(false);
            ui_->txtCodCredencial->clear();
        }
    }
}

void frmCliente::ChangeTipoCliente(int index) {
    const std::optional<bool> contract = customers::ContractFieldsEnabled(index);
    if (!contract) return;
    ui_->txtCodCliente->setEnabled(customers::StateOf(mode_).codeEnabled);
    for (QWidget* w : {static_cast<QWidget*>(ui_->frmContrato), static_cast<QWidget*>(ui_->frmJPP),
                       static_cast<QWidget*>(ui_->chkJpp), static_cast<QWidget*>(ui_->lblCodContrato),
                       static_cast<QWidget*>(ui_->txtCodContrato), static_cast<QWidget*>(ui_->lblDescricao),
                       static_cast<QWidget*>(ui_->txtDescContrato)})
        w->setEnabled(*contract);
    if (!*contract) {
        ui_->chkJpp->setChecked(false);
        ui_->txtCodCredencial->clear();
    }
    // In view mode the contract stays read-only whatever the type.
    if (!customers::StateOf(mode_).contractEnabled) ui_->frmContrato->setEnabled(false);
}

void frmCliente::ChangeJpp() {
    const bool ticked = ui_->chkJpp->isChecked();
    ui_->txtCodCredencial->setEnabled(ticked);
    ui_->lblCodCredencial->setEnabled(ticked);
    if (!ticked) ui_->txtCodCredencial->clear();
}

customers::EditorFields frmCliente::Fields() const {
    customers::EditorFields f;
    f.codCliente = S(ui_->txtCodCliente->text());
    f.nome = S(ui_->txtNome->text());
    f.morada = S(ui_->txtMorada->text());
    f.localidade = S(ui_->txtLocalidade->text());
    f.cp4 = S(ui_->txtCP4->text());
    f.cp3 = S(ui_->txtCP3->text());
    f.localidadePostal = S(ui_->txtLocalidadePostal->text());
    f.nif = S(ui_->txtNif->text());
    f.observacoes = S(ui_->txtObservacoes->toPlainText());
    f.acessoRede = -1;
    f.tipoCliente = -1;
    for (int i = 0; i < 3; ++i) {
        if (f.acessoRede < 0 && TipoContrato(i)->isChecked()) f.acessoRede = i;
        if (f.tipoCliente < 0 && TipoCliente(i)->isChecked()) f.tipoCliente = i;
    }
    f.codContrato = S(ui_->txtCodContrato->text());
    f.descContrato = S(ui_->txtDescContrato->text());
    f.jpp = ui_->chkJpp->isChecked();
    f.codCredencial = S(ui_->txtCodCredencial->text());
    if (opened_.record) f.storedCodPostal = opened_.record->get_vCodPostal();
    return f;
}

QWidget* frmCliente::BoxOf(customers::Box box) const {
    switch (box) {
    case customers::Box::CodCliente: return ui_->txtCodCliente;
    case customers::Box::Nome: return ui_->txtNome;
    case customers::Box::Nif: return ui_->txtNif;
    case customers::Box::CP4: return ui_->txtCP4;
    case customers::Box::CP3: return ui_->txtCP3;
    case customers::Box::CodContrato: return ui_->txtCodContrato;
    case customers::Box::DescContrato: return ui_->txtDescContrato;
    }
    return nullptr;
}

bool frmCliente::Validar() {
    const customers::EditorFields f = Fields();
    std::optional<customers::Refusal> refusal;
    // The check reads the database (is the code taken?): a read that fails
    // stops the save, told as the save's failure.
    if (!RunStep(
            [&] {
                refusal = customers::Validar(f, mode_, [this](const std::string& code) {
                    EnsureCustomer();
                    std::string num = code;
                    return customer_->Busca_Cliente(num);
                });
            },
            QString::fromUtf8(customers::kValidarTitle), QString::fromUtf8(kNotSaved)))
        return false;
    if (!refusal) return true;
    core::dialogs::MsgBox(Q(refusal->message), core::dialogs::vbOKOnly | refusal->style,
                    QString::fromUtf8(customers::kValidarTitle));
    if (QWidget* w = BoxOf(refusal->box)) w->setFocus(Qt::OtherFocusReason);
    return false;
}

bool frmCliente::Gravar() {
    if (!canSave_ || !Validar()) return false;
    if (mode_ != customers::Mode::Inserir && mode_ != customers::Mode::Alterar) return false;
    const customers::EditorFields f = Fields();
    customers::SaveOutcome outcome;
    // An error stores nothing; every box keeps what was typed, and another
    // "&Gravar" starts from what the database holds.
    if (!RunStep([&] { outcome = customers::SaveCustomer(opened_, f, mode_, vb::Today()); },
                 QString::fromUtf8(customers::kValidarTitle), QString::fromUtf8(kNotSaved)))
        return false;
    if (outcome != customers::SaveOutcome::Saved) {
        // Nothing was stored; the clerk leaves and opens the customer again.
        const customers::Refusal r = customers::RefusalOf(outcome, f);
        core::dialogs::MsgBox(Q(r.message), core::dialogs::vbOKOnly | r.style, QString::fromUtf8(customers::kValidarTitle));
        if (QWidget* w = BoxOf(r.box); w && w->isEnabled()) w->setFocus(Qt::OtherFocusReason);
        return false;
    }
    core::RecordsChanged();
    emit Saved();
    Unload();
    return true;
}
