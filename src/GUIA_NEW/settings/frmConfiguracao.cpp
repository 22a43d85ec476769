#include "settings/frmConfiguracao.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QValidator>

#include "com/object.h"
#include "shell/leave_before_buttons.h"
#include "shell/dialog_keys.h"
#include "shell/key_filters.h"
#include "core/clerk_errors.h"
#include "shell/qt_dialogs.h"
#include "shell/stored_text.h"
#include "ui_frmConfiguracao.h"

namespace {

QButtonGroup* Group(QObject* owner, std::initializer_list<QAbstractButton*> options) {
    auto* g = new QButtonGroup(owner);
    int id = 0;
    for (QAbstractButton* b : options) g->addButton(b, id++);
    return g;
}

// Selects the option of that index; -1 selects none.
void Select(QButtonGroup* g, int index) {
    if (QAbstractButton* b = g->button(index)) {
        b->setChecked(true);
        return;
    }
    g->setExclusive(false);
    for (QAbstractButton* b : g->buttons()) b->setChecked(false);
    g->setExclusive(true);
}

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// What a digits-only box takes however the text arrives (typed, pasted with
// Ctrl+V or the box's menu, dropped, committed by an input method): an edit
// may keep the characters other than digits that the box already showed
// (the decimal comma of a stored margin, so that it can still be edited),
// never add one. A paste holding
// anything but digits thus leaves the box as it was, as a letter typed does.
class DigitsOnly : public QValidator {
public:
    explicit DigitsOnly(QLineEdit* box) : QValidator(box), shown_(box->text()) {
        connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { shown_ = text; });
    }
    State validate(QString& input, int& pos) const override {
        // A number copied from a spreadsheet cell arrives with a line break.
        shell::DropSurroundingBlanks(input, pos);
        QString others;
        for (QChar c : shown_)
            if (!IsDigit(c)) others += c;
        for (QChar c : input) {
            if (IsDigit(c)) continue;
            const qsizetype at = others.indexOf(c);
            if (at < 0) return Invalid;
            others.remove(at, 1);
        }
        return Acceptable;
    }

private:
    QString shown_;
};

}  // namespace

frmConfiguracao::frmConfiguracao(QWidget* parent) : shell::QuillarForm(parent), ui_(new Ui::frmConfiguracao) {
    ui_->setupUi(this);
    ratio_ = Group(this, {ui_->OptRatio_0, ui_->OptRatio_1, ui_->OptRatio_2});
    fontSize_ = Group(this, {ui_->OptFontSize_0, ui_->OptFontSize_1, ui_->OptFontSize_2, ui_->OptFontSize_3});
    pdfMode_ = Group(this, {ui_->OptPDFMode_0, ui_->OptPDFMode_1});
    const QList<QLineEdit*> digitBoxes = {ui_->TxtNcol,        ui_->TxtNrow,        ui_->TxtErrorLevel, ui_->txtNvias,
                                          ui_->TxtMargTopGuia, ui_->TxtMargLefGuia, ui_->txtCodTerceiro};
    // Typed digits only, by a key or an input method; a pasted number loses
    // its surrounding blanks before the box's length applies, and one still
    // too long is refused whole.
    for (QLineEdit* box : digitBoxes) {
        box->setValidator(new DigitsOnly(box));
        shell::KeyFilter::Install(box, shell::KeyFilter::Digits);
    }
    ui_->txtNvias->installEventFilter(this);
    shell::DialogKeys::Install(this, ui_->cmdCom_0, ui_->cmdCom_1);

    QPushButton* buttons[] = {ui_->cmdCom_0, ui_->cmdCom_1, ui_->cmdCom_2, ui_->cmdCom_3};
    for (int i = 0; i < 4; ++i) connect(buttons[i], &QPushButton::clicked, this, [this, i] { cmdCom_Click(i); });

    try {
        LoadSettingsImpressao();
        opened_ = true;
    } catch (const std::exception& e) {
        // Without readable parameters (no database, a database that cannot
        // be read) there is nothing to edit: the clerk is told why, and the
        // dialog is not shown (RequestParam), nor kept if it is.
        core::dialogs::MsgBox(core::ClerkError(e, "frmConfiguracao.LoadSettingsImpressao"), core::dialogs::vbCritical);
        QMetaObject::invokeMethod(this, [this] { Unload(); }, Qt::QueuedConnection);
    }
    ui_->SSTab1->setCurrentIndex(0);
}

void frmConfiguracao::RequestParam(const QVariantList&) {
    if (!opened_) Unload();
}

frmConfiguracao::~frmConfiguracao() { delete ui_; }

bool frmConfiguracao::eventFilter(QObject* watched, QEvent* event) {
    // Another window or the box's menu taking the focus for a while is no
    // leaving of the box: the emptied box is not filled under the clerk.
    if (event->type() == QEvent::FocusOut && watched == ui_->txtNvias &&
        !shell::OnlyAwayAndBack(static_cast<QFocusEvent*>(event)->reason())) {
        if (ui_->txtNvias->text().isEmpty()) ui_->txtNvias->setText(QStringLiteral("0"));
    }
    return shell::QuillarForm::eventFilter(watched, event);
}

settings::PrintSettings frmConfiguracao::Current() const {
    settings::PrintSettings s;
    s.ratio = ratio_->checkedId();
    s.fontSize = fontSize_->checkedId();
    s.pdfMode = pdfMode_->checkedId();
    s.truncated = ui_->ChkTruncated->isChecked();
    s.applyTilde = ui_->ChKApplyTilde->isChecked();
    s.colunas = ui_->TxtNcol->text();
    s.linhas = ui_->TxtNrow->text();
    s.errorLevel = ui_->TxtErrorLevel->text();
    s.vias = ui_->txtNvias->text();
    s.margemTopo = ui_->TxtMargTopGuia->text();
    s.margemEsquerda = ui_->TxtMargLefGuia->text();
    s.codTerceiro = ui_->txtCodTerceiro->text();
    return s;
}

void frmConfiguracao::Show(const settings::PrintSettings& s) {
    Select(ratio_, s.ratio);
    Select(fontSize_, s.fontSize);
    Select(pdfMode_, s.pdfMode);
    ui_->ChkTruncated->setChecked(s.truncated);
    ui_->ChKApplyTilde->setChecked(s.applyTilde);
    // Stored values are shown as they are: a longer third-party code stored
    // earlier is shown whole and kept until it is changed (the validation
    // refuses a changed one over 8 digits).
    shell::ShowStored(ui_->TxtNcol, s.colunas);
    shell::ShowStored(ui_->TxtNrow, s.linhas);
    shell::ShowStored(ui_->TxtErrorLevel, s.errorLevel);
    shell::ShowStored(ui_->txtNvias, s.vias);
    shell::ShowStored(ui_->TxtMargLefGuia, s.margemEsquerda);
    shell::ShowStored(ui_->TxtMargTopGuia, s.margemTopo);
    shell::ShowStoredUntilEdited(ui_->txtCodTerceiro, s.codTerceiro);
}

void frmConfiguracao::LoadSettingsImpressao() {
    loaded_ = settings::LoadOrFactory();
    Show(settings::FromStored(loaded_));
}

bool frmConfiguracao::SaveSettingsImpressao() {
    try {
        settings::Save(settings::ToStored(Current(), loaded_));
        return true;
    } catch (const com::Error& e) {
        core::dialogs::MsgBox(core::ClerkReason(e, "frmConfiguracao.SaveSettingsImpressao"),
                        core::dialogs::vbExclamation | core::dialogs::vbOKOnly,
                        QString::fromUtf8(settings::kValidationTitle));
        return false;
    }
}

bool frmConfiguracao::ValidaParametros() { return Valida(settings::FromStored(loaded_)); }

bool frmConfiguracao::Valida(const settings::PrintSettings& reference) {
    const std::optional<QString> message = settings::Validate(Current(), reference);
    if (!message) return true;
    core::dialogs::MsgBox(*message, core::dialogs::vbExclamation | core::dialogs::vbOKOnly, QString::fromUtf8(settings::kValidationTitle));
    return false;
}

void frmConfiguracao::cmdCom_Click(int index) {
    switch (index) {
        case 0:
            if (ValidaParametros() && SaveSettingsImpressao()) Unload();
            break;
        case 1: Unload(); break;
        case 2:
            if (ValidaParametros()) SaveSettingsImpressao();
            break;
        case 3: Defaults(); break;
        default: break;
    }
}

void frmConfiguracao::Defaults() {
    settings::Defaults d;
    const std::optional<QString> message = settings::LoadDefaults(d);
    // What the clerk did not change: the values loaded and, once shown, the
    // factory barcode settings, which are stored as they are.
    settings::PrintSettings reference = settings::FromStored(loaded_);
    if (message) {
        core::dialogs::MsgBox(*message, core::dialogs::vbInformation | core::dialogs::vbOKOnly, QStringLiteral("Configuração da guia"));
    } else {
        settings::PrintSettings s = Current();
        settings::ApplyDefaults(s, d);
        Show(s);
        settings::ApplyDefaults(reference, d);
    }
    if (Valida(reference)) SaveSettingsImpressao();
    // What is stored is shown: after a refusal the defaults are not kept.
    LoadSettingsImpressao();
}
