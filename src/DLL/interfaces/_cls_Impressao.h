// _cls_Impressao: reads a saved guide back for printing. The guide form
// reads the print parameters, the guide's header, its product lines and the
// special services of each line through the Param_* queries and hands the
// values to the guide service. Every object opens its own connection when
// it is created and closes it when it goes.
//
// A query hands back its member recordset itself (not a copy) when it found
// rows; closing it through the caller's reference closes the member, which
// the next query opens again. A query that finds no row hands nothing back
// and leaves its recordset closed.
//
// The class also prints a saved guide itself, reading it straight from the
// database (Imprime_Parte_Variavel), in the older page layout: sixteen
// groups of character cells a row, one character per cell, and a symbol
// of the older data layout. Its positions are millimetres from the page's
// top-left corner shifted by the page offsets of mdl_Data (gLeftX, gTopY),
// which its driver sets. Every drawing member traps its errors and writes
// its name, "-Erro:" and the description to the printing log; the driver
// and the page count let theirs reach the caller.
#pragma once

#include "interfaces/oq_interface.h"
#include "print/printer.h"

class _cls_Impressao : public com::Object {
public:
    OQ_INTERFACE(_cls_Impressao, "{25540CBE-FE7B-5BA6-8F0F-4CAD069E2CD8}")

    using PrinterRef = com::Ref<print::Printer>;
    using PictureRef = com::Ref<com::Object>;  // a picture, or a picture box that holds one

    OQ_IPROP(std::string, Str_CodBarrasServEsp)
    OQ_IPROP(int32_t, Total_Se_CodBarras)
    OQ_IPROP_REF(com::Ref<ado::Connection>, myConn)
    OQ_IPROP_REF(com::Ref<ado::Recordset>, rscab_ssql)
    OQ_IPROP_REF(com::Ref<ado::Recordset>, rs_param)
    OQ_IPROP_REF(com::Ref<ado::Recordset>, rsSe_ssql)

    // The print parameters (Tbl_Parametro), columns 0 to 11 in the order of
    // the parameter record. Errors reach the caller. Returns Empty.
    virtual com::Variant Param_Parametros(com::Ref<ado::Recordset>& rs_Parametros) = 0;
    // The guide's header with its customer's name, address and tax number
    // and the request date in julian form (D_Req_Jul). Returns Empty.
    virtual com::Variant Param_Cabecalho(int32_t varNReq, com::Ref<ado::Recordset>& rs_p) = 0;
    // The guide's product lines: resulset 1 the saved lines
    // (Query_ParteVariavel), any other value the scratch table of the guide
    // check. Returns Empty.
    virtual com::Variant Param_Produto(int32_t varNReq, com::Ref<ado::Recordset>& rs_p, int16_t resulset) = 0;
    // The special services of one line, ordered by amount and code: their
    // codes joined by commas in str_rs; with Imprime above 0 also the
    // recordset, in rs_ServEsp. rs_ServEsp and Imprime are optional.
    virtual com::Variant Param_ServicosEspeciais(int32_t varNReq, int32_t Linha, std::string& str_rs,
                                                 com::Variant& rs_ServEsp, com::Variant& Imprime) = 0;

    // One row of special services at row position var_cont (mm): codes
    // leftwards from 172 mm, amounts leftwards from 205 mm, one character a
    // cell; with tamanho2 (tamanho) above 0 the codes (amounts) of slots 1
    // to it of Array_valorEsp (Array_valor), else ServEsp (Valor). A
    // one-character ServEsp or Valor gets a "0" in front. The four last
    // arguments are optional. Returns "".
    virtual std::string PrintaSEParteDetail(PrinterRef& impressora, std::string& ServEsp, std::string& Valor,
                                            int32_t& var_cont, com::Variant& Array_valor, com::Variant& tamanho,
                                            com::Variant& tamanho2, com::Variant& Array_valorEsp) = 0;
    // The cells of one product line at row position var_cont (mm); the
    // Campo arguments are columns 0 to 12 of Query_ParteVariavel
    // (CampoKMTrivaxo is not printed). Returns "".
    virtual std::string PrintaParteDetail(PrinterRef& impressora, std::string& CampoA, std::string& CampoB,
                                          std::string& CampoC, std::string& CampoD, std::string& CampoE,
                                          std::string& CampoF, std::string& CampoG, std::string& CampoH,
                                          std::string& CampoKMTrivaxo, std::string& CampoK, std::string& CampoL,
                                          std::string& CampoM, std::string& CampoN, int32_t& var_cont) = 0;

    // Drawing primitives; measures in millimetres, positions already
    // shifted by the page offsets.
    virtual void printaCaixa(com::Variant w, com::Variant h, com::Variant e, com::Variant X, com::Variant y,
                             PrinterRef& impressora) = 0;
    virtual void printaCaixaFilled(com::Variant w, com::Variant h, com::Variant X, com::Variant y,
                                   PrinterRef& impressora) = 0;
    virtual void printacirculo(com::Variant X, com::Variant y, com::Variant R, PrinterRef& impressora) = 0;

    // The part of the page that is the same on every page (older layout).
    virtual void PrintaParteFixaGuiaExp(PrinterRef& impressora, PictureRef& ImgA, PictureRef& ImgB,
                                        PictureRef& ImgC, PictureRef& ImgD, PictureRef& ImgE, PictureRef& ImgF,
                                        PictureRef& ImgG, PictureRef& ImgH, PictureRef& ImgI, PictureRef& ImgJ,
                                        PictureRef& ImgK, PictureRef& ImgL, PictureRef& ImgM, PictureRef& ImgN,
                                        PictureRef& CirculoDashDash, PictureRef& img_euro, PictureRef& img_cobrado,
                                        com::Variant& img_ec_aceitante, PictureRef& img_ponto,
                                        PictureRef& img_virgula, PictureRef& img_procComp, int32_t& DplOriginal,
                                        std::string& dtRequisicao) = 0;

    // The number of pages the saved guide varNReq prints on (0 without lines).
    virtual int32_t Calcula_TotalidadePaginas(int32_t& varNReq) = 0;

    // Prints one copy of the saved guide varNReq as one print job, read
    // from the database. Nothing is printed when a page's symbol cannot be
    // made; any failure ends the job, is logged and reaches the caller.
    virtual void Imprime_Parte_Variavel(std::string& varCodCliente, int32_t& varNReq, int16_t& N_Via,
                                        PrinterRef& impressora2, PictureRef& PicLogoOrvane, PictureRef& PicLogoA,
                                        PictureRef& PicLogoB, PictureRef& PicLogoC, PictureRef& PicLogoD,
                                        PictureRef& PicLogoE, PictureRef& PicLogoF, PictureRef& PicLogoG,
                                        PictureRef& PicLogoH, PictureRef& PicLogoI, PictureRef& PicLogoJ,
                                        PictureRef& PicLogoK, PictureRef& PicLogoL, PictureRef& PicLogoM,
                                        PictureRef& PicLogoN, PictureRef& Circulo, PictureRef& pic_eur, double TopY,
                                        double LeftX, PictureRef& pict_cobrado, PictureRef& pict_ec_aceitante,
                                        PictureRef& pict_ponto, PictureRef& pict_virgula,
                                        PictureRef& pict_procComp, int32_t& DuplOrig, std::string& dtRequisicao,
                                        std::string& NGUIA) = 0;

    // Blanks printed into the cells of the twelfth row. Returns "".
    virtual std::string Apaga_RegsUltima_linha(PrinterRef& impressora) = 0;
    // The page's PDF417 symbol at the top right of the current page, with
    // the stored print parameters (Tbl_Parametro).
    virtual com::Variant PrintCreatedPDF(PrinterRef& impressora, std::string& DataToEncode) = 0;
    // A stored per-user print setting, or the default as text. Errors
    // reach the caller.
    virtual com::Variant getImpressaoSetting(std::string& Key, com::Variant& vDefaultValue) = 0;
    // Document number, page number and page total; on the last page also
    // the label and cells of the quantity total. Returns 0.
    virtual int32_t Imprime_NumPaginas(std::string& NDoc, PrinterRef& impressora2, int32_t& pag,
                                       int32_t& TotPaginas) = 0;
    // The guide header's values in the frame's fields. Returns 0.
    virtual int32_t ImprimeHeaderFooter(PrinterRef& impressora2, std::string& CAMPO_CodTerceiro,
                                        std::string& CAMPO_Ncliente, std::string& CAMPO_Ncontr,
                                        std::string& CAMPO_PortePago, std::string& CAMPO_ClienteExp,
                                        std::string& CAMPO_NFiscal, std::string& CAMPO_Morada,
                                        std::string& CAMPO_CPostal, std::string& CAMPO_Obs, std::string& CAMPO_Jpp,
                                        std::string& CAMPO_PPagDif) = 0;
    // One time-stamped line in the printing log, without telling the user.
    virtual void WriteLog(std::string& sLogEntry) = 0;
};
