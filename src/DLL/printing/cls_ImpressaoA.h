// cls_ImpressaoA: the printer of the guide the guide form hands over. The
// form gives the guide to the guide service, whose print hand-off
// (validation/print_handoff.cpp) fills this object's four arrays (header,
// lines, special services, print parameters) and prints each copy with
// Imprime_Parte_Variavel in the current page layout.
//
// The files that serve it:
//   guide_copy.h    one copy, page by page (GuideCopyRun), and the format a
//                   C07 line prints and encodes (PrintedFormat)
//   frame_steps.h   its frame (CurrentFrameSteps) and the twelfth row's cells it blanks,
//                   beside cls_Impressao's
// and the files it shares with cls_Impressao: copy_run.h (the page steps of
// a copy), guide_layout.h (placing rows on pages), cod2d.h (the symbol's
// fields, and this printer's page data), page_ink.h (what both draw alike),
// shared_members.h (the box primitives and the frame drawn through them) and
// print_log.h (the printing log and the stored print settings).
#pragma once

#include <functional>

#include <vector>

#include "interfaces/_cls_ImpressaoA.h"
#include "printing/shared_members.h"
#include "printing/page_ink.h"
#include "records/record_util.h"

class cls_ImpressaoA final : public oq::printing::SharedPrintingMembers<_cls_ImpressaoA, cls_ImpressaoA> {
    friend class oq::printing::SharedPrintingMembers<_cls_ImpressaoA, cls_ImpressaoA>;

public:
    static constexpr const char* CLSID = "{3BC60318-2F95-512D-AD46-ECFAE3EC18D3}";
    cls_ImpressaoA();
    std::string_view ClassName() const override { return "cls_ImpressaoA"; }

    OQ_PROP(std::string, Str_CodBarrasServEsp)
    OQ_PROP(int32_t, Total_Se_CodBarras)

    com::Variant get_arrCabecalho() override { return arrCabecalho_; }
    void put_arrCabecalho(com::Variant v) override { arrCabecalho_ = v.deref(); }
    void putref_arrCabecalho(com::Variant v) override { arrCabecalho_ = v.deref(); }
    com::Variant get_arrGuia() override { return arrGuia_; }
    void put_arrGuia(com::Variant v) override { arrGuia_ = v.deref(); }
    void putref_arrGuia(com::Variant v) override { arrGuia_ = v.deref(); }
    com::Variant get_arrServEsp() override { return arrServEsp_; }
    void put_arrServEsp(com::Variant v) override { arrServEsp_ = v.deref(); }
    void putref_arrServEsp(com::Variant v) override { arrServEsp_ = v.deref(); }
    com::Variant get_arrParametros() override { return arrParametros_; }
    void put_arrParametros(com::Variant v) override { arrParametros_ = v.deref(); }
    void putref_arrParametros(com::Variant v) override { arrParametros_ = v.deref(); }

    std::string PrintaSEParteDetail(PrinterRef& impressora, std::string ServEsp, std::string Valor, int32_t var_cont,
                                    com::Variant& Array_valor, com::Variant& tamanho, com::Variant& tamanho2,
                                    com::Variant& Array_valorEsp) override;
    std::string PrintaParteDetail(PrinterRef& impressora, std::string CampoA, std::string CampoB, std::string CampoC,
                                  std::string CampoD, std::string CampoE, std::string CampoF, std::string CampoG,
                                  std::string CampoH, std::string CampoKMTrivaxo, std::string CampoK,
                                  std::string CampoL, std::string CampoM, std::string CampoN, std::string CampoO,
                                  std::string CampoP, int32_t var_cont) override;
    void PrintaParteFixaGuiaExp(PrinterRef& impressora, PictureRef& ImgA, PictureRef& ImgB, PictureRef& ImgC,
                                PictureRef& ImgD, PictureRef& ImgE, PictureRef& ImgF, PictureRef& ImgG,
                                PictureRef& ImgH, PictureRef& ImgI, PictureRef& ImgJ, PictureRef& ImgK,
                                PictureRef& ImgL, PictureRef& ImgM, PictureRef& ImgN, PictureRef& ImgO,
                                PictureRef& ImgP, PictureRef& CirculoDashDash, PictureRef& img_euro,
                                PictureRef& img_cobrado, com::Variant& img_ec_aceitante, PictureRef& img_ponto,
                                PictureRef& img_virgula, PictureRef& img_procComp, int32_t& DplOriginal,
                                std::string& dtRequisicao) override;
    int32_t Calcula_TotalidadePaginas(int32_t& varNReq) override;
    void Imprime_Parte_Variavel(std::string& varCodCliente, int32_t& varNReq, int16_t& N_Via,
                                PrinterRef& impressora2, PictureRef& PicLogoOrvane, PictureRef& PicLogoA,
                                PictureRef& PicLogoB, PictureRef& PicLogoC, PictureRef& PicLogoD,
                                PictureRef& PicLogoE, PictureRef& PicLogoF, PictureRef& PicLogoG,
                                PictureRef& PicLogoH, PictureRef& PicLogoI, PictureRef& PicLogoJ,
                                PictureRef& PicLogoK, PictureRef& PicLogoL, PictureRef& PicLogoM,
                                PictureRef& PicLogoN, PictureRef& PicLogoO, PictureRef& PicLogoP,
                                PictureRef& Circulo, PictureRef& pic_eur, double TopY, double LeftX,
                                PictureRef& pict_cobrado, PictureRef& pict_ec_aceitante, PictureRef& pict_ponto,
                                PictureRef& pict_virgula, PictureRef& pict_procComp, int32_t& DuplOrig,
                                std::string& dtRequisicao, std::string& NGUIA) override;
    std::string Apaga_RegsUltima_linha(PrinterRef& impressora) override;
    com::Variant PrintCreatedPDF(PrinterRef& impressora, std::string& DataToEncode) override;
    com::Variant getImpressaoSetting(std::string& Key, com::Variant& vDefaultValue) override;
    int32_t Imprime_NumPaginas(std::string& NDoc, PrinterRef& impressora2, int32_t& pag, int32_t& TotPaginas,
                               std::string& NCompromisso) override;
    int32_t ImprimeHeaderFooter(PrinterRef& impressora2, std::string CAMPO_CodTerceiro, std::string CAMPO_Ncliente,
                                std::string CAMPO_Ncontr, std::string CAMPO_PortePago,
                                std::string CAMPO_ClienteExp, std::string CAMPO_NFiscal, std::string CAMPO_Morada,
                                std::string CAMPO_CPostal, std::string CAMPO_Obs, std::string CAMPO_Jpp,
                                std::string CAMPO_PPagDif) override;
    int16_t CountSEspeciaisComValor(com::Variant myArray) override;
    void ReimprimirObservacoes(PrinterRef& impressora2, std::string sObservacoes) override;
    com::Variant MyReplaceSpace(com::Variant sString, int16_t iChars) override;
    void WriteLog(std::string& sLogEntry) override;
    std::string Cod2DPaginaCompleta() override;

    // The page offsets of the copy being printed, in millimetres.
    double TopY() const { return topY_; }
    double LeftX() const { return leftX_; }

    // The data of every page's symbol of one copy of the guide in these
    // arrays, as Imprime_Parte_Variavel prints them; raises what printing
    // would meet (a value too long for its field, more than 99 pages, ...).
    static std::vector<std::string> PageData(const com::Variant& arrCabecalho, const com::Variant& arrGuia,
                                             const com::Variant& arrServEsp);
    // The symbol settings of the print parameters array (the parameter
    // record's defaults when it holds no row); raises 13 for a number
    // field that is not a number.
    static oq::printing::SymbolSettings SymbolSettingsOf(const com::Variant& arrParametros);

    // The first failure met while the last copy printed (any member's
    // trapped error, or the error that ended the job), as the error's
    // description (its log entry also names the member); empty when the copy
    // printed whole. A copy that met a failure is abandoned: none of it
    // comes out.
    const std::string& JobFailure() const { return jobFailure_; }

protected:
    const com::DispatchTable* Table() const override;

private:
    // The nTamanho characters of sTexto that end nPosicao - 1 characters
    // before its end (with nTamanho 1, the nPosicao-th character from the right).
    std::string DigitoDaDireita(std::string& sTexto, int32_t& nTamanho, int32_t& nPosicao);
    // Runs `work`; an error is logged as name + "-Erro:" + its description.
    void Trap(const char* name, const std::function<void()>& work);
    // Logs a trapped error's entry; the first of a copy is its failure.
    void NoteFailure(const std::string& entry);
    // The observations block: five lines of the text re-flowed to 130 characters.
    void PrintObservacoes(print::Printer& p, const std::string& text);

    com::Variant arrCabecalho_;
    com::Variant arrGuia_;
    com::Variant arrServEsp_;
    com::Variant arrParametros_;
    double topY_ = 0;
    double leftX_ = 0;
    std::string jobFailure_;
};
