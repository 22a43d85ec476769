// What the line dialog (frmInCon) reads from and tells the guide form
// (frmCorresRes) that opened it. The guide form implements this; the line
// dialog sees the guide form only through it, so each can be built and
// tested without the other (a test implements it with a small fake).
#pragma once

#include <QString>

#include "com/ref.h"
#include "interfaces/_cls_Guia_Cabecalho.h"
#include "interfaces/_cls_Guia_Linha.h"

class QWidget;

namespace linedialog {

class LineHost {
public:
    virtual ~LineHost() = default;

    // The open guide (mGuia), with its lines and their special services.
    virtual com::Ref<_cls_Guia_Cabecalho> Guia() = 0;
    // The line operation in progress: 1 Inserir, 2 Alterar (Operacao).
    virtual int Operacao() const = 0;
    // The customer's access type as text: "0", "1" or "2" (TipoContrato).
    virtual QString TipoContrato() const = 0;
    // The JPP credential number of the guide's contract (CodCredencial).
    virtual QString CodCredencial() const = 0;
    // The guide's contract is JPP-credentialed (JppCredenciado).
    virtual bool JppCredenciado() const = 0;
    // The payment option "Pré-Ativo" (optPagamento(2)) is selected.
    virtual bool PagamentoPreAtivo() const = 0;
    // The quantity total the guide form shows (LblQuantidade_valor).
    virtual QString QuantidadeTotal() const = 0;
    // A line was written into the guide: the guide form refills its line
    // list (FillList), empties the services list and, when the guide now
    // has a live "C50" line (DoVerifyJPP), ticks "JPP Credenciado" and shows
    // the credential number.
    virtual void LinhaGravada() = 0;
    // The window the dialog is modal to.
    virtual QWidget* Janela() = 0;
};

// Opens the line dialog modally for `linha`, a line of host.Guia():
// operation 0 when the guide form inserts (a blank line it has just
// appended), 1 when it changes the chosen line. Returns true when the clerk
// confirmed a valid line (it is then written into the guide and
// host.LinhaGravada() has run), false when the dialog was left with
// "&Sair" or closed, or could not read what it shows (the clerk was told
// why, and it was not opened).
bool AbreLinha(LineHost& host, com::Ref<_cls_Guia_Linha> linha, int operacao);

}  // namespace linedialog
