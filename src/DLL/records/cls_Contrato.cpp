#include "records/cls_Contrato.h"

#include "records/mdl_Biz.h"
#include "vb/convert.h"
#include "vb/datetime.h"
#include "vb/strings.h"

namespace {

// A customer id given as text, as the number the database compares it with;
// raises 13 (type mismatch) when the text is not a whole number.
com::Variant IdNumber(const std::string& text) {
    const std::string t = vb::Trim(text);
    if (!t.empty() && t[0] == '-') {
        const com::Variant n = oq::CodeNumber(t.substr(1));
        if (n.type() == com::VarType::Long) return com::Variant(-n.lng());
        return com::Variant(-n.dbl());
    }
    return oq::CodeNumber(t);
}

}  // namespace

cls_Contrato::cls_Contrato() {
    iId_Cliente = 0;
    vCodCliente = "0";
    vCodContrato = "0";
    vJppCredenciado = false;
    vCodCredencial = "0";
    bActivo = true;
    dDataActividade = vb::Today();
    vIsNew = true;
    vToDelete = false;
    mdl_Biz::OpenConnection(myConn);
}

cls_Contrato::~cls_Contrato() { mdl_Biz::CloseConnection(myConn); }

int16_t cls_Contrato::DoSave() {
    if (vIsNew) DoInsert();
    else DoUpdate();
    return 0;
}

void cls_Contrato::DoInsert() {
    // A new contract is stored as the customer's active one, dated the day
    // it is stored, whatever the object holds in bActivo and dDataActividade.
    oq::InTransaction(myConn, [&] {
        myConn->Execute(
            "INSERT INTO Tbl_Contrato (Id_Cliente, Cod_Contrato, Designacao, Jpp_Credenciado, Cod_Credencial, "
            "Validacao, Descricao, bActivo, dDataActividade) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {iId_Cliente, oq::CodeNumber(vCodContrato), vDesignacao, vJppCredenciado, vCodCredencial, vValidacao,
             vDescricao, true, vb::Today()});
    });
}

void cls_Contrato::DoUpdate() {
    oq::InTransaction(myConn, [&] {
        myConn->Execute(
            "UPDATE Tbl_Contrato SET Designacao = ?, Jpp_Credenciado = ?, Cod_Credencial = ?, Validacao = ?, "
            "Descricao = ?, bActivo = ?, dDataActividade = ? WHERE Cod_Contrato = ? AND Id_Cliente = ?",
            {vDesignacao, vJppCredenciado, vCodCredencial, vValidacao, vDescricao, bActivo,
             vb::DateOnly(dDataActividade), oq::CodeNumber(vCodContrato), iId_Cliente});
    });
}

void cls_Contrato::DoDelete() {
    oq::InTransaction(myConn, [&] {
        myConn->Execute("DELETE FROM Tbl_Contrato WHERE Cod_Contrato = ? AND Id_Cliente = ?",
                        {oq::CodeNumber(vCodContrato), iId_Cliente});
    });
}

com::Variant cls_Contrato::SelectAll(com::Ref<ado::Recordset>& rs, std::string CodCLiente) {
    rs = oq::OpenRecordset(myConn, "SELECT * FROM Tbl_Contrato WHERE Id_Cliente = ?", {IdNumber(CodCLiente)});
    return com::Variant();
}

com::Variant cls_Contrato::SelectContratoActivo(com::Ref<ado::Recordset>& rs, std::string /*CodCLiente*/) {
    // The contracts of this object's customer; the argument is not read.
    rs = oq::OpenRecordset(myConn, "SELECT * FROM Tbl_Contrato WHERE Id_Cliente = ? AND bActivo = ?",
                           {iId_Cliente, true});
    return com::Variant();
}

com::Variant cls_Contrato::Config_Defaults(int16_t& Config_col, int16_t& Config_lin, int16_t& Config_error,
                                           std::string& Config_PDF, int16_t& Config_ratio, int16_t& Config_font,
                                           std::string& Config_trunc, std::string& Config_tilde,
                                           com::Variant& Msg) {
    // The values are read by position: 1 to 8 after the row's id.
    com::Ref<ado::Recordset> rs =
        oq::OpenRecordset(myConn, "SELECT * FROM TAB_CONFIG WHERE config_id = ?", {int32_t{1}});
    if (rs->RecordCount() >= 1) {
        Config_col = vb::CInt(rs->Value(1));
        Config_lin = vb::CInt(rs->Value(2));
        Config_error = vb::CInt(rs->Value(3));
        Config_PDF = vb::CStr(rs->Value(4));
        Config_ratio = vb::CInt(rs->Value(5));
        Config_font = vb::CInt(rs->Value(6));
        Config_trunc = vb::CStr(rs->Value(7));
        Config_tilde = vb::CStr(rs->Value(8));
    } else {
        Msg.assign(com::Variant(kNoDefaultsText));
    }
    return com::Variant();
}

const com::DispatchTable* cls_Contrato::Table() const {
    using I = _cls_Contrato;
    static const com::DispatchTable t = com::DispatchBuilder<I>()
        OQ_CONTRATO_PROPS(OQ_DISP_ENTRY, OQ_DISP_ENTRY_REF)
        .method("Config_Defaults", &I::Config_Defaults)
        .method("DoDelete", &I::DoDelete)
        .method("DoSave", &I::DoSave)
        .method("SelectAll", &I::SelectAll)
        .method("SelectContratoActivo", &I::SelectContratoActivo)
        .build();
    return &t;
}
