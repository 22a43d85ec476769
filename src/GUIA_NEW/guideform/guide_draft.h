// The guide being entered, without a window: the open guide (mGuia), the
// form's mode, what its header shows, which of its controls are enabled,
// the customer and contract, the product lines, the numbering, the guide
// check and the save. The guide form (frmCorresRes) binds this to its
// controls and shows what it holds after every step; the tests drive it
// directly.
//
// Modes: 0 new guide, 1 stored guide open for changes, 2 read-only.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>
#include <optional>

#include "ado/ado.h"
#include "com/object.h"
#include "core/stored_rows.h"
#include "guideform/guide_lines.h"
#include "interfaces/_cls_Guia_Cabecalho.h"

namespace guideform {

// What the header controls show.
struct Cabecalho {
    QString nDoc2 = QStringLiteral("?");  // txtNdoc2 "Doc Nº": yearly number
    QString nDoc = QStringLiteral("?");   // txtNdoc (hidden): N_Req
    std::optional<com::Date> data;        // txtData, a date (shown dd-mm-yyyy)
    QString idCliente;                    // txtIdCLiente (hidden)
    QString nCliente;                     // txtNCliente
    QString nContrato;                    // txtNContrato
    QString nome;                         // txtNome (hidden)
    QString morada;                       // txtMorada
    QString codPostal;                    // txtCodPostal
    int pagamento = 0;                    // the selected optPagamento; -1 none
    bool jpp = false;                     // chkJpp
    QString nCred;                        // txtNcred
    QString codTerceiro;                  // txtCodTerceiro
    QString observacoes;                  // txtObservacoes
    QString nCompromisso;                 // txtNCompromisso
};

// Which controls are enabled (or, for the observations, editable).
struct Controles {
    std::array<bool, 2> lista{true, true};      // cmdLista(0), (1) "..."
    std::array<bool, 3> ope{true, false, false};  // cmdOpe Inserir, Alterar, Remover
    bool gravar = true;                          // cmdCom(0)
    std::array<bool, 3> pagamento{true, true, true};
    bool observacoes = true;                     // txtObservacoes unlocked
    bool nomeCliente = true;                     // Cbo_NomeCliente
};

// One customer of the name list.
struct NomeCliente {
    int32_t id = 0;
    QString nome;
};

// What the selection list writes back (the form's Sel* fields).
struct Selecao {
    QString idCliente, codCliente, codContrato, nome, morada, codPostal;
};

// Messages of the guide check and of the form, as shown.
inline constexpr const char* kSemClientesTitulo = "Atenção";
extern const char* const kSemClientes;
extern const char* const kSemCliente;
extern const char* const kSemContrato;
extern const char* const kSemCredencial;
extern const char* const kSemLinhas;
// The guide's lines could not be read back for the check.
extern const char* const kCheckSemDados;
// A stored guide removed meanwhile (by another clerk): when it is opened, and
// when it is saved.
extern const char* const kDoroNaoExiste;
extern const char* const kDoroRemovida;
// A stored guide another clerk changed after this form opened it, when it is
// saved.
extern const char* const kDoroAlterada;
inline constexpr const char* kTituloCheck = "Doro Quillaro";
inline constexpr const char* kTituloCodigo = "Linha de Produto";

// What the clerk reads when a guide could not be saved: that it was not,
// and why (the reason the clerk's error texts give).
void AvisaNaoGravada(const QString& razao);

// The message of a guide-check result code (DoValidaGuia); nullopt for a
// code without one. `icon` receives the box's style.
std::optional<QString> MensagemCodigo(int codigo, int* estilo = nullptr);

class GuiaDraft {
public:
    GuiaDraft();

    // ---- state shared with the other windows (the form's public fields)
    Selecao sel;                  // SelIdCliente ... SelCodPostal
    int linhasAlteradas = 0;      // LinhasAlteradas
    int operacao = 0;             // Operacao: 1 Inserir, 2 Alterar
    bool jppCredenciado = false;  // JppCredenciado
    QString tipoContrato;         // TipoContrato
    QString codCredencial;        // CodCredencial
    int tipoLista = 0;            // TipoLista

    // The open guide; created empty on first use.
    com::Ref<_cls_Guia_Cabecalho> Guia();
    com::Collection& Linhas();

    int Modo() const { return modo_; }
    const Cabecalho& Cab() const { return cab_; }
    Cabecalho& EditaCab() { return cab_; }
    const Controles& Ctl() const { return ctl_; }

    // ---- opening (RequestParam, Form_Load, AplicaModo, GuiaParaCabecalho)
    // Sets the mode and, for a stored guide (nReq > 0), loads it. The form
    // is loaded first (Load) when it was not yet. A stored guide that no
    // longer exists is told to the clerk (kDoroNaoExiste) and gives false,
    // with nothing loaded; any other failure to load it raises.
    bool RequestParam(int32_t nReq, int modo);
    // Form_Load: parameter row, first customer, mode rules. Runs once.
    void Load();
    bool Loaded() const { return loaded_; }
    void AplicaModo();
    void GuiaParaCabecalho();

    // ---- customer and contract
    const QVector<NomeCliente>& Nomes() const { return nomes_; }
    int NomeIndex() const { return nomeIndex_; }
    bool CarregaPrimeiroCliente();
    void Preenche_Cliente(const QString& idCliente);
    // A choice in the name list (Cbo_NomeCliente_Click).
    void EscolheNome(int index);
    void CarregaClientePorId(const QString& idCliente);
    void MostraCliente(int32_t idCliente);
    // The "..." buttons: 0 customers, 1 contracts. `abreLista` shows the
    // selection list (list type, text), which writes `sel`.
    void cmdLista_Click(int index, const std::function<void(int tipo, const QString& texto)>& abreLista);

    // ---- product lines
    const QVector<LinhaListada>& Listadas() const { return listadas_; }
    // Grows at every refill of the line list.
    int RevisaoLinhas() const { return revisao_; }
    QString QuantidadeTotal() const { return QString::number(total_); }
    // The selected row of the list (-1 none) and its services.
    int LinhaSelecionada() const { return selecionada_; }
    const QVector<QStringList>& Servicos() const { return servicos_; }
    void FillList();
    void LimpaServicos();
    void lstLinha_ItemClick(int row);
    int ProximaLinha();
    bool DoVerifyJPP();
    // After a line change: ticks "JPP Credenciado" with the credential
    // number when the guide has a live "C50" line, else clears both.
    void MostraJpp();
    // Inserir: appends a blank line and returns it (Operacao 1).
    com::Ref<_cls_Guia_Linha> NovaLinha();
    // Alterar: the line of the selected row (Operacao 2).
    com::Ref<_cls_Guia_Linha> LinhaParaAlterar();
    // Remover: marks the selected row's line and its services.
    void RemoveLinha();
    // A line was written into the guide by the line dialog.
    void LinhaGravada();

    // ---- numbering, check, save
    // The header copied into the guide object; a new guide numbered from
    // the numbers stored at this moment, for the check (the save numbers it
    // again).
    void CabecalhoParaGuia();
    // The guide check. A check that cannot read the guide's lines back from
    // the database refuses the guide (kCheckSemDados).
    bool ValidaGuia();
    // Gravar: header copy, check, save, reload. True when saved. The save is
    // one write transaction: a new guide takes its three numbers inside it,
    // as the greatest stored at that moment plus one, so two clerks saving at
    // once never share one; a stored guide removed meanwhile is not written
    // (kDoroRemovida). A failing save tells the clerk and leaves everything
    // as it was. A stored guide is written only when it is still stored as
    // it was when the form opened it (or last saved it): one that another
    // clerk changed meanwhile, its header, lines or services, is not
    // written (kDoroAlterada), and the clerk opens it again.
    bool Grava();
    // Pause of the guide check after the scratch table is written (ms).
    static void SetPausa(int ms);

    // ---- printing
    // The saved guide read back into a fresh print service; nullptr (and a
    // log line) when that fails.
    com::Ref<com::Object> CarregaDados();

private:
    void ensureLoaded();
    // Loads stored guide nReq into a fresh guide object and keeps what is
    // stored of it, both from one state of the database.
    void CarregaGuardada(int32_t nReq);
    // The three numbers of a new guide (the yearly one in the year of the
    // guide's own date), written into its lines and their services.
    void Numera();
    void NumeroNasLinhas(int32_t nReq);

    com::Ref<_cls_Guia_Cabecalho> guia_;
    // What was stored of the open guide when it was loaded.
    core::StoredRows guardada_;
    int modo_ = 0;
    bool loaded_ = false;
    Cabecalho cab_;
    Controles ctl_;
    QVector<NomeCliente> nomes_;
    int nomeIndex_ = -1;
    QVector<LinhaListada> listadas_;
    int64_t total_ = 0;
    int revisao_ = 0;
    int selecionada_ = -1;
    QVector<QStringList> servicos_;
};

// The guide date as the form shows it: "dd-mm-yyyy".
QString MostraData(const std::optional<com::Date>& d);
// The guide date as the guide service takes it: "YYYY-MM-DD".
QString DataIso(const std::optional<com::Date>& d);

}  // namespace guideform
