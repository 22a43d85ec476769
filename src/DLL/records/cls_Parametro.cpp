/*
 * Loads the print parameters from Tbl_Parametro when the object is created and writes them back on
 * DoSave, after Validate has checked copies, columns and error level. The twelve values are
 * reached through Values() in the order of kColumns, so the defaults, the reads and the
 * statements' parameter lists line up by position.
 */
#include "records/cls_Parametro.h"

#include "records/mdl_Biz.h"
#include "vb/convert.h"

namespace oq::parametros {

// Same order as Values() and as the column lists of the INSERT and UPDATE below; a change of order
// must be made in all of them.
const std::array<const char*, kCount> kColumns = {
    "Cod2DFonteSize", "Cod2DRatio", "Cod2DNColunas", "Cod2DNLinhas",    "Cod2DErroLevel",      "Cod2DPDFMode",
    "Cod2DTruncated", "Cod2DApplyTilde", "GuiaNVias", "GuiaMargensTopo", "GuiaMargensEsquerda", "CodTerceiro"};

const std::array<const char*, kCount> kDefaults = {"0", "0", "0", "0", "1", "0", "0", "0", "1", "0", "0", "0"};

void Validate(const std::string& guiaNVias, const std::string& cod2DNColunas, const std::string& cod2DErroLevel) {
    const int16_t vias = vb::CInt(com::Variant(guiaNVias));
    const int16_t colunas = vb::CInt(com::Variant(cod2DNColunas));
    const int16_t erroLevel = vb::CInt(com::Variant(cod2DErroLevel));
    constexpr int32_t kValidationError = com::vbObjectError + 513;
    // The rules are tested in this order and the first failure raises: with copies "0" and columns
    // "40", only the copies message is raised.
    if (vias < 1) com::Raise(kValidationError, kCopiesText);
    // 32 itself passes, and there is no lower bound, so "0" or a negative column count passes.
    if (colunas > 32) com::Raise(kValidationError, kColumnsText);
    if (erroLevel < 1 || erroLevel > 8) com::Raise(kValidationError, kErrorLevelText);
}

}  // namespace oq::parametros

cls_Parametro::cls_Parametro() {
    // Without a connection, or with a Null value in the row, the object is
    // not created: the error reaches the code that creates it.
    mdl_Biz::OpenConnection(myConn);
    com::Ref<ado::Recordset> rs;
    SelectAll(rs);
    const auto values = Values();
    // Both Bof and Eof mean the table has no row: the defaults are taken, and nothing is written
    // until DoSave.
    if (rs->Bof() && rs->Eof()) {
        for (size_t k = 0; k < oq::parametros::kCount; ++k) *values[k] = oq::parametros::kDefaults[k];
    } else {
        // k + 1 < kCount stops before the last entry, CodTerceiro, the only column here whose Null
        // is accepted; it is read below. Only the first row is read.
        for (size_t k = 0; k + 1 < oq::parametros::kCount; ++k)
            *values[k] = vb::CStr(rs->Value(oq::parametros::kColumns[k]));
        com::Variant terceiro = rs->Value("CodTerceiro");
        vCodTerceiro = terceiro.isNull() ? std::string() : vb::CStr(terceiro);
    }
    rs->Close();
}

cls_Parametro::~cls_Parametro() { mdl_Biz::CloseConnection(myConn); }

com::Variant cls_Parametro::SelectAll(com::Ref<ado::Recordset>& rs) {
    // myConn is null only when the settings could not be read, since OpenConnection then returns
    // before making one; this raises ObjectNotSet.
    if (!myConn) com::Raise(com::err::ObjectNotSet);
    com::Ref<ado::Recordset> r = ado::Recordset::New();
    r->Open("SELECT * FROM Tbl_Parametro", myConn);
    rs = r;
    return com::Variant(r);
}

// Validation runs first, so an invalid value writes nothing; the table is read again here, so a
// row added since the object was created is updated, not doubled.
void cls_Parametro::DoSave() {
    oq::parametros::Validate(vGuiaNVias, vCod2DNColunas, vCod2DErroLevel);
    com::Ref<ado::Recordset> rs;
    SelectAll(rs);
    if (rs->Bof() && rs->Eof()) DoInsert();
    else DoUpdate();
}

std::vector<com::Variant> cls_Parametro::ValueList() {
    // Each value is stored as the text it is ("007" stays "007").
    std::vector<com::Variant> list;
    for (std::string* v : Values()) list.emplace_back(*v);
    return list;
}

// ValueList gives the values in the order of this column list.
void cls_Parametro::DoInsert() {
    myConn->Execute(
        "INSERT INTO Tbl_Parametro (Cod2DFonteSize, Cod2DRatio, Cod2DNColunas, Cod2DNLinhas, Cod2DErroLevel, "
        "Cod2DPDFMode, Cod2DTruncated, Cod2DApplyTilde, GuiaNVias, GuiaMargensTopo, GuiaMargensEsquerda, "
        "CodTerceiro) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        ValueList());
}

void cls_Parametro::DoUpdate() {
    // The table holds one row; every row is rewritten.
    myConn->Execute(
        "UPDATE Tbl_Parametro SET Cod2DFonteSize = ?, Cod2DRatio = ?, Cod2DNColunas = ?, Cod2DNLinhas = ?, "
        "Cod2DErroLevel = ?, Cod2DPDFMode = ?, Cod2DTruncated = ?, Cod2DApplyTilde = ?, GuiaNVias = ?, "
        "GuiaMargensTopo = ?, GuiaMargensEsquerda = ?, CodTerceiro = ?",
        ValueList());
}

// Besides the twelve values, the connection itself is exposed to late-bound callers.
const com::DispatchTable* cls_Parametro::Table() const {
    using I = _cls_Parametro;
    static const com::DispatchTable t = com::DispatchBuilder<I>()
        OQ_DISP_PARAMETRO_PROPS(I)
        OQ_DISP_PROP_REF(I, myConn)
        .method("SelectAll", &I::SelectAll)
        .method("DoSave", &I::DoSave)
        .build();
    return &t;
}
