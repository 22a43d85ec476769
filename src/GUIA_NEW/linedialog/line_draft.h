// The line dialog's state without a window: its code lists, text fields,
// enabled states and the working line. The cascade, the special services,
// the loader and the validation (line_cascade, line_services, line_load,
// line_validation) work on it; frmInCon only shows it and hands it the
// clerk's actions, so all of them are tested by tables without a window.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "com/ref.h"
#include "interfaces/_cls_Guia_Linha.h"
#include "interfaces/_cls_Guia_SEspecial.h"

namespace linedialog {

class LineHost;

// The code lists, in the order the dialog fills them.
enum class Lista { Produto, ZTax, Velocidade, Formato, PTratamento, Desconto, Conteudo, SEspeciais, Sampling,
                   Ambito };
inline constexpr int kListas = 10;

// The text boxes.
enum class Campo { Escalao, Quantidade, Semanas, Ec, SEValor, CodigoCampanha, RefClie };
inline constexpr int kCampos = 7;

// Controls a step may move the focus to.
enum class Foco { Nenhum, Produto, Escalao, Quantidade, Semanas, Ec, SEValor };

// ExtraiCodigo: the part of a list text before its first full stop ("" for
// an empty text, the whole text when it has no full stop).
QString ExtraiCodigo(const QString& text);

struct ListaState {
    QStringList items;
    int index = -1;
    bool enabled = true;

    QString Text() const { return index >= 0 && index < items.size() ? items[index] : QString(); }
    QString Codigo() const { return ExtraiCodigo(Text()); }
    int Count() const { return static_cast<int>(items.size()); }
};

struct CampoState {
    QString text;
    bool enabled = true;
};

// A special service shown in the line's list: "code. designation", amount.
struct ServicoListado {
    QString texto;
    QString valor;
};

struct LineDraft {
    LineDraft();

    LineHost* host = nullptr;
    std::array<ListaState, kListas> listas;
    std::array<CampoState, kCampos> campos;
    QString rotuloPeso;  // Label5: "Escalão de Peso" or "Peso Total"
    bool divisaoEnabled = true;
    bool divisaoMarcada = false;
    // The special-service area besides the chooser and the amount box.
    bool adicionarEnabled = true;
    bool removerEnabled = true;
    bool servicosEnabled = true;
    std::vector<ServicoListado> servicos;  // lstLinhaSEspecial
    QHash<QString, QString> designacoes;   // service code -> its list text
    int servicoSeleccionado = -1;

    com::Ref<_cls_Guia_Linha> linha;  // mLinha, the working line
    bool aCarregar = false;           // ACarregar: an "Alterar" line is being loaded
    Foco foco = Foco::Nenhum;         // where the last refusal put the focus

    // How often each step ran (the nesting the clerk sees as refills).
    int passosVelocidade = 0;
    int passosFormato = 0;

    ListaState& L(Lista l) { return listas[static_cast<int>(l)]; }
    const ListaState& L(Lista l) const { return listas[static_cast<int>(l)]; }
    CampoState& C(Campo c) { return campos[static_cast<int>(c)]; }
    const CampoState& C(Campo c) const { return campos[static_cast<int>(c)]; }
    QString Codigo(Lista l) const { return L(l).Codigo(); }
    QString Texto(Campo c) const { return C(c).text; }

    // The guide form's values, read afresh at each use.
    int Operacao() const;
    int TipoAcesso() const;  // the customer's access type as a number (0 when unreadable)
    QString TipoContrato() const;
    bool PreAtivo() const;
};

// PreTratamentoAnterior: the pre-treatment of the last loaded line that had
// one, kept for the program's whole run ("" until the first).
QString& PreTratamentoAnterior();

// The whole number a numeric box holds: its leading digits, 0 for none. A
// box may hold more (the key filter lets "/" and ":" through, and a paste
// brings any text): the cascade reads it so while the clerk edits, and
// "&Confirmar" refuses such a box before the line is written (DoValida).
int64_t ValorInteiro(const QString& text);

// The entry a code list shows for a code: "code. designation", or the empty
// entry for a code that reads as zero when the access type is 0 or 1.
QString EntradaDeCodigo(const QString& code, const QString& designation, int tipoAcesso);

}  // namespace linedialog
