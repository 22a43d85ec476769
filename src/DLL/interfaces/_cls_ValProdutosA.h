// _cls_ValProdutosA: the guide service. A caller loads one guide as texts
// (header, product lines, special services, print parameters), has a line or
// the whole guide checked against the operator's rules, and asks for the
// validation report or the print. Members in interface order: the program's
// early-bound call of DoValidaProduto relies on it.
#pragma once

#include "interfaces/oq_interface.h"

class _cls_ValProdutosA : public com::Object {
public:
    OQ_INTERFACE(_cls_ValProdutosA, "{E58F5515-80A7-4F76-9870-3927D4255935}")

    // Empty when the line is valid, else (code, description or service codes).
    virtual com::Variant DoValidaProduto(std::string strIdProduto, std::string strCodZtaxacao, int32_t lngPeso,
                                         std::string strVelocidade, std::string strFormato,
                                         std::string bolPreTratamento, std::string strDesconto,
                                         std::string strCodAmbitoDist, std::string strCodVandrel,
                                         std::string strListaServEsp) = 0;
    // Empty when the loaded guide is valid, else (code, description).
    virtual com::Variant DoValidaGuia() = 0;
    // Optional Boolean by reference (False when omitted); the result document.
    virtual std::string ImprimeGuia(com::Variant& boolOnlyPrinter) = 0;

    virtual com::Variant PreencheProduto(std::string A_Zona_Taxacao, std::string B_Produto,
                                         std::string E_Velocidade, std::string D_Quantidade, std::string N_Linha,
                                         std::string ListaServesp, std::string CodAmbitoDist, std::string Escalao,
                                         std::string Formato, std::string PreTratamento, std::string Desconto,
                                         std::string TaxEsp_Quantidade, std::string TaxEsp_Semana,
                                         std::string Entrega_Sampling, std::string Trivaxo,
                                         std::string DivisaoRemetente, std::string CodigoCampanha,
                                         std::string N_Req, std::string caracte, std::string refClie) = 0;
    virtual int32_t PreencheCabecalho(std::string cb_N_Req, std::string cb_CodTerceiro, std::string cb_CodCliente,
                                      std::string cb_CodContrato, std::string cb_CodCredencial, std::string cb_Nome,
                                      std::string cb_NContribuinte, std::string cb_Morada,
                                      std::string cb_CodPostal, std::string cb_DesigPostal, std::string cb_Obs,
                                      std::string cb_JppCredenciado, std::string cb_Pagamento,
                                      std::string cb_NCredencial, std::string cb_Drqjul,
                                      std::string cb_DataRequisicao, std::string cb_NDoc,
                                      std::string cb_IDReqAnual, std::string cb_NCompromisso,
                                      std::string cb_TipoAcesso) = 0;
    virtual com::Variant PreencheParametros(std::string VCod2DFonteSize, std::string vCod2DRatio,
                                            std::string vCod2DNColunas, std::string vCod2DNLinhas,
                                            std::string vCod2DErroLevel, std::string vCod2DPDFMode,
                                            std::string VCod2DTruncatedRuncated, std::string vCod2DApplyTilde,
                                            std::string vGuiaNVias, std::string vGuiaMargensTopo,
                                            std::string vGuiaMargensEsquerda, std::string vCodTerceiro) = 0;
    virtual com::Variant PreencheServico(std::string N_Linha, std::string CodServEsp, std::string Valor) = 0;

    virtual std::string getProdutoLOV() = 0;
    virtual std::string getVelocidadeLOV() = 0;
    virtual std::string getFormatoLOV() = 0;
    virtual std::string getDescontosLOV() = 0;
    virtual std::string getSEspeciaisLOV() = 0;
    virtual std::string getEntregaSamplingLOV() = 0;
    virtual std::string getAmbitoDistribuicaoLOV() = 0;
    virtual std::string getZonaTaxacaoLOV() = 0;

    // Prints the loaded guide in its number of copies and empties the four
    // arrays. Objects and DuplOrig by reference; `impr` comes back as the
    // library's printer.
    virtual void Imprime_Guias(com::Ref<com::Object>& myPrintForm, com::Ref<com::Object>& impr,
                               com::Ref<com::Object>& PicLogoOrvane, com::Ref<com::Object>& Pic_A,
                               com::Ref<com::Object>& Pic_B, com::Ref<com::Object>& Pic_C,
                               com::Ref<com::Object>& Pic_D, com::Ref<com::Object>& Pic_E,
                               com::Ref<com::Object>& Pic_F, com::Ref<com::Object>& Pic_G,
                               com::Ref<com::Object>& Pic_H, com::Ref<com::Object>& Pic_I,
                               com::Ref<com::Object>& Pic_J, com::Ref<com::Object>& Pic_K,
                               com::Ref<com::Object>& Pic_L, com::Ref<com::Object>& Pic_M,
                               com::Ref<com::Object>& Pic_N, com::Ref<com::Object>& Pic_O,
                               com::Ref<com::Object>& Pic_P, com::Ref<com::Object>& CirculoAceiteConferido,
                               std::string CodCLiente, int32_t NReq, int16_t Nvia,
                               com::Ref<com::Object>& pic_euro, com::Ref<com::Object>& pict_cobrado,
                               com::Ref<com::Object>& pict_ec_aceitante, com::Ref<com::Object>& pict_ponto,
                               com::Ref<com::Object>& pict_virgula, com::Ref<com::Object>& pic_procComp,
                               int32_t& DuplOrig, std::string dtRequisicao, std::string NGUIA_2) = 0;
};
