// cls_Guia_Linha: one product line of a guide as a row of Tbl_Linha, with
// the collection of its special services.
#pragma once

#include "interfaces/_cls_Guia_Linha.h"
#include "records/record_util.h"

class cls_Guia_Linha final : public _cls_Guia_Linha {
public:
    static constexpr const char* CLSID = "{65BD5ED5-C2F8-59DA-BD6E-0F93988DD5AD}";
    // A line made by a guide opens its connection on the guide's database
    // (mdl_Biz::OpenConnectionBeside); one made alone takes the settings.
    explicit cls_Guia_Linha(const com::Ref<ado::Connection>& beside = {});
    ~cls_Guia_Linha() override;
    std::string_view ClassName() const override { return "cls_Guia_Linha"; }

    OQ_GUIA_LINHA_PROPS(OQ_PROP, OQ_PROP_REF)

    void DoDelete() override;
    int16_t DoSave() override;
    com::Variant SelectAll(com::Ref<ado::Recordset>& rs, int32_t NReq) override;
    com::Variant SelectMe(com::Ref<ado::Recordset>& rs, int32_t NReq, int16_t NLinha) override;
    void CopyObject(com::Ref<_cls_Guia_Linha>& ObjLinha) override;
    void AddSEspecial(std::string Cod_Servico_Especial, com::Variant Valor, com::Variant IsNew,
                      com::Variant& ToDelete) override;
    void RemoveSEspecial(int16_t ColIndex) override;
    void FillColSEspecial() override;

    // Early-bound convenience: a service with its flags.
    void AddSEspecial(const std::string& code, const com::Variant& cents, bool isNew, bool toDelete);

protected:
    const com::DispatchTable* Table() const override;

private:
    void DoInsert();
    void DoUpdate();
    void DoSaveColSEspecial();
    com::Ref<ado::Connection> myConn;
};
