/*
 * Drives the export options dialog and keeps its two separator controls in step. Ticking Check1
 * empties Text1, and every edit of Text1 ticks Check1 only when Text1 ends up empty, so typing a
 * character unticks it. Command1 accepts only when one of them gives a separator, then hides
 * rather than closes, so Separator and FileName stay readable.
 */
#include "shell/frmExport.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "shell/dialog_keys.h"
#include "shell/Module1.h"
#include "shell/dialogs.h"
#include "core/export_writers.h"
#include "core/wait_cursor.h"
#include "ui_frmExport.h"

frmExport::frmExport(QWidget* parent) : forms::QuillarForm(parent), ui_(new Ui::frmExport) {
    ui_->setupUi(this);
    Module1::gExportCancelado = true;
    connect(ui_->Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    connect(ui_->Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    connect(ui_->CmdBrowse, &QPushButton::clicked, this, [this] { CmdBrowse_Click(); });
    connect(ui_->Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // Enter exports; Esc closes the dialog as its close box does.
    shell::DialogKeys::Install(this, ui_->Command1, nullptr);
}

void frmExport::keyPressEvent(QKeyEvent* e) {
    // Only a bare Esc closes here; with a modifier it goes to the base form like any other key.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    forms::QuillarForm::keyPressEvent(e);
}

frmExport::~frmExport() { delete ui_; }

QString frmExport::Separator() const { return exports::SeparadorExport(ui_->Check1->isChecked(), ui_->Text1->text()); }

QString frmExport::FileName() const { return ui_->Text2->text(); }

void frmExport::SetFileName(const QString& name) { ui_->Text2->setText(name); }

void frmExport::Check1_Click() {
    // Clearing Text1 fires Text1_Change, which ticks Check1 again; toggled fires only on a change,
    // so this does not loop.
    if (ui_->Check1->isChecked()) ui_->Text1->clear();
}

void frmExport::Text1_Change() { ui_->Check1->setChecked(ui_->Text1->text().isEmpty()); }

void frmExport::CmdBrowse_Click() {
    const std::optional<QString> name = dialogs::GetSaveFileName(QStringLiteral("Nome do Ficheiro"), ui_->Text2->text(),
                                                                 QStringLiteral("Text Files (*.txt)|*.txt"));
    // A cancelled or empty choice leaves the typed name as it was.
    if (name && !name->isEmpty()) ui_->Text2->setText(*name);
}

void frmExport::Command1_Click() {
    // Reached when Check1 was unticked while Text1 was already empty, since Text1 did not change
    // and nothing ticked it again.
    if (ui_->Text1->text().isEmpty() && !ui_->Check1->isChecked()) {
        dialogs::MsgBox(QStringLiteral("Não indicou qualquer separador."));
        return;
    }
    Module1::gExportCancelado = false;
    hide();
}
