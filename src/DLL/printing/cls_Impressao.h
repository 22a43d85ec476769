// cls_Impressao: the printer that reads a saved guide from the database.
// Its Param_* queries read a saved guide back for the guide form; its own
// driver (Imprime_Parte_Variavel) prints a saved guide straight from the
// database in the older page layout.
//
// The files that serve it:
//   saved_guide.h   the guide read, laid out, and its symbol data in the older layout
//   saved_copy.h    one copy: the checks and symbols made before the first
//                   page, then the pages line by line (SavedCopyRun)
//   frame_steps.h   its frame (OlderFrameSteps) and the twelfth row's cells it blanks,
//                   beside cls_ImpressaoA's
//   mdl_Data.h      its page offsets
// and the files it shares with cls_ImpressaoA: copy_run.h (the page steps
// of a copy), guide_layout.h (placing rows on pages), cod2d.h (the symbol's
// fixed-width fields), page_ink.h (what both draw alike), shared_members.h
// (the box primitives and the frame drawn through them) and print_log.h (the
// printing log and the stored print settings).
#pragma once

#include <functional>

#include "interfaces/_cls_Impressao.h"
#include "printing/shared_members.h"
#include "records/record_util.h"

namespace oq::printing {
class SavedCopyRun;
}

class cls_Impressao final : public oq::printing::SharedPrintingMembers<_cls_Impressao, cls_Impressao> {
    friend class oq::printing::SharedPrintingMembers<_cls_Impressao, cls_Impressao>;
    friend class oq::printing::SavedCopyRun;  // its pages' symbols are trapped as PrintCreatedPDF's

public:
    static constexpr const char* CLSID = "{AC8AAC9A-39B1-520F-8D18-032575174508}";
    cls_Impressao();
    ~cls_Impressao() override;
    std::string_view ClassName() const override { return "cls_Impressao"; }

    OQ_PROP(std::string, Str_CodBarrasServEsp)
    OQ_PROP(int32_t, Total_Se_CodBarras)
    OQ_PROP_REF(com::Ref<ado::Connection>, myConn)
    OQ_PROP_REF(com::Ref<ado::Recordset>, rscab_ssql)
    OQ_PROP_REF(com::Ref<ado::Recordset>, rs_param)
    OQ_PROP_REF(com::Ref<ado::Recordset>, rsSe_ssql)

    com::Variant Param_Parametros(com::Ref<ado::Recordset>& rs_Parametros) override;
    com::Variant Param_Cabecalho(int32_t varNReq, com::Ref<ado::Recordset>& rs_p) override;
    com::Variant Param_Produto(int32_t varNReq, com::Ref<ado::Recordset>& rs_p, int16_t resulset) override;
    com::Variant Param_ServicosEspeciais(int32_t varNReq, int32_t Linha, std::string& str_rs,
                                         com::Variant& rs_ServEsp, com::Variant& Imprime) override;
    std::string PrintaSEParteDetail(PrinterRef& impressora, std::string& ServEsp, std::string& Valor,
                                    int32_t& var_cont, com::Variant& Array_valor, com::Variant& tamanho,
                                    com::Variant& tamanho2, com::Variant& Array_valorEsp) override;
    std::string PrintaParteDetail(PrinterRef& impressora, std::string& CampoA, std::string& CampoB,
                                  std::string& CampoC, std::string& CampoD, std::string& CampoE, std::string& CampoF,
                                  std::string& CampoG, std::string& CampoH, std::string& CampoKMTrivaxo,
                                  std::string& CampoK, std::string& CampoL, std::string& CampoM, std::string& CampoN,
                                  int32_t& var_cont) override;
    void PrintaParteFixaGuiaExp(PrinterRef& impressora, PictureRef& ImgA, PictureRef& ImgB, PictureRef& ImgC,
                                PictureRef& ImgD, PictureRef& ImgE, PictureRef& ImgF, PictureRef& ImgG,
                                PictureRef& ImgH, PictureRef& ImgI, PictureRef& ImgJ, PictureRef& ImgK,
                                PictureRef& ImgL, PictureRef& ImgM, PictureRef& ImgN, PictureRef& CirculoDashDash,
                                PictureRef& img_euro, PictureRef& img_cobrado, com::Variant& img_ec_aceitante,
                                PictureRef& img_ponto, PictureRef& img_virgula, PictureRef& img_procComp,
                                int32_t& DplOriginal, std::string& dtRequisicao) override;
    int32_t Calcula_TotalidadePaginas(int32_t& varNReq) override;
    void Imprime_Parte_Variavel(std::string& varCodCliente, int32_t& varNReq, int16_t& N_Via,
                                PrinterRef& impressora2, PictureRef& PicLogoOrvane, PictureRef& PicLogoA,
                                PictureRef& PicLogoB, PictureRef& PicLogoC, PictureRef& PicLogoD,
                                PictureRef& PicLogoE, PictureRef& PicLogoF, PictureRef& PicLogoG,
                                PictureRef& PicLogoH, PictureRef& PicLogoI, PictureRef& PicLogoJ,
                                PictureRef& PicLogoK, PictureRef& PicLogoL, PictureRef& PicLogoM,
                                PictureRef& PicLogoN, PictureRef& Circulo, PictureRef& pic_eur, double TopY,
                                double LeftX, PictureRef& pict_cobrado, PictureRef& pict_ec_aceitante,
                                PictureRef& pict_ponto, PictureRef& pict_virgula, PictureRef& pict_procComp,
                                int32_t& DuplOrig, std::string& dtRequisicao, std::string& NGUIA) override;
    std::string Apaga_RegsUltima_linha(PrinterRef& impressora) override;
    com::Variant PrintCreatedPDF(PrinterRef& impressora, std::string& DataToEncode) override;
    com::Variant getImpressaoSetting(std::string& Key, com::Variant& vDefaultValue) override;
    int32_t Imprime_NumPaginas(std::string& NDoc, PrinterRef& impressora2, int32_t& pag,
                               int32_t& TotPaginas) override;
    int32_t ImprimeHeaderFooter(PrinterRef& impressora2, std::string& CAMPO_CodTerceiro, std::string& CAMPO_Ncliente,
                                std::string& CAMPO_Ncontr, std::string& CAMPO_PortePago,
                                std::string& CAMPO_ClienteExp, std::string& CAMPO_NFiscal,
                                std::string& CAMPO_Morada, std::string& CAMPO_CPostal, std::string& CAMPO_Obs,
                                std::string& CAMPO_Jpp, std::string& CAMPO_PPagDif) override;
    void WriteLog(std::string& sLogEntry) override;

    // The symbol data of every page of the saved guide nReq, as the driver
    // prints them; raises what would stop the print (no lines, no header
    // row, a value that does not fit its field, more than 99 pages).
    std::vector<std::string> PageData(int32_t nReq);

protected:
    const com::DispatchTable* Table() const override;

private:
    // The nTamanho characters of sTexto that end nPosicao - 1 characters
    // before its end (with nTamanho 1, the nPosicao-th character from the right).
    std::string DigitoDaDireita(std::string& sTexto, int32_t& nTamanho, int32_t& nPosicao);
    // Runs `work`; an error is logged as name + "-Erro:" + its description.
    void Trap(const char* name, const std::function<void()>& work);
    // Opens `rs` (made when it holds none) with `sql` on the object's
    // connection; hands it to `out` when it has rows, else closes it.
    // Returns the number of rows.
    int32_t OpenMember(com::Ref<ado::Recordset>& rs, const std::string& sql, std::vector<com::Variant> params,
                       com::Ref<ado::Recordset>* out);
};
