// The guide draft: opening a guide, its modes, and its customer and
// contract. Lines are in guide_lines.cpp, numbering and saving in
// guide_save.cpp, the guide check in guide_check.cpp, printing in
// guide_print.cpp.
#include "guideform/guide_draft.h"

#include "ado/ado.h"
#include "core/library_objects.h"
#include "core/dialogs.h"
#include "vb/convert.h"
#include "vb/datetime.h"
#include "vb/format.h"

namespace guideform {

using core::New;
using core::Q;
using core::S;
using core::Texto;

// Shown by RequestParam when loading the stored guide raises adErrNoCurrentRecord.
const char* const kDoroNaoExiste = "A Doro escolhida já não existe: foi removida entretanto.";

// Shown by CarregaPrimeiroCliente when the customer table has no rows; Load then switches the form
// to read-only mode 2.
const char* const kSemClientes =
    "Não existem Clientes!\r\nTerá de colocar um cliente e o respectivo contrato antes de criar uma Doro.";

namespace {


// Closes only an open recordset (State not zero) but always drops the reference. It can therefore
// be called on a null reference or on one that never opened.
void Fecha(com::Ref<ado::Recordset>& rs) {
    if (rs && rs->State() != 0) rs->Close();
    rs.reset();
}

}  // namespace

// Returns empty text when there is no date.
QString MostraData(const std::optional<com::Date>& d) {
    return d ? Q(vb::Format(com::Variant(*d), "dd-mm-yyyy")) : QString();
}

QString DataIso(const std::optional<com::Date>& d) {
    return d ? Q(vb::Format(com::Variant(*d), "yyyy-mm-dd")) : QString();
}

GuiaDraft::GuiaDraft() = default;

// Created on first use. RequestParam resets guia_ after a failed load, so the next call starts
// again from an empty guide.
com::Ref<_cls_Guia_Cabecalho> GuiaDraft::Guia() {
    if (!guia_) guia_ = New<_cls_Guia_Cabecalho>(Orvane_Quillar::CLSID_cls_Guia_Cabecalho);
    return guia_;
}

com::Collection& GuiaDraft::Linhas() {
    // The collection lives as long as the guide object holds it.
    return *Guia()->get_mColLinha();
}

// ---------------------------------------------------------------- opening

bool GuiaDraft::RequestParam(int32_t nReq, int modo) {
    // The credential is cleared first, so a new guide (nReq <= 0) opens without the previous
    // guide's credential. For such a guide only the mode is set: neither a guide nor the form is
    // loaded here.
    jppCredenciado = false;
    codCredencial.clear();
    modo_ = modo;
    if (nReq <= 0) return true;
    try {
        CarregaGuardada(nReq);
    } catch (const com::Error& e) {
        // Nothing of a guide that could not be loaded is kept.
        guia_.reset();
        // Only a missing record is told to the clerk. Any other error propagates, and guia_ has
        // already been dropped.
        if (e.number() != ado::adErrNoCurrentRecord) throw;
        core::dialogs::MsgBox(QString::fromUtf8(kDoroNaoExiste), core::dialogs::vbExclamation | core::dialogs::vbOKOnly,
                        QString::fromUtf8(core::dialogs::kProgramTitle));
        return false;
    }
    // Load must come before the header is copied: Load's first customer and mode rules rewrite
    // cab_, and GuiaParaCabecalho then overwrites them with the stored guide.
    ensureLoaded();
    GuiaParaCabecalho();
    // Runs after the header copy, so the stored contract number picks the contract whose
    // credential and access type are used.
    MostraCliente(Guia()->get_iId_Cliente());
    return true;
}

void GuiaDraft::ensureLoaded() {
    if (!loaded_) Load();
}

void GuiaDraft::Load() {
    // loaded_ is set before any work, so a later call returns at once, even one made while this
    // load is still running.
    if (loaded_) return;
    loaded_ = true;
    linhasAlteradas = 0;
    ctl_.ope[1] = ctl_.ope[2] = false;

    // "Cod. Terceiro" from the parameter row; empty when there is none.
    auto param = New<_cls_Parametro>(Orvane_Quillar::CLSID_cls_Parametro);
    com::Ref<ado::Recordset> rs;
    param->SelectAll(rs);
    cab_.codTerceiro = (rs && rs->State() != 0 && !rs->Eof()) ? Texto(rs->Value("CodTerceiro")) : QString();
    Fecha(rs);
    param.reset();

    // With no customer the requested mode is replaced by read-only mode 2 before the mode rules
    // run.
    if (!CarregaPrimeiroCliente()) modo_ = 2;
    AplicaModo();
}

void GuiaDraft::AplicaModo() {
    // Each mode sets only some controls; the others keep their current values. Mode 0 also resets
    // the numbers to "?" and the date to today. Any other mode changes nothing.
    switch (modo_) {
        case 0:
            cab_.nDoc = cab_.nDoc2 = QStringLiteral("?");
            cab_.data = vb::Today();
            ctl_.lista = {true, true};
            ctl_.observacoes = true;
            break;
        case 1:
            ctl_.lista = {false, false};
            ctl_.observacoes = true;
            ctl_.pagamento = {false, false, false};
            break;
        case 2:
            ctl_.lista = {false, false};
            ctl_.ope = {false, false, false};
            ctl_.gravar = false;
            ctl_.pagamento = {false, false, false};
            ctl_.observacoes = false;
            break;
        default: break;
    }
}

// Preenche_Cliente, through EscolheNome and CarregaClientePorId, rewrites the customer fields and
// the contract. The contract number is therefore set from the guide only after it, so the stored
// contract wins.
void GuiaDraft::GuiaParaCabecalho() {
    com::Ref<_cls_Guia_Cabecalho> g = Guia();
    cab_.nDoc = QString::number(g->get_vNReq());
    cab_.nDoc2 = QString::number(g->get_vNIDReqAnual());
    cab_.idCliente = QString::number(g->get_iId_Cliente());
    cab_.nCliente = Q(g->get_vCodCliente());
    Preenche_Cliente(cab_.idCliente);
    ctl_.nomeCliente = false;
    cab_.nContrato = Q(g->get_vCodContrato());
    cab_.data = vb::DateOnly(g->get_vDReq());
    cab_.pagamento = g->get_vPagamento();
    const bool cred = g->get_vCredenciado();
    jppCredenciado = cred;
    codCredencial = cred ? Q(g->get_vNCredencial()) : QString();
    // The credential box and number change only when the guide has a live C50 line; otherwise
    // cab_.jpp and cab_.nCred keep their values.
    if (DoVerifyJPP()) {
        cab_.jpp = cred;
        cab_.nCred = cred ? Q(g->get_vNCredencial()) : QString();
    }
    cab_.observacoes = Q(g->get_vObservacoes());
    cab_.nCompromisso = Q(g->get_vNCompromisso());
    FillList();
}

// ---------------------------------------------------------------- customer

bool GuiaDraft::CarregaPrimeiroCliente() {
    auto cli = core::NewCliente();
    com::Ref<ado::Recordset> rs;
    cli->SelectAll(rs);
    if (!rs || rs->State() == 0 || rs->Eof()) {
        core::dialogs::MsgBox(QString::fromUtf8(kSemClientes), core::dialogs::vbExclamation | core::dialogs::vbOKOnly,
                        QString::fromUtf8(kSemClientesTitulo));
        Fecha(rs);
        return false;
    }
    // The first row of SelectAll decides the customer.
    const int32_t id = vb::CLng(rs->Value("Id_Cliente"));
    cli->SelectMe(id);
    cab_.idCliente = QString::number(id);
    cab_.nCliente = Q(cli->get_vCod_Cliente());
    com::Ref<com::Collection> contratos = cli->get_mColContrato();
    // A customer without contracts shows an empty contract; the guide check
    // then asks for one.
    cab_.nContrato = contratos->Count() > 0 ? Q(contratos->ItemAs<_cls_Contrato>(1)->get_vCodContrato()) : QString();
    MostraCliente(id);
    Fecha(rs);
    // Preenche_Cliente then reloads this customer by id. CarregaClientePorId replaces the contract
    // shown above with the customer's active contract, and MostraCliente runs again.
    Preenche_Cliente(cab_.idCliente);
    return true;
}

// Rebuilds the whole name list (empty filter) and chooses the row whose id matches. An id that
// does not parse, or that no row has, leaves pos at 0, so the first name's customer is loaded into
// the header.
void GuiaDraft::Preenche_Cliente(const QString& idCliente) {
    nomes_.clear();
    nomeIndex_ = -1;
    auto guia = New<_cls_Guia>(Orvane_Quillar::CLSID_cls_Guia);
    com::Ref<ado::Recordset> rs = guia->getRSNomesClientes("");
    bool ok = false;
    const int32_t wanted = idCliente.trimmed().toInt(&ok);
    int pos = 0;
    if (rs && rs->State() != 0) {
        // The index and the recordset advance together, so i is the row's position in nomes_.
        for (int i = 0; !rs->Eof(); ++i, rs->MoveNext()) {
            NomeCliente n;
            n.id = vb::CLng(rs->Value("Id_Cliente"));
            n.nome = Texto(rs->Value("Nome"));
            if (ok && n.id == wanted) pos = i;
            nomes_.push_back(n);
        }
    }
    Fecha(rs);
    // An empty list leaves nomeIndex_ at -1 and the header unchanged.
    if (!nomes_.isEmpty()) EscolheNome(pos);
}

void GuiaDraft::EscolheNome(int index) {
    if (index < 0 || index >= nomes_.size()) return;
    nomeIndex_ = index;
    CarregaClientePorId(QString::number(nomes_[index].id));
    MostraCliente(cab_.idCliente.toInt());
}

void GuiaDraft::CarregaClientePorId(const QString& idCliente) {
    auto cli = core::NewCliente();
    // The id text goes through CLng, the same conversion used for recordset values.
    cli->SelectMe(vb::CLng(com::Variant(S(idCliente))));
    cab_.idCliente = QString::number(cli->get_iId_Cliente());
    cab_.nCliente = Q(cli->get_vCod_Cliente());
    com::Ref<ado::Recordset> rs;
    try {
        // A lookup that raises leaves the contract empty.
        cab_.nContrato = Q(cli->SelectContrato_Criteria(rs, cli->get_iId_Cliente()));
    } catch (const com::Error&) {
        // No active contract: the contract stays empty and the guide check
        // asks for one.
        cab_.nContrato.clear();
    }
    Fecha(rs);
}

void GuiaDraft::MostraCliente(int32_t idCliente) {
    auto cli = core::NewCliente();
    cli->SelectMe(idCliente);
    cab_.nome = Q(cli->get_vNome());
    cab_.morada = Q(cli->get_vMorada());
    const QString cp = Q(cli->get_vCodPostal());
    // Built from the first four characters, a dash and the last three. For example "1234567" gives
    // "1234-567 - " and then the designation. A shorter code repeats characters: "12" gives
    // "12-12".
    cab_.codPostal = cp.left(4) + QLatin1Char('-') + cp.right(3) + QStringLiteral(" - ") + Q(cli->get_vDesigPostal());
    com::Ref<com::Collection> contratos = cli->get_mColContrato();
    // Every contract is checked, so the last one matching cab_.nContrato decides. With no match,
    // jppCredenciado and codCredencial keep their values.
    for (int32_t i = 1; i <= contratos->Count(); ++i) {
        auto c = contratos->ItemAs<_cls_Contrato>(i);
        if (Q(c->get_vCodContrato()) != cab_.nContrato) continue;
        if (c->get_vJppCredenciado()) {
            jppCredenciado = true;
            codCredencial = Q(c->get_vCodCredencial());
        } else {
            jppCredenciado = false;
            codCredencial.clear();
        }
    }
    // A customer stored without an access type (an earlier version's
    // empty one) has none: no access type's rules apply to its lines.
    const int16_t acesso = cli->get_iAcessoRede();
    // Any value outside 0 to 2 gives an empty type. AlterarPermitido then allows no change, and
    // DivisaoInicial gives an empty division.
    tipoContrato = acesso >= 0 && acesso <= 2 ? QString::number(acesso) : QString();
    // Only a new guide takes its payment from the customer type, which decides the one enabled
    // option and the selected one.
    if (modo_ == 0) {
        switch (cli->get_iTipoCliente()) {
            case 0: ctl_.pagamento = {true, true, false}; cab_.pagamento = 0; break;
            case 1: ctl_.pagamento = {false, true, false}; cab_.pagamento = 1; break;
            case 2: ctl_.pagamento = {false, false, true}; cab_.pagamento = 2; break;
            default: break;
        }
    }
    cli.reset();
    MostraJpp();
}

void GuiaDraft::cmdLista_Click(int index, const std::function<void(int, const QString&)>& abreLista) {
    if (index == 0) {
        tipoLista = 0;
        abreLista(0, QStringLiteral("0"));
        if (cab_.idCliente != sel.idCliente) cab_.nContrato.clear();
    } else {
        tipoLista = 1;
        abreLista(1, cab_.idCliente);
    }
    // The selection is applied only when the list wrote a customer id. Its postal code is kept
    // only when it is longer than three characters after trimming.
    if (!sel.idCliente.isEmpty()) {
        cab_.idCliente = sel.idCliente;
        cab_.nCliente = sel.codCliente;
        cab_.nContrato = sel.codContrato;
        cab_.nome = sel.nome;
        cab_.morada = sel.morada;
        cab_.codPostal = sel.codPostal.trimmed().size() > 3 ? sel.codPostal : QString();
    }
    Preenche_Cliente(cab_.idCliente);
    // The selection is cleared so that it is not applied again at the next click.
    sel.idCliente.clear();
    sel.codContrato.clear();
    sel.nome.clear();
    sel.morada.clear();
    sel.codPostal.clear();
    // The customer is shown only when both a customer and a contract are known.
    if (!cab_.nCliente.isEmpty() && !cab_.nContrato.isEmpty()) MostraCliente(cab_.idCliente.toInt());
}

// ---------------------------------------------------------------- lines

void GuiaDraft::FillList() {
    // Each refill uses a fresh Rotulos, so labels are read again. revisao_ lets the form see that
    // the rows changed.
    Rotulos rotulos;
    listadas_ = guideform::FillList(Linhas(), rotulos, total_);
    ++revisao_;
    // No line is chosen after a refill, and Alterar and Remover act on the
    // chosen line: they wait for the next choice.
    selecionada_ = -1;
    ctl_.ope[1] = ctl_.ope[2] = false;
}

void GuiaDraft::LimpaServicos() { servicos_.clear(); }

void GuiaDraft::lstLinha_ItemClick(int row) {
    // Rows outside the list are ignored, and the selection and the services stay as they were.
    if (listadas_.isEmpty() || row < 0 || row >= listadas_.size()) return;
    selecionada_ = row;
    const QStringList& c = listadas_[row].colunas;
    Rotulos rotulos;
    servicos_ = ServicosLinha(Linhas(), c[kColunaLinha].toInt(), rotulos);
    // In read-only mode Alterar and Remover stay disabled. Alterar also depends on the product
    // label in column 0 and on the contract type.
    if (modo_ != 2) {
        ctl_.ope[1] = AlterarPermitido(c[0], tipoContrato);
        ctl_.ope[2] = true;
    }
}

int GuiaDraft::ProximaLinha() { return guideform::ProximaLinha(Linhas()); }

bool GuiaDraft::DoVerifyJPP() { return guideform::DoVerifyJPP(Linhas()); }

void GuiaDraft::MostraJpp() {
    if (DoVerifyJPP()) {
        cab_.nCred = codCredencial;
        cab_.jpp = true;
    } else {
        cab_.nCred.clear();
        cab_.jpp = false;
    }
}

// The new line takes the next number and product "0". If it is never filled in, the next FillList
// marks it for deletion.
com::Ref<_cls_Guia_Linha> GuiaDraft::NovaLinha() {
    const int n = ProximaLinha();
    operacao = 1;
    linhasAlteradas = 0;
    std::string divisao = S(DivisaoInicial(tipoContrato));
    return Guia()->AddLinha(static_cast<int16_t>(n), "0", "0", 0, 0, "0", "0", "0", "0", "0", 0, 0, "0", divisao, "",
                            "", "", com::Variant(true));
}

// operacao and linhasAlteradas are set even when no row is selected and null is returned.
com::Ref<_cls_Guia_Linha> GuiaDraft::LinhaParaAlterar() {
    operacao = 2;
    linhasAlteradas = 0;
    if (selecionada_ < 0) return {};
    return PrimeiraLinha(Linhas(), listadas_[selecionada_].colunas[kColunaLinha].toInt());
}

void GuiaDraft::RemoveLinha() {
    if (selecionada_ < 0) return;
    const int n = listadas_[selecionada_].colunas[kColunaLinha].toInt();
    com::Collection& linhas = Linhas();
    // Every line with that number is marked, not only the first, together with all of its
    // services. Nothing is taken out of the collection; the lines are only marked for deletion.
    for (int32_t i = 1; i <= linhas.Count(); ++i) {
        auto l = linhas.ItemAs<_cls_Guia_Linha>(i);
        if (l->get_vNLinha() != n) continue;
        l->put_vToDelete(true);
        com::Ref<com::Collection> services = l->get_mColSEspecial();
        for (int32_t j = 1; j <= services->Count(); ++j) services->ItemAs<_cls_Guia_SEspecial>(j)->put_vToDelete(true);
    }
    linhasAlteradas = 1;
    FillList();
    LimpaServicos();
    MostraJpp();
}

void GuiaDraft::LinhaGravada() {
    FillList();
    LimpaServicos();
    // Only ticks the credential box; a guide without a C50 line keeps whatever the box showed.
    if (DoVerifyJPP()) {
        cab_.jpp = true;
        cab_.nCred = codCredencial;
    }
}

}  // namespace guideform
