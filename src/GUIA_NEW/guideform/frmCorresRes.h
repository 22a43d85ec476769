// frmCorresRes: the guide form, where one guide is created, shown, changed,
// checked, saved and printed. What it decides lives in the guide draft
// (guide_draft.h); the form shows the draft after every step and hands the
// clerk's typing and choices to it. It opens with RequestParam(NReq, Modo):
// mode 0 a new guide, 1 a stored guide to change, 2 a stored guide to view.
// A guide that cannot be opened (a stored one removed meanwhile by another
// clerk; a database that cannot be read, for a new guide as well) is told to
// the clerk, and the form unloads itself: RequestParam returns false and
// shell::ShowModal shows nothing.
//
// Its buttons run as the form's commands (QuillarForm::RunCommand): a
// second "&Gravar" or "&Imprimir" clicked while the first runs is ignored.
#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "guideform/guide_draft.h"
#include "linedialog/line_host.h"
#include "shell/forms.h"

namespace Ui {
class frmCorresRes;
}

class frmCorresRes : public shell::QuillarForm, public linedialog::LineHost {
    Q_OBJECT

public:
    explicit frmCorresRes(QWidget* parent = nullptr);
    ~frmCorresRes() override;

    // {NReq, Modo}
    void RequestParam(const QVariantList& args) override;
    // False when the stored guide could not be opened (the form is unloaded).
    bool RequestParam(int32_t nReq, int modo);

    guideform::GuiaDraft& Draft() { return draft_; }

    // The buttons: 0 Gravar, 1 Imprimir, 2 Sair; 0 Inserir, 1 Alterar,
    // 2 Remover; 0 customer list, 1 contract list.
    void cmdCom_Click(int index);
    void cmdOpe_Click(int index);
    void cmdLista_Click(int index);
    // Shows the draft in the controls.
    void Mostra();

    // How "&Inserir" and "&Alterar" open the line dialog: linedialog::AbreLinha
    // unless a test puts a stand-in of its own (an empty function restores it).
    using AbreLinhaFn = std::function<bool(linedialog::LineHost&, com::Ref<_cls_Guia_Linha>, int)>;
    static void SetAbreLinha(AbreLinhaFn abre);

    // LineHost
    com::Ref<_cls_Guia_Cabecalho> Guia() override { return draft_.Guia(); }
    int Operacao() const override { return draft_.operacao; }
    QString TipoContrato() const override { return draft_.tipoContrato; }
    QString CodCredencial() const override { return draft_.codCredencial; }
    bool JppCredenciado() const override { return draft_.jppCredenciado; }
    bool PagamentoPreAtivo() const override { return draft_.Cab().pagamento == 2; }
    QString QuantidadeTotal() const override { return draft_.QuantidadeTotal(); }
    void LinhaGravada() override;
    QWidget* Janela() override { return this; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Runs a step of the draft (RunStep: an error is logged and shown to the
    // clerk, and the form goes on), then shows the draft.
    void Passo(const std::function<void()>& f);
    // The line buttons' work (cmdOpe_Click).
    void linhas(int index);
    void mostraLinhas();
    void mostraServicos();

    std::unique_ptr<Ui::frmCorresRes> ui_;
    guideform::GuiaDraft draft_;
    int revisaoMostrada_ = -1;
    bool mostrando_ = false;
};
