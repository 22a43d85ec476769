/*
 * Keeps one guide loaded in arrays_ and checks, reports and prints it. The caller loads the header
 * with PreencheCabecalho, and each line, parameter row and special service with PreencheProduto,
 * PreencheParametros and PreencheServico. It then calls ImprimeGuia, which checks every line with
 * validation::CheckLine against the shipped rule index and, when all lines pass, the guide with
 * CheckGuide. ImprimeGuia writes the report to a new file and prints only when nothing failed. A
 * print attempt clears every loaded array, while a failed check leaves them loaded. The code-list
 * getters return GlobalXML documents and read no loaded state.
 */
#include "validation/cls_ValProdutosA.h"

#include <initializer_list>
#include <utility>

#include "printing/FormImpressao.h"
#include "ruletables/GlobalFrameWork.h"
#include "ruletables/GlobalXML.h"
#include "validation/guide_check.h"
#include "validation/library_log.h"
#include "validation/line_check.h"
#include "validation/print_handoff.h"
#include "validation/report.h"
#include "validation/rule_index.h"
#include "validation/val_result.h"
#include "vb/convert.h"
#include "vb/strings.h"

using com::Variant;

namespace {

// Makes `arr` hold fields 0 to lastField and rows 0 to row, keeping what it
// holds; the array grows in place. An array of other fields raises 9.
com::Array& GrowTo(Variant& arr, int32_t lastField, int32_t row) {
    // On the first call, lastField 20 and row 0 give an array of 21 fields by one row.
    if (!arr.isArray()) {
        arr = Variant(com::Array({{0, lastField + 1}, {0, row + 1}}));
        return arr.arrayMut();
    }
    com::Array& a = arr.arrayMut();
    // Only the row dimension can grow. An array with another field count, or one that is not
    // two-dimensional, raises instead of being reshaped, and the calling Preenche method then
    // returns its error value.
    if (a.dims() != 2 || a.LBound(1) != 0 || a.UBound(1) != lastField) com::Raise(com::err::SubscriptOutOfRange);
    if (a.UBound(2) != row) a.RedimPreserve(row);
    return a;
}

// The row after the last, 0 for an array not made yet.
int32_t NextRow(const Variant& arr) { return arr.isArray() ? arr.array().UBound(2) + 1 : 0; }

// Loads one row: each argument that is not "" goes, without its outer
// blanks, to its field; an argument "" leaves the field Empty.
void StoreRow(com::Array& a, int32_t row, std::initializer_list<std::pair<int32_t, const std::string*>> fields) {
    // An argument "" never overwrites, so a value already in that field stays. The emptiness test
    // runs before trimming, so " 01 " is stored as "01" and a blank-only argument is stored as ""
    // instead of being left Empty.
    for (const auto& [field, value] : fields)
        if (!value->empty()) a.at(field, row) = Variant(vb::Trim(*value));
}

using validation::TextOf;

}  // namespace

// ---------------------------------------------------------------- line and guide checks

Variant cls_ValProdutosA::DoValidaProduto(std::string strIdProduto, std::string strCodZtaxacao, int32_t lngPeso,
                                          std::string strVelocidade, std::string strFormato,
                                          std::string bolPreTratamento, std::string strDesconto,
                                          std::string strCodAmbitoDist, std::string strCodVandrel,
                                          std::string strListaServEsp) {
    // The line is checked against RuleIndex::Shipped(), not against a database.
    try {
        validation::LineInput line{std::move(strIdProduto), std::move(strCodZtaxacao), lngPeso,
                                   std::move(strVelocidade), std::move(strFormato), std::move(bolPreTratamento),
                                   std::move(strDesconto), std::move(strCodAmbitoDist), std::move(strCodVandrel),
                                   std::move(strListaServEsp)};
        return validation::CheckLine(validation::RuleIndex::Shipped(), line);
    } catch (...) {
        return validation::Failure(-100, validation::kLineFallbackText);
    }
}

Variant cls_ValProdutosA::DoValidaGuia() {
    try {
        // Works on whatever header and lines are loaded at the moment of the call.
        return validation::CheckGuide(arrays_.arrGuia, arrays_.arrCabecalho);
    } catch (...) {
        return validation::Failure(-100, validation::kGuideFallbackText);
    }
}

// ---------------------------------------------------------------- report and print

std::string cls_ValProdutosA::ImprimeGuia(Variant& boolOnlyPrinter) {
    try {
        const Variant& flag = boolOnlyPrinter.deref();
        // A missing flag means a full run. With the flag true, no line or guide is checked and no
        // report file is written, yet error stays false, so a loaded guide is still printed.
        const bool onlyPrinter = flag.isMissing() ? false : vb::CBool(flag);
        bool error = false;
        std::string report;
        validation::PrintOutcome printed;

        // With no lines loaded, nothing is checked or printed. Unless the flag is set, an empty
        // report file is still written and a result without error is returned.
        if (arrays_.arrGuia.isArray()) {
            if (!onlyPrinter) {
                // Every line, then (when all passed) the guide.
                report = validation::ReportHeading(arrays_.arrCabecalho);
                const com::Array& a = arrays_.arrGuia.array();
                const int32_t first = a.LBound(2);
                const int32_t last = a.UBound(2);
                const validation::PossibleValuesIndex* values = nullptr;
                for (int32_t row = first; row <= last; ++row) {
                    // An Empty pre-treatment is how a line without one is loaded.
                    const std::string preTreatment = a.at(7, row).isEmpty() ? "0" : TextOf(a, 7, row);
                    // The arguments come from these fields: product 1, zone 0, the weight from
                    // field 11 (Escalao, not the quantity in field 3), speed 2, format 6, discount
                    // 8, distribution scope 9, field 13 (Entrega_Sampling) as strCodVandrel, and
                    // the services list 10.
                    const Variant result =
                        DoValidaProduto(TextOf(a, 1, row), TextOf(a, 0, row), vb::CLng(a.at(11, row)),
                                        TextOf(a, 2, row), TextOf(a, 6, row), preTreatment, TextOf(a, 8, row),
                                        TextOf(a, 9, row), TextOf(a, 13, row), TextOf(a, 10, row));
                    // An array result is a failure. Empty is a pass and adds nothing to the
                    // report.
                    if (!result.isArray()) continue;
                    error = true;
                    // Fetched at the first failing line, so a guide whose lines all pass never
                    // loads it.
                    if (!values) values = &validation::PossibleValuesIndex::Shipped();
                    validation::AppendLineEntry(report, *values, a, row, result);
                }
                // The guide is checked only when every line passed, and its section is appended
                // whether it passed or not.
                if (!error) {
                    const Variant guide = DoValidaGuia();
                    if (guide.isArray()) error = true;
                    validation::AppendGuideSection(report, guide);
                }
            }
            // Printing goes through Imprime_Guias, which clears the loaded arrays afterwards.
            if (!error && arrays_.arrGuia.isArray() && arrays_.arrCabecalho.isArray()) printed = PrintLoadedGuide();
        }

        std::string path;
        if (!onlyPrinter) {
            // Each run writes a new file in the output folder. With the flag set, path stays
            // empty, and a print failure document then carries that empty path.
            path = GlobalFrameWork::GetUniqueFileName(GlobalFrameWork::OutputFolder());
            GlobalFrameWork::EscreveFicheiro(path, report);
        }
        // A print failure takes precedence over the check result.
        if (printed.number != 0) return validation::PrintFailureDocument(path, printed.description);
        return validation::ResultDocument(error, path);
    } catch (...) {
        // Any raise, including one while reading the header for printing, gives the fixed
        // unavailable document.
        return validation::kUnavailableDocument;
    }
}

validation::PrintOutcome cls_ValProdutosA::PrintLoadedGuide() {
    // Reads row 0 of the header: field 0 (N_Req), field 15 (DataRequisicao) and field 16 (NDoc).
    // ImprimeGuia checks that the header is an array before calling.
    const com::Array& header = arrays_.arrCabecalho.array();
    const int32_t nReq = vb::CLng(header.at(0, 0));
    const std::string dtRequisicao = vb::CStr(header.at(15, 0));
    const std::string nDoc = vb::CStr(header.at(16, 0));

    com::Ref<FormImpressao> form = FormImpressao::New();
    FormImpressao::GuidePictures p = form->PicturesOfAGuide();
    com::Ref<com::Object> printForm(form);
    com::Ref<com::Object> impr;
    auto& c = p.columns;
    int32_t duplOrig = 0;

    // Copy 0 is requested with an empty client code. The outcome comes back through lastPrint_,
    // which Imprime_Guias sets.
    Imprime_Guias(printForm, impr, p.logo, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10],
                  c[11], c[12], c[13], c[14], c[15], p.circle, std::string(), nReq, 0, p.euro, p.cobrado,
                  p.ecAceitante, p.ponto, p.virgula, p.procComp, duplOrig, dtRequisicao, nDoc);
    return lastPrint_;
}

void cls_ValProdutosA::Imprime_Guias(
    com::Ref<com::Object>& myPrintForm, com::Ref<com::Object>& impr, com::Ref<com::Object>& PicLogoOrvane,
    com::Ref<com::Object>& Pic_A, com::Ref<com::Object>& Pic_B, com::Ref<com::Object>& Pic_C,
    com::Ref<com::Object>& Pic_D, com::Ref<com::Object>& Pic_E, com::Ref<com::Object>& Pic_F,
    com::Ref<com::Object>& Pic_G, com::Ref<com::Object>& Pic_H, com::Ref<com::Object>& Pic_I,
    com::Ref<com::Object>& Pic_J, com::Ref<com::Object>& Pic_K, com::Ref<com::Object>& Pic_L,
    com::Ref<com::Object>& Pic_M, com::Ref<com::Object>& Pic_N, com::Ref<com::Object>& Pic_O,
    com::Ref<com::Object>& Pic_P, com::Ref<com::Object>& CirculoAceiteConferido, std::string CodCLiente,
    int32_t NReq, int16_t Nvia, com::Ref<com::Object>& pic_euro, com::Ref<com::Object>& pict_cobrado,
    com::Ref<com::Object>& pict_ec_aceitante, com::Ref<com::Object>& pict_ponto,
    com::Ref<com::Object>& pict_virgula, com::Ref<com::Object>& pic_procComp, int32_t& DuplOrig,
    std::string dtRequisicao, std::string NGUIA_2) {
    // job holds the addresses of this call's arguments, so it stays valid only until
    // HandOffToPrinting returns.
    validation::PrintJob job;
    job.myPrintForm = &myPrintForm;
    job.impr = &impr;
    job.PicLogoOrvane = &PicLogoOrvane;
    job.Pic = {&Pic_A, &Pic_B, &Pic_C, &Pic_D, &Pic_E, &Pic_F, &Pic_G, &Pic_H,
               &Pic_I, &Pic_J, &Pic_K, &Pic_L, &Pic_M, &Pic_N, &Pic_O, &Pic_P};
    job.CirculoAceiteConferido = &CirculoAceiteConferido;
    job.CodCLiente = std::move(CodCLiente);
    job.NReq = NReq;
    job.Nvia = Nvia;
    job.pic_euro = &pic_euro;
    job.pict_cobrado = &pict_cobrado;
    job.pict_ec_aceitante = &pict_ec_aceitante;
    job.pict_ponto = &pict_ponto;
    job.pict_virgula = &pict_virgula;
    job.pic_procComp = &pic_procComp;
    job.DuplOrig = &DuplOrig;
    job.dtRequisicao = std::move(dtRequisicao);
    job.NGUIA_2 = std::move(NGUIA_2);
    try {
        // Any raise while printing becomes an InvalidCall outcome with a fixed message, so
        // lastPrint_ always holds the result of this call.
        lastPrint_ = validation::HandOffToPrinting(*this, job);
    } catch (...) {
        lastPrint_ = {com::err::InvalidCall, "A guia não foi impressa."};
    }
    // The façade prints the guide it was loaded with once.
    arrays_ = GuideArrays{};
}

// ---------------------------------------------------------------- loading

Variant cls_ValProdutosA::PreencheProduto(std::string A_Zona_Taxacao, std::string B_Produto,
                                          std::string E_Velocidade, std::string D_Quantidade, std::string N_Linha,
                                          std::string ListaServesp, std::string CodAmbitoDist, std::string Escalao,
                                          std::string Formato, std::string PreTratamento, std::string Desconto,
                                          std::string TaxEsp_Quantidade, std::string TaxEsp_Semana,
                                          std::string Entrega_Sampling, std::string Trivaxo,
                                          std::string DivisaoRemetente, std::string CodigoCampanha,
                                          std::string N_Req, std::string caracte, std::string refClie) {
    try {
        // The pre-treatment: none ("0") when not given; 0 leaves the field
        // Empty; products "P..." in zone "01" always hold "0".
        if (vb::Trim(PreTratamento).empty()) PreTratamento = "0";
        // Examples: "" becomes "0", reads as 0 and is cleared, so the field stays Empty. "02"
        // reads as 2 and is stored as "02". "x" does not convert, so it is logged and the line is
        // not loaded (-1).
        double preTreatment = 0;
        try {
            preTreatment = vb::CDbl(Variant(PreTratamento));
        } catch (const com::Error&) {
            validation::WriteLibraryLog("PreencheProduto-Erro: pré-tratamento \"" + PreTratamento +
                                        "\" da linha " + N_Linha + " não é um número; linha não carregada.");
            return Variant(int16_t{-1});
        }
        if (preTreatment == 0) PreTratamento.clear();
        // This runs after the clearing, so a P product in zone "01" stores the text "0" instead of
        // Empty. ImprimeGuia passes either one as "0".
        if (vb::Left(B_Produto, 1) == "P" && A_Zona_Taxacao == "01") PreTratamento = "0";

        // Each call appends a row of fields 0 to 20, so lines keep the order in which they were
        // loaded. Field 5 is never loaded and stays Empty.
        const int32_t row = NextRow(arrays_.arrGuia);
        com::Array& a = GrowTo(arrays_.arrGuia, 20, row);
        StoreRow(a, row,
                 {{0, &A_Zona_Taxacao}, {1, &B_Produto},         {2, &E_Velocidade},      {3, &D_Quantidade},
                  {4, &N_Linha},        {6, &Formato},           {7, &PreTratamento},     {8, &Desconto},
                  {9, &CodAmbitoDist},  {10, &ListaServesp},     {11, &Escalao},          {12, &Trivaxo},
                  {13, &Entrega_Sampling}, {14, &TaxEsp_Semana}, {15, &TaxEsp_Quantidade}, {16, &N_Req},
                  {17, &CodigoCampanha}, {18, &DivisaoRemetente}, {19, &caracte},         {20, &refClie}});
        return Variant();
    } catch (...) {
        return Variant(int16_t{-1});
    }
}

int32_t cls_ValProdutosA::PreencheCabecalho(std::string cb_N_Req, std::string cb_CodTerceiro,
                                            std::string cb_CodCliente, std::string cb_CodContrato,
                                            std::string cb_CodCredencial, std::string cb_Nome,
                                            std::string cb_NContribuinte, std::string cb_Morada,
                                            std::string cb_CodPostal, std::string cb_DesigPostal,
                                            std::string cb_Obs, std::string cb_JppCredenciado,
                                            std::string cb_Pagamento, std::string cb_NCredencial,
                                            std::string cb_Drqjul, std::string cb_DataRequisicao,
                                            std::string cb_NDoc, std::string cb_IDReqAnual,
                                            std::string cb_NCompromisso, std::string cb_TipoAcesso) {
    try {
        // The header always sits in row 0 of an array with fields 0 to 21 and rows 0 to 1, so a
        // second call writes over the first. Fields passed as "" keep the earlier value, and
        // fields 20 and 21 and row 1 are never loaded.
        com::Array& a = GrowTo(arrays_.arrCabecalho, 21, 1);
        StoreRow(a, 0,
                 {{0, &cb_N_Req},          {1, &cb_CodTerceiro},   {2, &cb_CodCliente},     {3, &cb_CodContrato},
                  {4, &cb_CodCredencial},  {5, &cb_Nome},          {6, &cb_NContribuinte},  {7, &cb_Morada},
                  {8, &cb_CodPostal},      {9, &cb_DesigPostal},   {10, &cb_Obs},           {11, &cb_JppCredenciado},
                  {12, &cb_Pagamento},     {13, &cb_NCredencial},  {14, &cb_Drqjul},        {15, &cb_DataRequisicao},
                  {16, &cb_NDoc},          {17, &cb_IDReqAnual},   {18, &cb_NCompromisso},  {19, &cb_TipoAcesso}});
        return 0;
    } catch (...) {
        return -1;
    }
}

Variant cls_ValProdutosA::PreencheParametros(std::string VCod2DFonteSize, std::string vCod2DRatio,
                                             std::string vCod2DNColunas, std::string vCod2DNLinhas,
                                             std::string vCod2DErroLevel, std::string vCod2DPDFMode,
                                             std::string VCod2DTruncatedRuncated, std::string vCod2DApplyTilde,
                                             std::string vGuiaNVias, std::string vGuiaMargensTopo,
                                             std::string vGuiaMargensEsquerda, std::string vCodTerceiro) {
    try {
        // Each call appends a row of fields 0 to 11.
        const int32_t row = NextRow(arrays_.arrParametros);
        com::Array& a = GrowTo(arrays_.arrParametros, 11, row);
        StoreRow(a, row,
                 {{0, &VCod2DFonteSize}, {1, &vCod2DRatio},   {2, &vCod2DNColunas},          {3, &vCod2DNLinhas},
                  {4, &vCod2DErroLevel}, {5, &vCod2DPDFMode}, {6, &VCod2DTruncatedRuncated}, {7, &vCod2DApplyTilde},
                  {8, &vGuiaNVias},      {9, &vGuiaMargensTopo}, {10, &vGuiaMargensEsquerda}, {11, &vCodTerceiro}});
        return Variant();
    } catch (...) {
        return Variant(int16_t{-1});
    }
}

Variant cls_ValProdutosA::PreencheServico(std::string N_Linha, std::string CodServEsp, std::string Valor) {
    try {
        // Each call appends a row with the line number, the service code and its value.
        const int32_t row = NextRow(arrays_.arrServEsp);
        com::Array& a = GrowTo(arrays_.arrServEsp, 2, row);
        StoreRow(a, row, {{0, &N_Linha}, {1, &CodServEsp}, {2, &Valor}});
        return Variant();
    } catch (...) {
        return Variant(int16_t{-1});
    }
}

// ---------------------------------------------------------------- code lists

std::string cls_ValProdutosA::getProdutoLOV() { return GlobalXML::getXML_ProdutoLOV(); }
// Each getter returns the list-of-values document that GlobalXML builds for one list.
std::string cls_ValProdutosA::getVelocidadeLOV() { return GlobalXML::getXML_VelocidadeLOV(); }
std::string cls_ValProdutosA::getFormatoLOV() { return GlobalXML::getXML_FormatoLOV(); }
std::string cls_ValProdutosA::getDescontosLOV() { return GlobalXML::getXML_DescontosLOV(); }
std::string cls_ValProdutosA::getSEspeciaisLOV() { return GlobalXML::getXML_SEspeciaisLOV(); }
std::string cls_ValProdutosA::getEntregaSamplingLOV() { return GlobalXML::getXML_EntregaSamplingLOV(); }
std::string cls_ValProdutosA::getAmbitoDistribuicaoLOV() { return GlobalXML::getXML_AmbitoDistribuicaoLOV(); }
std::string cls_ValProdutosA::getZonaTaxacaoLOV() { return GlobalXML::getXML_ZonaTaxacaoLOV(); }

// ---------------------------------------------------------------- by name

const com::DispatchTable* cls_ValProdutosA::Table() const {
    using I = _cls_ValProdutosA;
    // Every public method is listed, Imprime_Guias included, so calling it by name also clears the
    // loaded arrays.
    static const com::DispatchTable t = com::DispatchBuilder<I>()
        .method("DoValidaProduto", &I::DoValidaProduto)
        .method("DoValidaGuia", &I::DoValidaGuia)
        .method("ImprimeGuia", &I::ImprimeGuia)
        .method("PreencheProduto", &I::PreencheProduto)
        .method("PreencheCabecalho", &I::PreencheCabecalho)
        .method("PreencheParametros", &I::PreencheParametros)
        .method("PreencheServico", &I::PreencheServico)
        .method("getProdutoLOV", &I::getProdutoLOV)
        .method("getVelocidadeLOV", &I::getVelocidadeLOV)
        .method("getFormatoLOV", &I::getFormatoLOV)
        .method("getDescontosLOV", &I::getDescontosLOV)
        .method("getSEspeciaisLOV", &I::getSEspeciaisLOV)
        .method("getEntregaSamplingLOV", &I::getEntregaSamplingLOV)
        .method("getAmbitoDistribuicaoLOV", &I::getAmbitoDistribuicaoLOV)
        .method("getZonaTaxacaoLOV", &I::getZonaTaxacaoLOV)
        .method("Imprime_Guias", &I::Imprime_Guias)
        .build();
    return &t;
}
