// The reference-code records: one class per code list, all built from one
// template and a table of their differences.
#pragma once

#include <string>

#include "interfaces/_cls_Ref_ADistribuicao.h"
#include "interfaces/_cls_Ref_Conteudos.h"
#include "interfaces/_cls_Ref_Descontos.h"
#include "interfaces/_cls_Ref_ESampling.h"
#include "interfaces/_cls_Ref_Formato.h"
#include "interfaces/_cls_Ref_PreTratamento.h"
#include "interfaces/_cls_Ref_Produto.h"
#include "interfaces/_cls_Ref_RefCliente.h"
#include "interfaces/_cls_Ref_SEspeciais.h"
#include "interfaces/_cls_Ref_Velocidade.h"
#include "interfaces/_cls_Ref_ZTaxacao.h"
#include "records/record_util.h"

namespace oq {

// What tells one code list from another.
struct RefTable {
    const char* className;
    const char* clsid;
    const char* table;            // as the statements name it
    bool hasActivo;               // Activo and Observacoes (the customer references have neither)
    bool nullDesignacaoIsEmpty;   // a Null designation loads as empty text (else it fails the load)
};

inline constexpr RefTable kRefADistribuicao{"cls_Ref_ADistribuicao", "{C27484E8-950A-5A01-A457-3ED7193A869D}",
                                            "tbl_N_AmbitoDistribuicao", true, true};
inline constexpr RefTable kRefESampling{"cls_Ref_ESampling", "{579BF8B2-C43A-59AC-A74C-F708EB0B4C32}",
                                        "tbl_K_EntregaSampling", true, true};
inline constexpr RefTable kRefFormato{"cls_Ref_Formato", "{E7064582-0FB1-5E4B-946A-017DC6F48992}", "tbl_F_Formato",
                                      true, true};
inline constexpr RefTable kRefProduto{"cls_Ref_Produto", "{746E4477-E45B-53FF-BB34-0A6323B515A5}", "tbl_B_Produto",
                                      true, true};
inline constexpr RefTable kRefSEspeciais{"cls_Ref_SEspeciais", "{33F35416-9D18-5B28-8881-AF2A1445FC39}",
                                         "tbl_I_ServicosEspeciais", true, false};
inline constexpr RefTable kRefVelocidade{"cls_Ref_Velocidade", "{25AB0F27-9866-5BB0-932A-0EC58D174074}",
                                         "tbl_E_Velocidade", true, true};
inline constexpr RefTable kRefZTaxacao{"cls_Ref_ZTaxacao", "{ABCCAF5F-B24D-51F6-AC72-C8164DF89679}",
                                       "tbl_A_ZonaTaxacao", true, true};
inline constexpr RefTable kRefDescontos{"cls_Ref_Descontos", "{73F6FC70-17CC-5FA7-94BB-10E9FED87532}",
                                        "tbl_H_Descontos", true, true};
inline constexpr RefTable kRefConteudos{"cls_Ref_Conteudos", "{DBCFEE7A-091D-5265-90CA-77A9B09DAC01}",
                                        "Tbl_Q_Conteudo", true, true};
inline constexpr RefTable kRefRefCliente{"cls_Ref_RefCliente", "{6FC272C8-BEA2-5649-89C5-02D5EE01F56E}",
                                         "Tbl_P_RefCliente", false, true};
inline constexpr RefTable kRefPreTratamento{"cls_Ref_PreTratamento", "{4FF4CF18-0499-5578-8058-4BD64C09C28D}",
                                            "Tbl_PreTratamento", true, true};

// The statements of a code list; the table names are the fixed ones above.
std::string RefSelectMeSql(const RefTable& t);
std::string RefSelectAllSql(const RefTable& t);
std::string RefSelectActiveSql(const RefTable& t);  // binds True for the flag, when the list has one

// The members the interface may lack cannot be marked override (see below);
// clang's warning that the others are marked is turned off for this class only.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winconsistent-missing-override"
#endif
// The members of one code list. The interface I decides which members the
// class has (the customer references have no flag and no remarks; the zones
// add SelectAllActive2), so none is marked override here.
template <class I, const RefTable& T>
class RefRecord final : public I {
public:
    static constexpr const char* CLSID = T.clsid;

    RefRecord() { OpenConnection(); }
    ~RefRecord() override { CloseConnection(); }
    std::string_view ClassName() const override { return T.className; }

    std::string vCodigo;
    std::string vDesignacao;
    bool vActivo = false;
    std::string vObservacoes;

    std::string get_vCodigo() { return vCodigo; }
    void put_vCodigo(std::string v) { vCodigo = std::move(v); }
    std::string get_vDesignacao() { return vDesignacao; }
    void put_vDesignacao(std::string v) { vDesignacao = std::move(v); }
    bool get_vActivo() { return vActivo; }
    void put_vActivo(bool v) { vActivo = v; }
    std::string get_vObservacoes() { return vObservacoes; }
    void put_vObservacoes(std::string v) { vObservacoes = std::move(v); }

    void SelectMe(std::string Codigo) {
        // Read without looking for the end: a code without a row fails at
        // its first column, before any value changes.
        com::Ref<ado::Recordset> rs = oq::OpenRecordset(myConn, RefSelectMeSql(T), {com::Variant(Codigo)});
        LoadRow(*rs);
    }

    com::Variant SelectAll(com::Ref<ado::Recordset>& rstab) {
        rstab = oq::OpenRecordset(myConn, RefSelectAllSql(T));
        return com::Variant();
    }

    com::Variant SelectAllActive(com::Ref<ado::Recordset>& rstab) {
        rstab = ActiveCodes();
        return com::Variant();
    }

    com::Ref<ado::Recordset> SelectAllActive2(std::string& /*Produto*/) { return ActiveCodes(); }

protected:
    const com::DispatchTable* Table() const override {
        static const com::DispatchTable t = BuildTable();
        return &t;
    }

private:
    com::Ref<ado::Recordset> ActiveCodes() {
        if constexpr (T.hasActivo) return oq::OpenRecordset(myConn, RefSelectActiveSql(T), {com::Variant(true)});
        else return oq::OpenRecordset(myConn, RefSelectActiveSql(T));
    }

    void LoadRow(ado::Recordset& rs);
    void OpenConnection();
    void CloseConnection();

    static com::DispatchTable BuildTable() {
        com::DispatchBuilder<I> b;
        b OQ_DISP_PROP(I, vCodigo) OQ_DISP_PROP(I, vDesignacao);
        if constexpr (T.hasActivo) b OQ_DISP_PROP(I, vActivo) OQ_DISP_PROP(I, vObservacoes);
        b.method("SelectMe", &I::SelectMe).method("SelectAll", &I::SelectAll).method("SelectAllActive",
                                                                                     &I::SelectAllActive);
        if constexpr (requires { &I::SelectAllActive2; }) b.method("SelectAllActive2", &I::SelectAllActive2);
        return b.build();
    }

    com::Ref<ado::Connection> myConn;
};
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

// Reads the code's row into the values, column by column; a Null code or
// flag fails the load where it stands.
void LoadRefRow(const RefTable& t, ado::Recordset& rs, std::string& codigo, std::string& designacao, bool* activo,
                std::string* observacoes);
void OpenRefConnection(com::Ref<ado::Connection>& conn);
void CloseRefConnection(com::Ref<ado::Connection>& conn);

template <class I, const RefTable& T>
void RefRecord<I, T>::LoadRow(ado::Recordset& rs) {
    if constexpr (T.hasActivo) LoadRefRow(T, rs, vCodigo, vDesignacao, &vActivo, &vObservacoes);
    else LoadRefRow(T, rs, vCodigo, vDesignacao, nullptr, nullptr);
}

template <class I, const RefTable& T>
void RefRecord<I, T>::OpenConnection() {
    OpenRefConnection(myConn);
}

template <class I, const RefTable& T>
void RefRecord<I, T>::CloseConnection() {
    CloseRefConnection(myConn);
}

}  // namespace oq

using cls_Ref_ADistribuicao = oq::RefRecord<_cls_Ref_ADistribuicao, oq::kRefADistribuicao>;
using cls_Ref_ESampling = oq::RefRecord<_cls_Ref_ESampling, oq::kRefESampling>;
using cls_Ref_Formato = oq::RefRecord<_cls_Ref_Formato, oq::kRefFormato>;
using cls_Ref_Produto = oq::RefRecord<_cls_Ref_Produto, oq::kRefProduto>;
using cls_Ref_SEspeciais = oq::RefRecord<_cls_Ref_SEspeciais, oq::kRefSEspeciais>;
using cls_Ref_Velocidade = oq::RefRecord<_cls_Ref_Velocidade, oq::kRefVelocidade>;
using cls_Ref_ZTaxacao = oq::RefRecord<_cls_Ref_ZTaxacao, oq::kRefZTaxacao>;
using cls_Ref_Descontos = oq::RefRecord<_cls_Ref_Descontos, oq::kRefDescontos>;
using cls_Ref_Conteudos = oq::RefRecord<_cls_Ref_Conteudos, oq::kRefConteudos>;
using cls_Ref_RefCliente = oq::RefRecord<_cls_Ref_RefCliente, oq::kRefRefCliente>;
using cls_Ref_PreTratamento = oq::RefRecord<_cls_Ref_PreTratamento, oq::kRefPreTratamento>;
