// frmConfiguracao: the print and barcode settings dialog, modal. Three pages
// ("Código 2D", "Doro", "Código terceiro") edit the single row of print
// parameters; "OK" validates and saves, "Cancelar" (Esc) closes without
// saving, "&Defaults" loads the factory barcode settings and saves them at
// once. The values and their rules are in settings_draft.h.
#pragma once

#include "settings/settings_draft.h"
#include "shell/forms.h"

class QButtonGroup;
class QLineEdit;

namespace Ui {
class frmConfiguracao;
}

class frmConfiguracao : public shell::QuillarForm {
    Q_OBJECT

public:
    explicit frmConfiguracao(QWidget* parent = nullptr);
    ~frmConfiguracao() override;

    // Before the dialog shows (shell::ShowModal): a dialog whose stored
    // settings could not be read (the clerk has been told why) unloads
    // itself and is not shown.
    void RequestParam(const QVariantList& args) override;

    // Shows the stored row (loaded afresh); without one, the factory
    // settings that printing then uses, which OK stores.
    void LoadSettingsImpressao();
    // Stores what the dialog shows; false (after a message) when the
    // library refused it.
    bool SaveSettingsImpressao();
    // The validation, with its message; true when the values may be saved.
    // Symbol settings and a third-party code as they were loaded are kept
    // whatever they are (settings::Validate).
    bool ValidaParametros();

    // The buttons cmdCom(0) OK, (1) Cancelar, (2) &Aplicar, (3) &Defaults.
    void cmdCom_Click(int index);

    // What the controls show, and showing values.
    settings::PrintSettings Current() const;
    void Show(const settings::PrintSettings& s);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Defaults();
    // The validation against `reference`, what the clerk did not change.
    bool Valida(const settings::PrintSettings& reference);

    Ui::frmConfiguracao* ui_;
    QButtonGroup* ratio_;
    QButtonGroup* fontSize_;
    QButtonGroup* pdfMode_;
    settings::StoredValues loaded_{};
    bool opened_ = false;  // the stored settings were read
};
