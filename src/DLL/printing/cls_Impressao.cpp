/*
 * Prints a guide saved in the database onto a caller's printer in the older layout, the one with
 * fourteen column strips (A to N), and answers the guide form's queries for its parameters,
 * header, product lines and special services. The connection is opened in the constructor and
 * closed in the destructor; every query and saved-guide read goes through it. The printing methods
 * other than the driver run their work through Trap, which logs an error under the method's name.
 * Imprime_Parte_Variavel sets the shared page offsets in mdl_Data, prepares the whole copy before
 * any ink, then drives SavedCopyRun line by line with the frame, header and logo handed to it as
 * callbacks.
 */
#include "printing/cls_Impressao.h"

#include <array>

#include "printing/frame_steps.h"
#include "printing/mdl_Data.h"
#include "printing/page_ink.h"
#include "printing/print_log.h"
#include "printing/saved_copy.h"
#include "records/mdl_Biz.h"
#include "vb/convert.h"
#include "vb/strings.h"
#include "printing/print_values.h"
#include "records/record_util.h"

namespace {

using com::Variant;

// No WHERE clause, so every row of Tbl_Parametro comes back; the caller reads the twelve columns
// by name from the recordset it is handed.
const char* const kSqlParametros =
    "SELECT Cod2DFonteSize, Cod2DRatio, Cod2DNColunas, Cod2DNLinhas, Cod2DErroLevel, Cod2DPDFMode, "
    "Cod2DTruncated, Cod2DApplyTilde, GuiaNVias, GuiaMargensTopo, GuiaMargensEsquerda, CodTerceiro "
    "FROM Tbl_Parametro";

// The guide's header. The contract takes no column: the guide is read only
// while its contract exists for its customer. D_Req_Jul is the last digit
// of the request's year and its day of the year in three digits.
const char* const kSqlCabecalho =
    "SELECT Tbl_Cab.N_Req, Tbl_Cab.CodigoTerceiro, Tbl_Cab.Cod_Cliente, Tbl_Cab.Cod_Contrato, "
    "Tbl_Cab.N_Credencial, Tbl_Cliente.Nome, Tbl_Cliente.NContribuinte, Tbl_Cliente.Morada, "
    "Tbl_Cliente.Cod_Postal, Tbl_Cliente.Desig_Postal, Tbl_Cab.Observacoes, Tbl_Cab.Credenciado, "
    "Tbl_Cab.Pagamento, Tbl_Cab.N_Credencial, Tbl_Cab.NCompromisso, Tbl_Cab.Id_Req_Anual, Tbl_Cab.N_Req2, "
    "substr(strftime('%Y', Tbl_Cab.D_Req), 4, 1) || strftime('%j', Tbl_Cab.D_Req) AS D_Req_Jul "
    "FROM Tbl_Cab INNER JOIN Tbl_Cliente ON Tbl_Cab.ID_Cliente = Tbl_Cliente.ID_Cliente "
    "INNER JOIN Tbl_Contrato ON Tbl_Contrato.Id_Cliente = Tbl_Cab.Id_Cliente "
    "AND Tbl_Contrato.Cod_Contrato = Tbl_Cab.Cod_Contrato "
    "WHERE Tbl_Cab.N_Req = ?";

// Every column of the guide's product lines; Param_Produto uses it when resulset is 1.
const char* const kSqlProdutoGuia = "SELECT * FROM Query_ParteVariavel WHERE N_Req = ?";

// The ten named columns of the check table; Param_Produto uses it for any resulset other than 1.
const char* const kSqlProdutoVerificacao =
    "SELECT N_Req, A_Zona_Taxacao, B_Produto, E_Velocidade, D_Quantidade, N_Linha, O_Divisao_Remetente, "
    "Q_Conteudo, P_RefCliente, G_PreTratamento FROM Tbl_Temp_Val_Guia WHERE N_Req = ?";

// The order by Valor and then by code is the order in which Param_ServicosEspeciais joins the
// codes into its comma list.
const char* const kSqlServicos =
    "SELECT CodigoServicoEspecial, Valor, N_Linha FROM Tbl_Linha_ServicoEspecial "
    "WHERE N_Req = ? AND N_Linha = ? ORDER BY Valor, CodigoServicoEspecial";

using print::Printer;
using namespace oq::printing;

// The observations in five consecutive slices of 70, 70, 70, 50 and 50 characters.
std::vector<std::string> ObservationSlices(const std::string& text) {
    std::vector<std::string> lines;
    // vb::Mid counts from 1, so the five slices start at characters 1, 71, 141, 211 and 261 and
    // cover 310 characters; anything past the 310th is never printed, and a short text leaves its
    // last slices empty.
    int64_t start = 1;
    for (int64_t n : {70, 70, 70, 50, 50}) {
        lines.push_back(vb::Mid(text, start, n));
        start += n;
    }
    return lines;
}

// A static cursor is asked for because it gives a real RecordCount, which OpenMember and
// Param_ServicosEspeciais depend on; it is read-only since nothing here writes back.
void OpenStatic(const com::Ref<ado::Recordset>& rs, const std::string& sql, const com::Ref<ado::Connection>& conn,
                std::vector<Variant> params) {
    rs->put_CursorType(ado::adOpenStatic);
    rs->put_LockType(ado::adLockReadOnly);
    rs->Open(sql, conn, std::move(params));
}

}  // namespace

// ---------------------------------------------------------------- cls_Impressao

cls_Impressao::cls_Impressao() {
    // Starts at zero; Calcula_TotalidadePaginas sets it back to zero as well.
    Total_Se_CodBarras = 0;
    // myConn is the connection every query and every saved-guide read of this object uses, so it
    // has to stay open for the object's whole life.
    mdl_Biz::OpenConnection(myConn);
}

// Closes what the constructor opened.
cls_Impressao::~cls_Impressao() { mdl_Biz::CloseConnection(myConn); }

void cls_Impressao::Trap(const char* name, const std::function<void()>& work) {
    // The entry is copied into a local string because WriteLog takes a non-const reference.
    oq::printing::TrapToLog(name, work, [this](const std::string& entry) {
        std::string text = entry;
        WriteLog(text);
    });
}

int32_t cls_Impressao::OpenMember(com::Ref<ado::Recordset>& rs, const std::string& sql, std::vector<Variant> params,
                                  com::Ref<ado::Recordset>* out) {
    // The member recordset is made on first use and reused by every later query that is given the
    // same member.
    if (!rs) rs = ado::Recordset::New();
    OpenStatic(rs, sql, myConn, std::move(params));
    // The count is only meaningful because OpenStatic asked for a static cursor.
    const int32_t n = rs->RecordCount();
    if (n > 0) {
        // With no rows `out` is left untouched, so the caller's reference keeps whatever it held
        // before. What is handed out is the member recordset itself, not a separate one.
        if (out) *out = rs;
    } else {
        // Nothing to hand out: the recordset is closed again, so the next
        // query of the object can open it.
        rs->Close();
    }
    return n;
}

Variant cls_Impressao::Param_Parametros(com::Ref<ado::Recordset>& rs_Parametros) {
    // Not run through Trap: an error in this query reaches the caller unlogged. The return value
    // is always an empty Variant; the result travels in rs_Parametros.
    OpenMember(rs_param, kSqlParametros, {}, &rs_Parametros);
    return {};
}

Variant cls_Impressao::Param_Cabecalho(int32_t varNReq, com::Ref<ado::Recordset>& rs_p) {
    // rscab_ssql serves the header query and both product queries, so the recordset handed out in
    // rs_p is the same object that a later Param_Produto reopens.
    Trap("Param_Cabecalho", [&] { OpenMember(rscab_ssql, kSqlCabecalho, {varNReq}, &rs_p); });
    return {};
}

Variant cls_Impressao::Param_Produto(int32_t varNReq, com::Ref<ado::Recordset>& rs_p, int16_t resulset) {
    Trap("Param_Produto", [&] {
        // resulset 1 selects the guide's product lines; any other value selects the check table's
        // rows.
        OpenMember(rscab_ssql, resulset == 1 ? kSqlProdutoGuia : kSqlProdutoVerificacao, {varNReq}, &rs_p);
    });
    return {};
}

Variant cls_Impressao::Param_ServicosEspeciais(int32_t varNReq, int32_t Linha, std::string& str_rs,
                                               Variant& rs_ServEsp, Variant& Imprime) {
    Trap("Param_ServicosEspeciais", [&] {
        // The services have a member recordset of their own, so reading them does not disturb the
        // recordset a header or product query handed out.
        if (!rsSe_ssql) rsSe_ssql = ado::Recordset::New();
        OpenStatic(rsSe_ssql, kSqlServicos, myConn, {varNReq, Linha});
        const int32_t n = rsSe_ssql->RecordCount();
        // Cleared first, so a line with no services yields an empty string.
        str_rs.clear();
        // Codes are joined with a comma between each pair and none after the last, unpadded:
        // services 12, 5 and 30 give "12,5,30".
        for (int32_t i = 1; i <= n; ++i) {
            str_rs += vb::CStr(rsSe_ssql->Value(0));
            if (n > 1 && i < n) str_rs += ",";
            rsSe_ssql->MoveNext();
        }
        // A missing or empty Imprime counts as 0; anything else goes through CLng, so 1 and "1"
        // both ask for the recordset, and a value CLng cannot convert raises inside the trap.
        const Variant& imprime = Imprime.deref();
        const int32_t mode = (imprime.isMissing() || imprime.isEmpty()) ? 0 : vb::CLng(imprime);
        if (mode > 0) {
            // The loop left the cursor past the last row, so it is rewound before the recordset is
            // handed out; with no rows there is nothing to rewind.
            if (n > 0) rsSe_ssql->MoveFirst();
            // Handed out even when the line has no services, as an open but empty recordset.
            rs_ServEsp.assign(Variant(rsSe_ssql));
        } else {
            // With mode 0 or below the recordset is closed and rs_ServEsp keeps what it held.
            rsSe_ssql->Close();
        }
    });
    return {};
}

// ---------------------------------------------------------------- detail cells

std::string cls_Impressao::PrintaParteDetail(PrinterRef& impressora, std::string& CampoA, std::string& CampoB,
                                             std::string& CampoC, std::string& CampoD, std::string& CampoE,
                                             std::string& CampoF, std::string& CampoG, std::string& CampoH,
                                             std::string& /*CampoKMTrivaxo*/, std::string& CampoK,
                                             std::string& CampoL, std::string& CampoM, std::string& CampoN,
                                             int32_t& var_cont) {
    Trap("PrintaParteDetail", [&] {
        Printer& p = Use(impressora);
        p.put_FillColor(0);
        SetFont(p, "Times New Roman", 8, true);
        p.put_FillColor(0);
        // The row's height is var_cont plus the global top offset plus half a unit;
        // mdl_Data::gTopY is set by Imprime_Parte_Variavel, so a direct call uses the offsets of
        // the last driver call.
        const double y = var_cont + mdl_Data::gTopY + 0.5;
        auto cell = [&](double x, const std::string& text) { PrintAt(p, {mdl_Data::gLeftX, 0}, x, y, text); };
        // Every character of the field, the last in the rightmost cell and
        // each earlier one 4 mm further left.
        auto digits = [&](double right, const std::string& field, bool zeroBlank = false) {
            // For CampoA "123" with right edge 17: k=1 prints "3" at 17, k=2 prints "2" at 13, k=3
            // prints "1" at 9.
            for (int32_t k = 1; k <= static_cast<int32_t>(vb::Len(field)); ++k) {
                const std::string c = DigitFromRight(field, 1, k);
                cell(right - 4 * (k - 1), zeroBlank && c == "0" ? std::string() : c);
            }
        };
        // Only a field of exactly "0" prints nothing: "10" still prints its last character, "0".
        auto lastOrNothing = [](const std::string& f) { return f == "0" ? std::string() : vb::Right(f, 1); };
        digits(17, CampoA);
        digits(35, CampoB);
        digits(65.5, CampoC);
        digits(100, CampoD);
        // With zeroBlank each zero digit leaves its cell empty but still takes it: CampoM "10"
        // prints "1" at 241.5 and nothing at 245.5.
        digits(245.5, CampoM, true);
        cell(109.5, vb::Right(CampoE, 1));
        cell(119.5, vb::Right(CampoF, 1));
        // A mark of a single space leaves the cell empty.
        const std::string mark = PreTreatmentMark(CampoB, CampoA, Variant(CampoG));
        cell(130, mark == " " ? std::string() : mark);
        cell(140, vb::Right(CampoH, 1));
        cell(215, lastOrNothing(CampoK));
        cell(224.4, lastOrNothing(CampoL));
        cell(256, lastOrNothing(CampoN));
    });
    return {};
}

std::string cls_Impressao::PrintaSEParteDetail(PrinterRef& impressora, std::string& ServEsp, std::string& Valor,
                                               int32_t& var_cont, Variant& Array_valor, Variant& tamanho,
                                               Variant& tamanho2, Variant& Array_valorEsp) {
    Trap("PrintaSEParteDetail", [&] {
        Printer& p = Use(impressora);
        p.put_FillColor(0);
        SetFont(p, "Times New Roman", 8, true);
        p.put_FillColor(0);
        // The caller's strings are padded in place through the references: "5" becomes "05" for
        // the caller too.
        if (vb::Len(ServEsp) == 1) ServEsp = "0" + ServEsp;
        if (vb::Len(Valor) == 1) Valor = "0" + Valor;
        const double y = var_cont + mdl_Data::gTopY + 0.5;
        // The characters of `text` from its last one, leftwards from the
        // cell at `right` in steps of `step`, going on from cell `next`.
        auto run = [&](double right, double step, const std::string& text, int32_t& next) {
            // `next` is shared across calls, so successive codes carry on leftwards: codes "12"
            // and "07" at step 4.3 from 172 put "2" at 172, "1" at 167.7, "7" at 163.4 and "0" at
            // 159.1.
            for (int32_t k = 1; k <= static_cast<int32_t>(vb::Len(text)); ++k, ++next)
                PrintAt(p, {mdl_Data::gLeftX, 0}, right - step * next, y, DigitFromRight(text, 1, k));
        };
        // When the count from tamanho2 is not above zero, the single code in ServEsp is printed
        // instead of the array.
        const int32_t codes = OptionalCount(tamanho2);
        int32_t next = 0;
        if (codes > 0) {
            // The array is read from index 1 up to the count, whatever its lower bound.
            const com::Array& list = Array_valorEsp.deref().array();
            for (int32_t k = 1; k <= codes; ++k) {
                std::string c = vb::CStr(list.at(k).deref());
                if (vb::Len(c) == 1) c = "0" + c;
                // Codes from the array step 4.3 apart; the single code of ServEsp further down
                // steps 4 apart.
                run(172, 4.3, c, next);
            }
        } else {
            run(172, 4, ServEsp, next);
        }
        // Amounts follow the same rule as the codes: the array when the count from tamanho is
        // above zero, else the single Valor padded above.
        const int32_t values = OptionalCount(tamanho);
        if (values > 0) {
            const com::Array& list = Array_valor.deref().array();
            for (int32_t k = 1; k <= values; ++k) {
                int32_t from = 0;  // every amount begins in the same cell
                run(205, 3.7, vb::CStr(list.at(k).deref()), from);
            }
        } else {
            int32_t from = 0;
            run(205, 3.7, Valor, from);
        }
    });
    return {};
}

std::string cls_Impressao::DigitoDaDireita(std::string& sTexto, int32_t& nTamanho, int32_t& nPosicao) {
    return DigitFromRight(sTexto, nTamanho, nPosicao);
}

// ---------------------------------------------------------------- fixed frame

void cls_Impressao::PrintaParteFixaGuiaExp(PrinterRef& impressora, PictureRef& ImgA, PictureRef& ImgB,
                                           PictureRef& ImgC, PictureRef& ImgD, PictureRef& ImgE, PictureRef& ImgF,
                                           PictureRef& ImgG, PictureRef& ImgH, PictureRef& ImgI, PictureRef& ImgJ,
                                           PictureRef& ImgK, PictureRef& ImgL, PictureRef& ImgM, PictureRef& ImgN,
                                           PictureRef& CirculoDashDash, PictureRef& img_euro,
                                           PictureRef& img_cobrado, Variant& img_ec_aceitante, PictureRef& img_ponto,
                                           PictureRef& img_virgula, PictureRef& img_procComp, int32_t& DplOriginal,
                                           std::string& dtRequisicao) {
    Trap("PrintaParteFixaGuiaExp", [&] {
        // Twenty-three picture slots in the frame's order; the two empty Variants stand in the O
        // and P strip positions, which the older layout does not have. The offsets come from
        // mdl_Data and the steps from OlderFrameSteps.
        DrawFrameSteps(impressora, PageOffsets(), FrameTexts(dtRequisicao, DplOriginal),
                       {Variant(ImgA), Variant(ImgB), Variant(ImgC), Variant(ImgD), Variant(ImgE), Variant(ImgF),
                        Variant(ImgG), Variant(ImgH), Variant(ImgI), Variant(ImgJ), Variant(ImgK), Variant(ImgL),
                        Variant(ImgM), Variant(ImgN), Variant(), Variant(), Variant(CirculoDashDash),
                        Variant(img_euro), Variant(img_cobrado), img_ec_aceitante.deref(), Variant(img_ponto),
                        Variant(img_virgula), Variant(img_procComp)},
                       OlderFrameSteps());
    });
}

// ---------------------------------------------------------------- header, page numbers, last row, symbol

int32_t cls_Impressao::ImprimeHeaderFooter(PrinterRef& impressora2, std::string& CAMPO_CodTerceiro,
                                           std::string& CAMPO_Ncliente, std::string& CAMPO_Ncontr,
                                           std::string& CAMPO_PortePago, std::string& CAMPO_ClienteExp,
                                           std::string& CAMPO_NFiscal, std::string& CAMPO_Morada,
                                           std::string& CAMPO_CPostal, std::string& CAMPO_Obs, std::string& CAMPO_Jpp,
                                           std::string& CAMPO_PPagDif) {
    Trap("ImprimeHeaderFooter", [&] {
        const Offsets o = PageOffsets();
        HeaderStyle style;
        // Differs from the default HeaderStyle that cls_ImpressaoA uses: placeholder contracts are
        // shown, the Jpp value sits at 42.9 and no credit box is drawn.
        style.hidePlaceholderContracts = false;
        style.jppX = 42.9;
        style.creditBox = false;
        style.observations = [&](Printer& p, const std::string& obs) {
            // The observations are cut straight into the 70/70/70/50/50 slices, with no handling
            // of line breaks.
            PrintObservationLines(p, o, ObservationSlices(obs));
        };
        PrintHeaderValues(Use(impressora2), o,
                          {CAMPO_CodTerceiro, CAMPO_Ncliente, CAMPO_Ncontr, CAMPO_PortePago, CAMPO_ClienteExp,
                           CAMPO_NFiscal, CAMPO_Morada, CAMPO_CPostal, CAMPO_Obs, CAMPO_Jpp, CAMPO_PPagDif},
                          style);
    });
    // Always 0; a failure shows only in the log.
    return 0;
}

int32_t cls_Impressao::Imprime_NumPaginas(std::string& NDoc, PrinterRef& impressora2, int32_t& pag,
                                          int32_t& TotPaginas) {
    Trap("Imprime_NumPaginas", [&] {
        const Offsets o = PageOffsets();
        // Row 236, with the document number, then this page, then the total; cls_ImpressaoA puts
        // the total before the page.
        PrintPageNumbers(Use(impressora2), o, 236,
                         {{160.7, NDoc},
                          {170.7, Printer::PrintText(Variant(pag))},
                          {180.5, Printer::PrintText(Variant(TotPaginas))}},
                         TotPaginas == pag, [&](double w, double h, double e, double x, double y) {
                             printaCaixa(w, h, e, x + o.left, y + o.top, impressora2);
                         });
    });
    return 0;
}

std::string cls_Impressao::Apaga_RegsUltima_linha(PrinterRef& impressora) {
    // Blanks the older layout's cells of the last row, at row 108.
    Trap("Apaga_RegsUltima_linha", [&] { PrintBlanks(Use(impressora), PageOffsets(), 108, OlderLastRowCells()); });
    return {};
}

Variant cls_Impressao::PrintCreatedPDF(PrinterRef& impressora, std::string& DataToEncode) {
    Trap("PrintCreatedPDF", [&] {
        Printer& p = Use(impressora);
        // The symbol's settings come from the stored print settings, not from the parameters
        // query; the symbol is placed relative to mdl_Data::gTopY.
        const SymbolSettings s = StoredSymbolSettings();
        PrintSymbolLines(p, EncodeSymbol(DataToEncode, s), s, mdl_Data::gTopY);
    });
    return {};
}

// ---------------------------------------------------------------- page count and the copy

int32_t cls_Impressao::Calcula_TotalidadePaginas(int32_t& varNReq) {
    // Not trapped: a guide that cannot be read or laid out raises to the caller.
    const SavedGuide g = ReadSavedGuide(myConn, varNReq, false);
    const int32_t pages = LayOutSaved(g).plan.pages;
    // Reset here as well, after the count is taken.
    Total_Se_CodBarras = 0;
    return pages;
}

// Not trapped: CheckGuide's failures reach the caller as raised errors.
std::vector<std::string> cls_Impressao::PageData(int32_t nReq) { return CheckGuide(myConn, nReq).data; }

void cls_Impressao::Imprime_Parte_Variavel(
    std::string& /*varCodCliente*/, int32_t& varNReq, int16_t& /*N_Via*/, PrinterRef& impressora2,
    PictureRef& PicLogoOrvane, PictureRef& PicLogoA, PictureRef& PicLogoB, PictureRef& PicLogoC,
    PictureRef& PicLogoD, PictureRef& PicLogoE, PictureRef& PicLogoF, PictureRef& PicLogoG, PictureRef& PicLogoH,
    PictureRef& PicLogoI, PictureRef& PicLogoJ, PictureRef& PicLogoK, PictureRef& PicLogoL, PictureRef& PicLogoM,
    PictureRef& PicLogoN, PictureRef& Circulo, PictureRef& pic_eur, double TopY, double LeftX,
    PictureRef& pict_cobrado, PictureRef& pict_ec_aceitante, PictureRef& pict_ponto, PictureRef& pict_virgula,
    PictureRef& pict_procComp, int32_t& DuplOrig, std::string& dtRequisicao, std::string& NGUIA) {
    // Set before anything else because every cell method of this class reads these globals; they
    // stay in force after this call for any later direct call.
    mdl_Data::gTopY = TopY;
    mdl_Data::gLeftX = LeftX;
    auto log = [this](const std::string& entry) {
        std::string text = entry;
        WriteLog(text);
    };
    // Before anything is printed: the guide, every page's symbol data and
    // every symbol itself. What cannot be printed whole is not printed.
    ReadyCopy ready;
    // The whole copy is checked and its symbols made before RunCopy, so a failure here prints
    // nothing at all.
    try {
        ready = PrepareCopy(myConn, varNReq);
    } catch (const com::Error& e) {
        log("Imprime_Parte_Variavel-Erro:" + e.description());
        throw;
    } catch (const std::exception& e) {
        log(std::string("Imprime_Parte_Variavel-Erro:") + e.what());
        com::Raise(com::err::InvalidCall, e.what());
    }
    RunCopy(impressora2, [&] {
        Printer& p = Use(impressora2);
        // Guide 1234 gives the job name "Guia_1234".
        p.put_JobName("Guia_" + std::to_string(varNReq));
        // The header values come from the guide that PrepareCopy checked, not from a new read.
        const std::vector<Variant>& h = ready.checked.guide.header;
        // Wrapped once, outside the callbacks, because PrintaParteFixaGuiaExp takes this picture
        // as a Variant by reference.
        Variant ecAceitante(pict_ec_aceitante);
        // The frame, header and logo callbacks; when each runs on a page is up to SavedCopyRun.
        PageParts parts{
            [&] {
                PrintaParteFixaGuiaExp(impressora2, PicLogoA, PicLogoB, PicLogoC, PicLogoD, PicLogoE, PicLogoF,
                                       PicLogoG, PicLogoH, PicLogoI, PicLogoJ, PicLogoK, PicLogoL, PicLogoM, PicLogoN,
                                       Circulo, pic_eur, pict_cobrado, ecAceitante, pict_ponto, pict_virgula,
                                       pict_procComp, DuplOrig, dtRequisicao);
            },
            [&] {
                // The eleven header values are picked by index from the header row; h.at throws
                // std::out_of_range when the row is shorter than an index asked for.
                std::array<std::string, 11> v = HeaderFields(
                    [&](int k) -> const Variant& { return h.at(static_cast<size_t>(k)); },
                    oq::TextOrEmpty);
                ImprimeHeaderFooter(impressora2, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10]);
            },
            [&] { PaintLogo(p, Variant(PicLogoOrvane), {LeftX, TopY}); },
        };
        SavedCopyRun run(*this, impressora2, ready, std::move(parts), NGUIA);
        // The first page starts with the frame; each saved line is then printed by its index, with
        // no check for failures between lines.
        run.StartPage(PageOrder::FrameFirst);
        for (size_t i = 0; i < ready.checked.guide.lines.size(); ++i) run.PrintLine(i);
        run.EndPage();
        // Ends the print job only after the last page is closed.
        p.EndDoc();
    }, log, true);
}

// ---------------------------------------------------------------- log and settings

Variant cls_Impressao::getImpressaoSetting(std::string& Key, Variant& vDefaultValue) {
    // A stored setting wins; otherwise the default is converted to text, and a missing default
    // gives an empty string. Not trapped, so a conversion error reaches the caller.
    const std::optional<std::string> stored = oq::printing::StoredSetting(oq::printing::kSettingsSection, Key);
    if (stored) return Variant(*stored);
    const Variant& d = vDefaultValue.deref();
    return Variant(d.isMissing() ? std::string() : vb::CStr(d));
}

void cls_Impressao::WriteLog(std::string& sLogEntry) {
    try {
        // Every exception from writing the log is swallowed, so logging never interrupts printing.
        oq::printing::AppendLogLine(oq::printing::LogPath(), sLogEntry);
    } catch (...) {
        // The older printer's log writer tells nobody.
    }
}

const com::DispatchTable* cls_Impressao::Table() const {
    using I = _cls_Impressao;
    // The names callers use to reach the members by name: the properties first, then the methods.
    // DigitoDaDireita and PageData are not in the table, so they are reachable only from C++.
    static const com::DispatchTable t = com::DispatchBuilder<I>()
        OQ_DISP_PROP(I, Str_CodBarrasServEsp)
        OQ_DISP_PROP(I, Total_Se_CodBarras)
        OQ_DISP_PROP_REF(I, myConn)
        OQ_DISP_PROP_REF(I, rscab_ssql)
        OQ_DISP_PROP_REF(I, rs_param)
        OQ_DISP_PROP_REF(I, rsSe_ssql)
        .method("Param_Parametros", &I::Param_Parametros)
        .method("Param_Cabecalho", &I::Param_Cabecalho)
        .method("Param_Produto", &I::Param_Produto)
        .method("Param_ServicosEspeciais", &I::Param_ServicosEspeciais)
        .method("PrintaSEParteDetail", &I::PrintaSEParteDetail)
        .method("PrintaParteDetail", &I::PrintaParteDetail)
        .method("printaCaixa", &I::printaCaixa)
        .method("printaCaixaFilled", &I::printaCaixaFilled)
        .method("printacirculo", &I::printacirculo)
        .method("PrintaParteFixaGuiaExp", &I::PrintaParteFixaGuiaExp)
        .method("Calcula_TotalidadePaginas", &I::Calcula_TotalidadePaginas)
        .method("Imprime_Parte_Variavel", &I::Imprime_Parte_Variavel)
        .method("Apaga_RegsUltima_linha", &I::Apaga_RegsUltima_linha)
        .method("PrintCreatedPDF", &I::PrintCreatedPDF)
        .method("getImpressaoSetting", &I::getImpressaoSetting)
        .method("Imprime_NumPaginas", &I::Imprime_NumPaginas)
        .method("ImprimeHeaderFooter", &I::ImprimeHeaderFooter)
        .method("WriteLog", &I::WriteLog)
        .build();
    return &t;
}
