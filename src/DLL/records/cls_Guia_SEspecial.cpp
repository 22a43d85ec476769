/*
 * Saves, deletes and lists the special services of one guide line in Tbl_Linha_ServicoEspecial,
 * keyed by guide, line and service code. vIsNew chooses between insert and update. Each statement
 * runs through oq::InTransaction on the object's own connection, so while the innermost open
 * transaction of the thread is on the same database, the statement joins that one instead of
 * committing alone.
 */
#include "records/cls_Guia_SEspecial.h"

#include "records/mdl_Biz.h"

// The defaults describe a fresh service: number, line, code and value zero, not marked to delete
// and new, so a first DoSave inserts.
cls_Guia_SEspecial::cls_Guia_SEspecial(const com::Ref<ado::Connection>& beside) {
    vNReq = 0;
    vNLinha = 0;
    vCodigoServicoEspecial = "0";
    vValor = "0";
    vToDelete = false;
    vIsNew = true;
    mdl_Biz::OpenConnectionBeside(myConn, beside);
}

cls_Guia_SEspecial::~cls_Guia_SEspecial() { mdl_Biz::CloseConnection(myConn); }

int16_t cls_Guia_SEspecial::DoSave() {
    if (vIsNew) DoInsert();
    else DoUpdate();
    // Always 0: a failed statement raises out of InTransaction instead of returning a code.
    return 0;
}

void cls_Guia_SEspecial::DoInsert() {
    // The key (guide, line, code) refuses a service saved twice as new.
    oq::InTransaction(myConn, [&] {
        myConn->Execute(
            "INSERT INTO Tbl_Linha_ServicoEspecial (N_Req, N_Linha, CodigoServicoEspecial, Valor) VALUES (?, ?, ?, ?)",
            {vNReq, vNLinha, vCodigoServicoEspecial, vValor});
    });
}

// Only Valor is written; the code is part of the WHERE, so a changed code cannot be saved this
// way.
void cls_Guia_SEspecial::DoUpdate() {
    oq::InTransaction(myConn, [&] {
        myConn->Execute(
            "UPDATE Tbl_Linha_ServicoEspecial SET Valor = ? WHERE N_Req = ? AND N_Linha = ? AND CodigoServicoEspecial = ?",
            {vValor, vNReq, vNLinha, vCodigoServicoEspecial});
    });
}

void cls_Guia_SEspecial::DoDelete() {
    oq::InTransaction(myConn, [&] {
        myConn->Execute(
            "DELETE FROM Tbl_Linha_ServicoEspecial WHERE N_Req = ? AND N_Linha = ? AND CodigoServicoEspecial = ?",
            {vNReq, vNLinha, vCodigoServicoEspecial});
    });
}

// The rows reach the caller through rs; the returned Variant is always empty.
com::Variant cls_Guia_SEspecial::SelectAll(com::Ref<ado::Recordset>& rs, int32_t NReq, int16_t NLinha) {
    rs = oq::OpenRecordset(myConn, "SELECT * FROM Tbl_Linha_ServicoEspecial WHERE N_Req = ? AND N_Linha = ?",
                           {NReq, NLinha});
    return com::Variant();
}

const com::DispatchTable* cls_Guia_SEspecial::Table() const {
    using I = _cls_Guia_SEspecial;
    // Built on the first call and then shared by every object of the class.
    static const com::DispatchTable t = com::DispatchBuilder<I>()
        OQ_GUIA_SESPECIAL_PROPS(OQ_DISP_ENTRY, OQ_DISP_ENTRY_REF)
        .method("DoDelete", &I::DoDelete)
        .method("DoSave", &I::DoSave)
        .method("SelectAll", &I::SelectAll)
        .build();
    return &t;
}
