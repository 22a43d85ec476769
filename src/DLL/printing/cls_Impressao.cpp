#include "printing/cls_Impressao.h"

#include "printing/print_log.h"
#include "records/mdl_Biz.h"
#include "vb/convert.h"

namespace {

using com::Variant;

const char* const kSqlParametros =
    "SELECT Cod2DFonteSize, Cod2DRatio, Cod2DNColunas, Cod2DNLinhas, Cod2DErroLevel, Cod2DPDFMode, "
    "Cod2DTruncated, Cod2DApplyTilde, GuiaNVias, GuiaMargensTopo, GuiaMargensEsquerda, CodTerceiro "
    "FROM Tbl_Parametro";

// The guide's header. The contract takes no column: the guide is read only
// while its contract exists for its customer. D_Req_Jul is the last digit
// of the request's year and its day of the year in three digits.
const char* const kSqlCabecalho =
    "SELECT Tbl_Cab.N_Req, Tbl_Cab.CodigoTerceiro, Tbl_Cab.Cod_Cliente, Tbl_Cab.Cod_Contrato, "
    "Tbl_Cab.N_Credencial, Tbl_Cliente.Nome, Tbl_Cliente.NContribuinte, Tbl_Cliente.Morada, "
    "Tbl_Cliente.Cod_Postal, Tbl_Cliente.Desig_Postal, Tbl_Cab.Observacoes, Tbl_Cab.Credenciado, "
    "Tbl_Cab.Pagamento, Tbl_Cab.N_Credencial, Tbl_Cab.NCompromisso, Tbl_Cab.Id_Req_Anual, Tbl_Cab.N_Req2, "
    "substr(strftime('%Y', Tbl_Cab.D_Req), 4, 1) || strftime('%j', Tbl_Cab.D_Req) AS D_Req_Jul "
    "FROM Tbl_Cab INNER JOIN Tbl_Cliente ON Tbl_Cab.ID_Cliente = Tbl_Cliente.ID_Cliente "
    "INNER JOIN Tbl_Contrato ON Tbl_Contrato.Id_Cliente = Tbl_Cab.Id_Cliente "
    "AND Tbl_Contrato.Cod_Contrato = Tbl_Cab.Cod_Contrato "
    "WHERE Tbl_Cab.N_Req = ?";

const char* const kSqlProdutoGuia = "SELECT * FROM Query_ParteVariavel WHERE N_Req = ?";

const char* const kSqlProdutoVerificacao =
    "SELECT N_Req, A_Zona_Taxacao, B_Produto, E_Velocidade, D_Quantidade, N_Linha, O_Divisao_Remetente, "
    "Q_Conteudo, P_RefCliente, G_PreTratamento FROM Tbl_Temp_Val_Guia WHERE N_Req = ?";

const char* const kSqlServicos =
    "SELECT CodigoServicoEspecial, Valor, N_Linha FROM Tbl_Linha_ServicoEspecial "
    "WHERE N_Req = ? AND N_Linha = ? ORDER BY Valor, CodigoServicoEspecial";

void OpenStatic(const com::Ref<ado::Recordset>& rs, const std::string& sql, const com::Ref<ado::Connection>& conn,
                std::vector<Variant> params) {
    rs->put_CursorType(ado::adOpenStatic);
    rs->put_LockType(ado::adLockReadOnly);
    rs->Open(sql, conn, std::move(params));
}

}  // namespace

cls_Impressao::cls_Impressao() {
    Total_Se_CodBarras = 0;
    mdl_Biz::OpenConnection(myConn);
}

cls_Impressao::~cls_Impressao() { mdl_Biz::CloseConnection(myConn); }

void cls_Impressao::Trap(const char* name, const std::function<void()>& work) {
    oq::printing::TrapToLog(name, work, [this](const std::string& entry) {
        std::string text = entry;
        WriteLog(text);
    });
}

int32_t cls_Impressao::OpenMember(com::Ref<ado::Recordset>& rs, const std::string& sql, std::vector<Variant> params,
                                  com::Ref<ado::Recordset>* out) {
    if (!rs) rs = ado::Recordset::New();
    OpenStatic(rs, sql, myConn, std::move(params));
    const int32_t n = rs->RecordCount();
    if (n > 0) {
        if (out) *out = rs;
    } else {
        // Nothing to hand out: the recordset is closed again, so the next
        // query of the object can open it.
        rs->Close();
    }
    return n;
}

Variant cls_Impressao::Param_Parametros(com::Ref<ado::Recordset>& rs_Parametros) {
    OpenMember(rs_param, kSqlParametros, {}, &rs_Parametros);
    return {};
}

Variant cls_Impressao::Param_Cabecalho(int32_t varNReq, com::Ref<ado::Recordset>& rs_p) {
    Trap("Param_Cabecalho", [&] { OpenMember(rscab_ssql, kSqlCabecalho, {varNReq}, &rs_p); });
    return {};
}

Variant cls_Impressao::Param_Produto(int32_t varNReq, com::Ref<ado::Recordset>& rs_p, int16_t resulset) {
    Trap("Param_Produto", [&] {
        OpenMember(rscab_ssql, resulset == 1 ? kSqlProdutoGuia : kSqlProdutoVerificacao, {varNReq}, &rs_p);
    });
    return {};
}

Variant cls_Impressao::Param_ServicosEspeciais(int32_t varNReq, int32_t Linha, std::string& str_rs,
                                               Variant& rs_ServEsp, Variant& Imprime) {
    Trap("Param_ServicosEspeciais", [&] {
        if (!rsSe_ssql) rsSe_ssql = ado::Recordset::New();
        OpenStatic(rsSe_ssql, kSqlServicos, myConn, {varNReq, Linha});
        const int32_t n = rsSe_ssql->RecordCount();
        str_rs.clear();
        for (int32_t i = 1; i <= n; ++i) {
            str_rs += vb::CStr(rsSe_ssql->Value(0));
            if (n > 1 && i < n) str_rs += ",";
            rsSe_ssql->MoveNext();
        }
        const Variant& imprime = Imprime.deref();
        const int32_t mode = (imprime.isMissing() || imprime.isEmpty()) ? 0 : vb::CLng(imprime);
        if (mode > 0) {
            if (n > 0) rsSe_ssql->MoveFirst();
            rs_ServEsp.assign(Variant(rsSe_ssql));
        } else {
            rsSe_ssql->Close();
        }
    });
    return {};
}

Variant cls_Impressao::getImpressaoSetting(std::string& Key, Variant& vDefaultValue) {
    const std::optional<std::string> stored = oq::printing::StoredSetting(oq::printing::kSettingsSection, Key);
    if (stored) return Variant(*stored);
    const Variant& d = vDefaultValue.deref();
    return Variant(d.isMissing() ? std::string() : vb::CStr(d));
}

void cls_Impressao::WriteLog(std::string& sLogEntry) {
    try {
        oq::printing::AppendLogLine(oq::printing::LogPath(), sLogEntry);
    } catch (...) {
        // The older printer's log writer tells nobody.
    }
}

const com::DispatchTable* cls_Impressao::Table() const {
    using I = _cls_Impressao;
    static const com::DispatchTable t = com::DispatchBuilder<I>()
        OQ_DISP_PROP(I, Str_CodBarrasServEsp)
        OQ_DISP_PROP(I, Total_Se_CodBarras)
        OQ_DISP_PROP_REF(I, myConn)
        OQ_DISP_PROP_REF(I, rscab_ssql)
        OQ_DISP_PROP_REF(I, rs_param)
        OQ_DISP_PROP_REF(I, rsSe_ssql)
        .method("Param_Parametros", &I::Param_Parametros)
        .method("Param_Cabecalho", &I::Param_Cabecalho)
        .method("Param_Produto", &I::Param_Produto)
        .method("Param_ServicosEspeciais", &I::Param_ServicosEspeciais)
        .method("getImpressaoSetting", &I::getImpressaoSetting)
        .method("WriteLog", &I::WriteLog)
        .build();
    return &t;
}
