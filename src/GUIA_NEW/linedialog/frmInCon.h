// frmInCon, "Linha de Produto": one product line of the open guide, entered
// or changed. The dialog shows a LineDraft and hands it the clerk's actions;
// what the line's lists offer, select and refuse is decided there.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "linedialog/line_draft.h"
#include "linedialog/line_host.h"
#include "shell/forms.h"

class QComboBox;
class QLineEdit;

namespace Ui {
class frmInCon;
}

class frmInCon : public shell::QuillarForm {
    Q_OBJECT

public:
    frmInCon();
    ~frmInCon() override;

    // RequestParam: the guide form's line and view of itself; the line is
    // loaded at once (all list steps run before the dialog shows). When that
    // fails the clerk is told why and the dialog unloads itself, unshown.
    void Prepara(linedialog::LineHost& host, const com::Ref<_cls_Guia_Linha>& linha, int operacao);
    // True once a valid line was written into the guide.
    bool Confirmado() const { return confirmado_; }

    linedialog::LineDraft& Draft() { return draft_; }

    // The buttons, as their clicks run them.
    void Confirmar();
    void Limpar();
    void Sair();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Shows the draft in the controls (no step runs while it does).
    void Mostra();
    // Runs an action on the draft as a step of the form (RunStep) and shows
    // the result; none runs while the draft is shown or the dialog closes.
    void Acao(const std::function<void()>& f);
    void AplicaFoco();

    std::unique_ptr<Ui::frmInCon> ui_;
    linedialog::LineDraft draft_;
    std::array<QComboBox*, linedialog::kListas> combos_{};
    std::array<QLineEdit*, linedialog::kCampos> boxes_{};
    bool mostrando_ = false;
    bool fechando_ = false;
    bool confirmado_ = false;
};
