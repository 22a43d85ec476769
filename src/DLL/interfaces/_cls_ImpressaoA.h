// _cls_ImpressaoA: draws the pages of a guide on the printer. It receives
// the guide's four arrays (header, product lines, special services, print
// parameters; two-dimensional, field first, then row, both from 0) and
// prints one copy of the guide per call of Imprime_Parte_Variavel: A4
// landscape pages of twelve rows, each with the fixed frame and its
// pictures, the header and footer values, the product lines and the rows of
// their special services, the page-number block and one PDF417 symbol.
//
// Positions are millimetres from the page's top-left corner, shifted by the
// copy's page offsets (top and left margin) and handed to the printer in
// twips (x 56.7). Every drawing member traps its errors: it writes its name,
// "-Erro:" and the error's description to the printing log (WriteLog) and
// returns normally.
#pragma once

#include "interfaces/oq_interface.h"
#include "print/printer.h"

class _cls_ImpressaoA : public com::Object {
public:
    OQ_INTERFACE(_cls_ImpressaoA, "{617FE1FC-3899-5063-A5D5-83EBA20C72B0}")

    using PrinterRef = com::Ref<print::Printer>;
    using PictureRef = com::Ref<com::Object>;  // a picture, or a picture box that holds one

    // The current line's special-service entries of the symbol and their count.
    OQ_IPROP(std::string, Str_CodBarrasServEsp)
    OQ_IPROP(int32_t, Total_Se_CodBarras)

    // The guide arrays (get, let and set each).
    OQ_IPROP(com::Variant, arrCabecalho)
    virtual void putref_arrCabecalho(com::Variant v) = 0;
    OQ_IPROP(com::Variant, arrGuia)
    virtual void putref_arrGuia(com::Variant v) = 0;
    OQ_IPROP(com::Variant, arrServEsp)
    virtual void putref_arrServEsp(com::Variant v) = 0;
    OQ_IPROP(com::Variant, arrParametros)
    virtual void putref_arrParametros(com::Variant v) = 0;

    // One row of special services at row position var_cont (mm below the
    // top offset): a single code and amount, or, when tamanho2 is 1 or
    // more, the codes of Array_valorEsp and the amounts of Array_valor
    // (1 to tamanho). The four last arguments are optional. Returns "".
    virtual std::string PrintaSEParteDetail(PrinterRef& impressora, std::string ServEsp, std::string Valor,
                                            int32_t var_cont, com::Variant& Array_valor, com::Variant& tamanho,
                                            com::Variant& tamanho2, com::Variant& Array_valorEsp) = 0;
    // The cells of one product line at row position var_cont. Returns "".
    virtual std::string PrintaParteDetail(PrinterRef& impressora, std::string CampoA, std::string CampoB,
                                          std::string CampoC, std::string CampoD, std::string CampoE,
                                          std::string CampoF, std::string CampoG, std::string CampoH,
                                          std::string CampoKMTrivaxo, std::string CampoK, std::string CampoL,
                                          std::string CampoM, std::string CampoN, std::string CampoO,
                                          std::string CampoP, int32_t var_cont) = 0;

    // Drawing primitives; measures in millimetres, positions already
    // shifted by the page offsets.
    virtual void printaCaixa(com::Variant w, com::Variant h, com::Variant e, com::Variant X, com::Variant y,
                             PrinterRef& impressora) = 0;
    virtual void printaCaixaFilled(com::Variant w, com::Variant h, com::Variant X, com::Variant y,
                                   PrinterRef& impressora) = 0;
    virtual void printacirculo(com::Variant X, com::Variant y, com::Variant R, PrinterRef& impressora) = 0;

    // The part of the page that is the same on every page.
    virtual void PrintaParteFixaGuiaExp(PrinterRef& impressora, PictureRef& ImgA, PictureRef& ImgB,
                                        PictureRef& ImgC, PictureRef& ImgD, PictureRef& ImgE, PictureRef& ImgF,
                                        PictureRef& ImgG, PictureRef& ImgH, PictureRef& ImgI, PictureRef& ImgJ,
                                        PictureRef& ImgK, PictureRef& ImgL, PictureRef& ImgM, PictureRef& ImgN,
                                        PictureRef& ImgO, PictureRef& ImgP, PictureRef& CirculoDashDash,
                                        PictureRef& img_euro, PictureRef& img_cobrado, com::Variant& img_ec_aceitante,
                                        PictureRef& img_ponto, PictureRef& img_virgula, PictureRef& img_procComp,
                                        int32_t& DplOriginal, std::string& dtRequisicao) = 0;

    // The number of pages the loaded guide prints on (varNReq is not used).
    virtual int32_t Calcula_TotalidadePaginas(int32_t& varNReq) = 0;

    // Prints one copy of the loaded guide as one print job.
    virtual void Imprime_Parte_Variavel(std::string& varCodCliente, int32_t& varNReq, int16_t& N_Via,
                                        PrinterRef& impressora2, PictureRef& PicLogoOrvane, PictureRef& PicLogoA,
                                        PictureRef& PicLogoB, PictureRef& PicLogoC, PictureRef& PicLogoD,
                                        PictureRef& PicLogoE, PictureRef& PicLogoF, PictureRef& PicLogoG,
                                        PictureRef& PicLogoH, PictureRef& PicLogoI, PictureRef& PicLogoJ,
                                        PictureRef& PicLogoK, PictureRef& PicLogoL, PictureRef& PicLogoM,
                                        PictureRef& PicLogoN, PictureRef& PicLogoO, PictureRef& PicLogoP,
                                        PictureRef& Circulo, PictureRef& pic_eur, double TopY, double LeftX,
                                        PictureRef& pict_cobrado, PictureRef& pict_ec_aceitante,
                                        PictureRef& pict_ponto, PictureRef& pict_virgula, PictureRef& pict_procComp,
                                        int32_t& DuplOrig, std::string& dtRequisicao, std::string& NGUIA) = 0;

    // Blanks printed into the cells of the twelfth row. Returns "".
    virtual std::string Apaga_RegsUltima_linha(PrinterRef& impressora) = 0;
    // The page's PDF417 symbol at the top right of the current page.
    virtual com::Variant PrintCreatedPDF(PrinterRef& impressora, std::string& DataToEncode) = 0;
    // A stored per-user print setting, or the default as text.
    virtual com::Variant getImpressaoSetting(std::string& Key, com::Variant& vDefaultValue) = 0;
    // Document number, page total, page number and commitment number; on
    // the last page also the label and cells of the quantity total. Returns 0.
    virtual int32_t Imprime_NumPaginas(std::string& NDoc, PrinterRef& impressora2, int32_t& pag,
                                       int32_t& TotPaginas, std::string& NCompromisso) = 0;
    // The guide header's values in the frame's fields. Returns 0.
    virtual int32_t ImprimeHeaderFooter(PrinterRef& impressora2, std::string CAMPO_CodTerceiro,
                                        std::string CAMPO_Ncliente, std::string CAMPO_Ncontr,
                                        std::string CAMPO_PortePago, std::string CAMPO_ClienteExp,
                                        std::string CAMPO_NFiscal, std::string CAMPO_Morada,
                                        std::string CAMPO_CPostal, std::string CAMPO_Obs, std::string CAMPO_Jpp,
                                        std::string CAMPO_PPagDif) = 0;
    // Rows (field 2, the amount) of special services with an amount above 0.
    virtual int16_t CountSEspeciaisComValor(com::Variant myArray) = 0;
    // The observations block again, with the campaign notes.
    virtual void ReimprimirObservacoes(PrinterRef& impressora2, std::string sObservacoes) = 0;
    // The text re-flowed into fixed lines of iChars characters.
    virtual com::Variant MyReplaceSpace(com::Variant sString, int16_t iChars) = 0;
    // One time-stamped line in the printing log; tells the user first.
    virtual void WriteLog(std::string& sLogEntry) = 0;
    // The data string of a full page of a guide (twelve lines with two
    // special services each, the typed fields in digits): what every symbol
    // shape the print settings store must be able to encode.
    virtual std::string Cod2DPaginaCompleta() = 0;
};
