// cls_ValProdutosA: the guide service. Holds one guide as four arrays of
// texts (header, product lines, special services, print parameters), checks
// lines and the guide against the rule documents, writes the validation
// report and hands a valid guide to printing. No database connection.
#pragma once

#include "interfaces/_cls_ValProdutosA.h"
#include "validation/print_handoff.h"

// Implements the _cls_ValProdutosA interface; its only state is the four guide arrays and the
// outcome of the last print, so one instance carries one guide between the loading, checking and
// printing calls.
class cls_ValProdutosA final : public _cls_ValProdutosA {
public:
    // Fixed identifier string kept as a compile-time constant, so it can be read without creating
    // an instance.
    static constexpr const char* CLSID = "{4FE62B55-C342-412C-85D6-D41615380DD2}";
    // Returns a view of a string literal, so the view stays valid for the whole program, not only
    // for the call.
    std::string_view ClassName() const override { return "cls_ValProdutosA"; }

    // Checks one product line: the weight arrives as a number, every other field, pre-treatment
    // included, as text, with the special services as one comma-separated string; these are the
    // fields of LineInput in validation/line_check.h.
    com::Variant DoValidaProduto(std::string strIdProduto, std::string strCodZtaxacao, int32_t lngPeso,
                                 std::string strVelocidade, std::string strFormato, std::string bolPreTratamento,
                                 std::string strDesconto, std::string strCodAmbitoDist, std::string strCodVandrel,
                                 std::string strListaServEsp) override;
    // Takes no arguments, so it can only check what the Preenche calls loaded before it; the guide
    // check reads the product lines and the header.
    com::Variant DoValidaGuia() override;
    // The flag is taken by reference, so the call can both read and change the caller's value; the
    // printing itself is step 5, PrintLoadedGuide.
    std::string ImprimeGuia(com::Variant& boolOnlyPrinter) override;

    // Loads one product line with every field, quantity and line number included, as text; the
    // guide check reads zone, product, speed and quantity from fields 0 to 3 of the stored line.
    com::Variant PreencheProduto(std::string A_Zona_Taxacao, std::string B_Produto, std::string E_Velocidade,
                                 std::string D_Quantidade, std::string N_Linha, std::string ListaServesp,
                                 std::string CodAmbitoDist, std::string Escalao, std::string Formato,
                                 std::string PreTratamento, std::string Desconto, std::string TaxEsp_Quantidade,
                                 std::string TaxEsp_Semana, std::string Entrega_Sampling, std::string Trivaxo,
                                 std::string DivisaoRemetente, std::string CodigoCampanha, std::string N_Req,
                                 std::string caracte, std::string refClie) override;
    // Returns a number rather than a Variant, unlike the other loaders; cb_TipoAcesso is parameter
    // 19 counting from 0, the header field the guide check reads as the access type.
    int32_t PreencheCabecalho(std::string cb_N_Req, std::string cb_CodTerceiro, std::string cb_CodCliente,
                              std::string cb_CodContrato, std::string cb_CodCredencial, std::string cb_Nome,
                              std::string cb_NContribuinte, std::string cb_Morada, std::string cb_CodPostal,
                              std::string cb_DesigPostal, std::string cb_Obs, std::string cb_JppCredenciado,
                              std::string cb_Pagamento, std::string cb_NCredencial, std::string cb_Drqjul,
                              std::string cb_DataRequisicao, std::string cb_NDoc, std::string cb_IDReqAnual,
                              std::string cb_NCompromisso, std::string cb_TipoAcesso) override;
    // Loads the print parameters: the two-dimensional code settings, the number of copies and the
    // margins, all as text.
    com::Variant PreencheParametros(std::string VCod2DFonteSize, std::string vCod2DRatio,
                                    std::string vCod2DNColunas, std::string vCod2DNLinhas,
                                    std::string vCod2DErroLevel, std::string vCod2DPDFMode,
                                    std::string VCod2DTruncatedRuncated, std::string vCod2DApplyTilde,
                                    std::string vGuiaNVias, std::string vGuiaMargensTopo,
                                    std::string vGuiaMargensEsquerda, std::string vCodTerceiro) override;
    // Ties a special service and its value to a product line through N_Linha.
    com::Variant PreencheServico(std::string N_Linha, std::string CodServEsp, std::string Valor) override;

    // The list getters take no filter and return their list as one string.
    std::string getProdutoLOV() override;
    std::string getVelocidadeLOV() override;
    std::string getFormatoLOV() override;
    std::string getDescontosLOV() override;
    std::string getSEspeciaisLOV() override;
    std::string getEntregaSamplingLOV() override;
    std::string getAmbitoDistribuicaoLOV() override;
    std::string getZonaTaxacaoLOV() override;

    // DuplOrig is a non-const reference, so the call can hand a value back through it; the form
    // and pictures are references to objects the caller owns.
    void Imprime_Guias(com::Ref<com::Object>& myPrintForm, com::Ref<com::Object>& impr,
                       com::Ref<com::Object>& PicLogoOrvane, com::Ref<com::Object>& Pic_A,
                       com::Ref<com::Object>& Pic_B, com::Ref<com::Object>& Pic_C, com::Ref<com::Object>& Pic_D,
                       com::Ref<com::Object>& Pic_E, com::Ref<com::Object>& Pic_F, com::Ref<com::Object>& Pic_G,
                       com::Ref<com::Object>& Pic_H, com::Ref<com::Object>& Pic_I, com::Ref<com::Object>& Pic_J,
                       com::Ref<com::Object>& Pic_K, com::Ref<com::Object>& Pic_L, com::Ref<com::Object>& Pic_M,
                       com::Ref<com::Object>& Pic_N, com::Ref<com::Object>& Pic_O, com::Ref<com::Object>& Pic_P,
                       com::Ref<com::Object>& CirculoAceiteConferido, std::string CodCLiente, int32_t NReq,
                       int16_t Nvia, com::Ref<com::Object>& pic_euro, com::Ref<com::Object>& pict_cobrado,
                       com::Ref<com::Object>& pict_ec_aceitante, com::Ref<com::Object>& pict_ponto,
                       com::Ref<com::Object>& pict_virgula, com::Ref<com::Object>& pic_procComp,
                       int32_t& DuplOrig, std::string dtRequisicao, std::string NGUIA_2) override;

    // The four guide arrays (field, row); each Empty until its first row is
    // loaded. For the print hand-off, which copies them to the printing
    // object; not reachable by name.
    struct GuideArrays {
        com::Variant arrCabecalho;
        com::Variant arrGuia;
        com::Variant arrServEsp;
        com::Variant arrParametros;
    };
    // Hands out a reference to the member itself, so changes made through it change this object's
    // guide, and the reference is valid only while the object lives.
    GuideArrays& Arrays() { return arrays_; }
    const GuideArrays& Arrays() const { return arrays_; }

protected:
    // Override of the base's table hook; being protected, it is not reachable by outside callers.
    const com::DispatchTable* Table() const override;

private:
    // Step 5 of ImprimeGuia: the print form, its pictures and Imprime_Guias;
    // how the print ended.
    validation::PrintOutcome PrintLoadedGuide();

    // One guide per instance: a second guide loaded into the same object goes into these same
    // arrays.
    GuideArrays arrays_;
    validation::PrintOutcome lastPrint_;  // of the last Imprime_Guias
};
