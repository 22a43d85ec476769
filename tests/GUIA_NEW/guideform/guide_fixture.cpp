#include "guide_fixture.h"

#include "core/library_objects.h"
#include "guideform/guide_draft.h"
#include "vb/datetime.h"

GuideFormTest::GuideFormTest() { guideform::GuiaDraft::SetPausa(0); }

GuideFormTest::~GuideFormTest() { guideform::GuiaDraft::SetPausa(1000); }

int32_t GuideFormTest::addCliente(const guidetest::Cliente& c) {
    auto cli = core::NewCliente();
    const int32_t id = cli->SelectMax() + 1;
    cli->put_iId_Cliente(id);
    cli->put_vCod_Cliente(c.codigo);
    cli->put_vNome(c.nome);
    cli->put_iTipoCliente(c.tipoCliente);
    cli->put_iAcessoRede(c.acessoRede);
    cli->put_vMorada(c.morada);
    cli->put_vLocalidade(c.localidade);
    cli->put_vCodPostal(c.codPostal);
    cli->put_vDesigPostal(c.desigPostal);
    for (const auto& k : c.contratos)
        cli->AddContrato(id, k.codigo, "Contrato " + k.codigo, k.jpp, com::Variant(k.credencial), "", "", k.activo,
                         vb::Today(), com::Variant(true));
    cli->DoSave();
    // New contracts are stored active: the inactive ones are set afterwards.
    for (const auto& k : c.contratos)
        if (!k.activo)
            exec("UPDATE Tbl_Contrato SET BActivo = 0 WHERE Id_Cliente = ? AND Cod_Contrato = ?",
                    {id, std::stoi(k.codigo)});
    return id;
}

com::Ref<_cls_Guia_Linha> GuideFormTest::addLinha(_cls_Guia_Cabecalho& g, const guidetest::Linha& l) {
    std::string div = "0";
    auto line = g.AddLinha(l.n, l.zona, l.produto, l.escalao, l.quantidade, l.velocidade, l.formato,
                           std::to_string(l.preTratamento), "0", "0", 0, 0, "0", div, "", "", "", com::Variant(true));
    for (const auto& s : l.servicos) {
        com::Variant no(false);
        line->AddSEspecial(s.codigo, com::Variant(s.valor), com::Variant(true), no);
    }
    return line;
}

int32_t GuideFormTest::addGuia(int32_t idCliente, const std::string& codCliente, const std::string& contrato,
                               const std::vector<guidetest::Linha>& linhas, com::Date data, int32_t nReq2,
                               int32_t anual) {
    auto g = core::NewGuia();
    const int32_t n = g->SelectMax() + 1;
    g->put_vNReq(n);
    g->put_vNReq2(nReq2 ? nReq2 : n);
    g->put_vNIDReqAnual(anual ? anual : n);
    g->put_iId_Cliente(idCliente);
    g->put_vCodCliente(codCliente);
    g->put_vCodContrato(contrato);
    g->put_vDReq(data.value != 0 ? data : vb::Today());
    for (const auto& l : linhas) {
        auto line = addLinha(*g, l);
        line->put_vNReq(n);
    }
    com::Ref<com::Collection> col = g->get_mColLinha();
    for (int32_t i = 1; i <= col->Count(); ++i) {
        auto sv = col->ItemAs<_cls_Guia_Linha>(i)->get_mColSEspecial();
        for (int32_t j = 1; j <= sv->Count(); ++j) sv->ItemAs<_cls_Guia_SEspecial>(j)->put_vNReq(n);
    }
    g->DoSave();
    return n;
}
