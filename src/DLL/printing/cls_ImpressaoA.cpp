#include "printing/cls_ImpressaoA.h"

#include <cmath>
#include <mutex>

#include "com/hooks.h"
#include "pdf417/pdf417.h"
#include "printing/cod2d.h"
#include "printing/guide_layout.h"
#include "printing/library_version.h"
#include "printing/print_log.h"
#include "records/cls_ParametroA.h"
#include "vb/convert.h"
#include "vb/strings.h"

namespace {

using com::Variant;
using print::Printer;

constexpr double kTwipsPerMm = 567.0 / 10;
constexpr int32_t kGrey = 14013909;  // RGB 213, 213, 213
constexpr int16_t kObsChars = 130;
constexpr int kObsLines = 5;
// Rows of a page lie 6 mm apart from 42 mm down.
constexpr int32_t kFirstRowMm = 42;
constexpr int32_t kRowStepMm = 6;

Printer& Use(const com::Ref<Printer>& p) {
    if (!p) com::Raise(com::err::ObjectNotSet);
    return *p;
}

void SetFont(Printer& p, const char* name, float size, bool bold) {
    com::Ref<print::Font> f = p.Font();
    f->put_Name(name);
    f->put_Size(size);
    f->put_Bold(bold);
}

// Millimetres to whole twips, each measure on its own (floor).
double WholeTwips(const Variant& mm) { return std::floor(vb::CDbl(mm.deref()) * kTwipsPerMm); }

std::string Pad2(std::string s) { return vb::Len(s) == 1 ? "0" + s : s; }

// An amount in cents as units, comma, cents and the euro sign (1234: 12,34€).
std::string AmountText(const std::string& v) {
    const int64_t n = vb::Len(v);
    return vb::Left(v, n - 2) + "," + vb::Right(v, 2) + "€";
}

// An amount as a whole number; an empty amount is no amount.
int32_t AmountValue(const std::string& v) { return vb::Trim(v).empty() ? 0 : vb::CLng(Variant(v)); }

int32_t OptionalLong(const Variant& v) {
    const Variant& d = v.deref();
    return (d.isMissing() || d.isEmpty()) ? 0 : vb::CLng(d);
}

std::string Text(const Variant& v) { return vb::CStr(v.deref()); }

// The encoder's notes (columns clamped, rows raised, ...) go to the log
// without troubling the user.
void RouteEncoderNotes() {
    static std::once_flag once;
    std::call_once(once, [] {
        pdf417::SetLogSink([](const std::string& text) {
            try {
                oq::printing::AppendLogLine(oq::printing::LogPath(), "PDF417: " + text);
            } catch (...) {
                // A note that cannot be logged is dropped.
            }
        });
    });
}

// Restores a line's format field when the line is done, also after an error.
class FieldRestore {
public:
    FieldRestore(Variant& arr, int32_t field, int32_t row) : arr_(arr), field_(field), row_(row) {}
    void Replace(const Variant& v) {
        saved_ = arr_.arrayMut().at(field_, row_);
        arr_.arrayMut().at(field_, row_) = v;
        active_ = true;
    }
    ~FieldRestore() {
        if (active_) arr_.arrayMut().at(field_, row_) = saved_;
    }

private:
    Variant& arr_;
    int32_t field_;
    int32_t row_;
    Variant saved_;
    bool active_ = false;
};

}  // namespace

cls_ImpressaoA::cls_ImpressaoA() {
    Total_Se_CodBarras = 0;
    RouteEncoderNotes();
}

void cls_ImpressaoA::Trap(const char* name, const std::function<void()>& work) {
    oq::printing::TrapToLog(name, work, [this](const std::string& entry) {
        std::string text = entry;
        WriteLog(text);
    });
}

// ---------------------------------------------------------------- detail cells

std::string cls_ImpressaoA::PrintaParteDetail(PrinterRef& impressora, std::string CampoA, std::string CampoB,
                                              std::string CampoC, std::string CampoD, std::string CampoE,
                                              std::string CampoF, std::string CampoG, std::string CampoH,
                                              std::string /*CampoKMTrivaxo*/, std::string CampoK, std::string CampoL,
                                              std::string CampoM, std::string CampoN, std::string CampoO,
                                              std::string CampoP, int32_t var_cont) {
    Trap("PrintaParteDetail", [&] {
        Printer& p = Use(impressora);
        p.put_FillColor(0);
        SetFont(p, "Times New Roman", 8, true);
        p.put_FillColor(0);
        const float y = static_cast<float>((topY_ + var_cont + 0.5) * kTwipsPerMm);
        auto cell = [&](double x, const std::string& text) {
            p.put_CurrentX(static_cast<float>((leftX_ + x) * kTwipsPerMm));
            p.put_CurrentY(y);
            p.Print(text);
        };
        auto lastOrNothing = [](const std::string& s, int64_t n) { return s == "0" ? std::string() : vb::Right(s, n); };
        cell(12, CampoA);
        cell(21, CampoB);
        cell(31.5, CampoC);
        cell(55, CampoD);
        // An empty special-rate quantity is none.
        const int16_t specialQuantity = vb::Trim(CampoM).empty() ? 0 : vb::CInt(Variant(CampoM));
        if (specialQuantity != 0) cell(201.5, CampoM);
        cell(77.5, vb::Right(CampoE, 1));
        cell(90, vb::Right(CampoF, 1));
        cell(102, CampoG);
        cell(114, vb::Right(CampoH, 1));
        cell(176.5, lastOrNothing(CampoK, 1));
        cell(188.5, lastOrNothing(CampoL, 1));
        cell(224, lastOrNothing(CampoN, 1));
        cell(236.6, lastOrNothing(CampoO, 1));
        cell(248.2, lastOrNothing(CampoP, 9));
    });
    return {};
}

std::string cls_ImpressaoA::PrintaSEParteDetail(PrinterRef& impressora, std::string ServEsp, std::string Valor,
                                                int32_t var_cont, Variant& Array_valor, Variant& tamanho,
                                                Variant& tamanho2, Variant& Array_valorEsp) {
    Trap("PrintaSEParteDetail", [&] {
        Printer& p = Use(impressora);
        p.put_FillColor(0);
        SetFont(p, "Times New Roman", 8, true);
        p.put_FillColor(0);
        const std::string code = Pad2(ServEsp);
        const std::string value = Pad2(Valor);
        const float y = static_cast<float>((topY_ + var_cont + 0.5) * kTwipsPerMm);
        auto cell = [&](double x, const std::string& text) {
            p.put_CurrentX(static_cast<float>((leftX_ + x) * kTwipsPerMm));
            p.put_CurrentY(y);
            p.Print(text);
        };
        if (OptionalLong(tamanho2) >= 1) {
            const com::Array& codes = Array_valorEsp.deref().array();
            double x = 134;
            for (int32_t i = codes.LBound(); i <= codes.UBound(); ++i) {
                const std::string c = Pad2(Text(codes.at(i)));
                if (c.empty()) continue;
                cell(x, c);
                x -= 4;
            }
        } else {
            cell(126, code);
        }
        const int32_t amounts = OptionalLong(tamanho);
        if (amounts >= 1) {
            const com::Array& values = Array_valor.deref().array();
            for (int32_t i = 1; i <= amounts; ++i) {
                // A one-digit amount is written as the single form writes it (5: ,05€).
                const std::string v = Pad2(Text(values.at(i)));
                if (AmountValue(v) != 0) cell(154, AmountText(v));
            }
        } else if (AmountValue(value) != 0) {
            cell(154, AmountText(value));
        }
    });
    return {};
}

std::string cls_ImpressaoA::DigitoDaDireita(std::string& sTexto, int32_t& nTamanho, int32_t& nPosicao) {
    if (nPosicao == 1) return vb::Right(sTexto, 1);
    return vb::Mid(sTexto, vb::Len(sTexto) + nTamanho - nPosicao, nTamanho);
}

// ---------------------------------------------------------------- primitives

void cls_ImpressaoA::printaCaixa(Variant w, Variant h, Variant e, Variant X, Variant y, PrinterRef& impressora) {
    Trap("printaCaixa", [&] {
        const double W = WholeTwips(w), H = WholeTwips(h), E = WholeTwips(e), x0 = WholeTwips(X),
                     y0 = WholeTwips(y);
        Printer& p = Use(impressora);
        p.put_FillColor(0);
        p.put_FillStyle(0);
        const Variant noColor = Variant::Missing();
        p.Line(x0, y0, x0 + W, y0 + E, noColor, print::LineKind::Box);
        p.Line(x0 + W - E, y0, x0 + W, y0 + H, noColor, print::LineKind::Box);
        p.Line(x0, y0 + H - E, x0 + W, y0 + H, noColor, print::LineKind::Box);
        p.Line(x0, y0, x0 + E, y0 + H, noColor, print::LineKind::Box);
    });
}

void cls_ImpressaoA::printaCaixaFilled(Variant w, Variant h, Variant X, Variant y, PrinterRef& impressora) {
    Trap("printaCaixaFilled", [&] {
        const double W = WholeTwips(w), H = WholeTwips(h), x0 = WholeTwips(X), y0 = WholeTwips(y);
        Use(impressora).Line(x0, y0, x0 + W, y0 + H, Variant::Missing(), print::LineKind::Box);
    });
}

void cls_ImpressaoA::printacirculo(Variant X, Variant y, Variant R, PrinterRef& impressora) {
    Trap("printacirculo", [&] {
        const double x0 = WholeTwips(X), y0 = WholeTwips(y), r = WholeTwips(R);
        Use(impressora).Circle(x0, y0, r);
    });
}

// ---------------------------------------------------------------- fixed frame

void cls_ImpressaoA::PrintaParteFixaGuiaExp(PrinterRef& impressora, PictureRef& ImgA, PictureRef& ImgB,
                                            PictureRef& ImgC, PictureRef& ImgD, PictureRef& ImgE, PictureRef& ImgF,
                                            PictureRef& ImgG, PictureRef& ImgH, PictureRef& ImgI, PictureRef& ImgJ,
                                            PictureRef& ImgK, PictureRef& ImgL, PictureRef& ImgM, PictureRef& ImgN,
                                            PictureRef& ImgO, PictureRef& ImgP, PictureRef& CirculoDashDash,
                                            PictureRef& img_euro, PictureRef& img_cobrado, Variant& img_ec_aceitante,
                                            PictureRef& img_ponto, PictureRef& img_virgula, PictureRef& img_procComp,
                                            int32_t& DplOriginal, std::string& dtRequisicao) {
    Trap("PrintaParteFixaGuiaExp", [&] {
        Printer& p = Use(impressora);
        auto label = [&](double x, double y, const std::string& text) {
            p.put_CurrentX(static_cast<float>((leftX_ + x) * kTwipsPerMm));
            p.put_CurrentY(static_cast<float>((topY_ + y) * kTwipsPerMm));
            p.Print(text);
        };
        auto box = [&](double w, double h, double e, double x, double y) {
            printaCaixa(w, h, e, leftX_ + x, topY_ + y, impressora);
        };
        auto shaded = [&](double w, double h, double x, double y) {
            printaCaixaFilled(w, h, leftX_ + x, topY_ + y, impressora);
        };
        auto picture = [&](const Variant& pic, double x, double y) {
            p.PaintPicture(pic, (leftX_ + x) * kTwipsPerMm, (topY_ + y) * kTwipsPerMm);
        };
        auto pic = [&](const PictureRef& r, double x, double y) { picture(Variant(r), x, y); };

        // 1. Printer state.
        p.put_ScaleMode(1);
        p.put_FillColor(0);
        p.put_FillStyle(0);

        // 2. Customer row: labels, then their boxes.
        SetFont(p, "Times New Roman", 7, false);
        label(1, 32.5, "Código de Terceiro");
        label(31, 32.5, "Nº Cliente");
        label(60, 32.5, "Nº Contrato");
        label(89, 32.5, "Credencial Porte Pago");
        label(124, 32.5, "Nome do Cliente Expedidor");
        label(228, 32.5, "Nº Fiscal");
        box(25, 5, 0.1, 1, 36);
        box(23, 5, 0.1, 31, 36);
        box(25, 5, 0.1, 59, 36);
        box(33, 5, 0.1, 89, 36);
        box(100, 5, 0.1, 124, 36);
        box(34, 5, 0.1, 228, 36);

        // 3. Observations.
        SetFont(p, "Arial", 8, true);
        label(5, 152, "Observações");
        box(165, 26, 0.35, 5, 156);

        // 4. Acceptance.
        SetFont(p, "Times New Roman", 7, true);
        label(143, 127, "Aceite - Conferido");
        pic(CirculoDashDash, 142.5, 131);

        // 5. Header frame.
        box(262, 32.1, 0.35, 0, 0);
        box(80, 0, 0.2, 1, 20);

        // 6. Titles.
        SetFont(p, "Arial", 11, true);
        label(40, 6.5, "OBJETOS POSTAIS");
        SetFont(p, "Arial", 8, true);
        label(2, 21.1, "Pagamento");
        SetFont(p, "Arial", 10, true);
        label(40, 11.5, "Doro Quillaros ");

        // 7. Payment and date.
        box(4, 4, 0.1, 2, 26);
        box(4, 4, 0.1, 22, 26);
        box(4, 4, 0.1, 45, 26);
        box(4, 4, 0.1, 80, 26);
        box(26, 4, 0.1, 115, 26);
        SetFont(p, "Arial", 8, true);
        label(8, 26, "a Pronto");
        label(28, 26, "Pré-Ativo");
        label(51, 26, "Crédito");
        label(85.5, 26, "JPP Credenciado");
        label(112.6, 17.5, "Data da Requisição");
        label(115.6, 21, "Ano - Mês - Dia");
        label(119, 26.2, dtRequisicao);

        // 8. Charges field.
        p.put_FillColor(kGrey);
        p.put_FillStyle(0);
        shaded(70.8, 27.8, 190.1, 118.1);

        // 9. Sender field.
        box(120, 28, 0, 5, 121);
        SetFont(p, "Arial", 7, true);
        label(7, 121.5, "(Endereço do Remetente)");
        label(7, 145, "(Rubrica do Entregador)");
        for (double y : {128.5, 133.5, 142.0}) box(100, 0, 0, 7, y);
        for (double y : {123.0, 130.0, 137.0}) box(67, 0, 0, 192, y);

        // 10. Copy label.
        label(150, 183, DplOriginal == 0 ? std::string("Original") : "Duplicado " + std::to_string(DplOriginal));

        // 11. Version label.
        p.Font()->put_Bold(false);
        const oq::printing::LibraryVersion v = oq::printing::kLibraryVersion;
        label(5, 183, "Versão " + std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
                          std::to_string(v.revision));

        // 12. Stamps.
        pic(img_cobrado, 198.5, 141.5);
        pic(img_euro, 212.5, 140);

        // 13. Charges labels.
        p.put_ForeColor(0);
        SetFont(p, "Arial", 7, false);
        label(195, 114.5, "Observações");
        label(193.5, 151.5, "Por");

        // 14. Amount cells.
        SetFont(p, "Arial", 9, false);
        pic(img_ponto, 228.5, 138);
        pic(img_virgula, 247.5, 138);
        for (double x : {216.5, 222.5, 230.0, 236.0, 242.0, 249.0, 255.0}) box(5, 6.5, 0.1, x, 138);

        // 15.
        box(77, 0, 0, 184, 156);

        // 16. Document block.
        label(190, 159, "Doc. Nº");
        box(28, 5, 0.1, 228, 158);
        label(190, 167, "Nº de  Páginas");
        label(190, 175, "Página Nº");
        box(28, 5, 0.1, 228, 166);
        box(28, 5, 0.1, 228, 174);
        box(28, 5, 0.1, 228, 182);
        label(190, 183, "Pedido / Compromisso");

        // 17. Accepting-office field with its tick marks.
        p.put_FillColor(kGrey);
        p.put_FillStyle(0);
        shaded(73.8, 11.8, 185.1, 19.1);
        auto tick = [&](double x, double top, double height) { box(0, height, 0.1, x, top); };
        auto base = [&](double x, double length) { box(length, 0, 0.1, x, 30.1); };
        tick(186.5, 24.7, 5);
        tick(190, 26.6, 3);
        tick(194, 26.6, 3);
        tick(198, 26.6, 3.1);
        tick(202, 26.6, 3.1);
        tick(206, 26.6, 3.1);
        tick(210, 26.6, 3.1);
        tick(214.5, 24.7, 5.1);
        base(186.5, 28.2);
        tick(216, 25.1, 5);
        tick(220, 27.1, 3);
        tick(224, 25.1, 5);
        base(216, 8);
        tick(225.5, 25.1, 5);
        tick(229.5, 27.1, 3);
        tick(233.5, 25.1, 5);
        base(225.5, 8);
        tick(234.7, 25.1, 5);
        tick(238, 27.1, 3);
        tick(242, 27.1, 3);
        tick(246, 25.1, 5);
        tick(250, 27.1, 3);
        tick(254, 27.1, 3);
        tick(257.8, 25.1, 5);
        base(234.7, 23.2);
        picture(img_ec_aceitante.deref(), 186.5, 20);

        // 18. The rules of the product-line grid.
        p.put_FillColor(0);
        SetFont(p, "Times New Roman", 7, true);
        for (int i = 1; i <= 12; ++i) box(255, 0, 0.1, 10, 41 + 6 * i);

        // 19. Side bar and column headings.
        pic(img_procComp, 0, 126.5);
        const PictureRef* columns[] = {&ImgA, &ImgB, &ImgC, &ImgD, &ImgE, &ImgF, &ImgG, &ImgH,
                                       &ImgI, &ImgJ, &ImgK, &ImgL, &ImgM, &ImgN, &ImgO, &ImgP};
        const double xs[] = {0, 15.6, 26, 49.5, 71.7, 83.9, 96.1, 108.3, 120.5, 148.7, 170.2, 183.2, 195.5, 218.5, 230.5,
                             242.5};
        for (int i = 0; i < 16; ++i) pic(*columns[i], xs[i], 41.5);
    });
}

// ---------------------------------------------------------------- header, footer, observations

com::Variant cls_ImpressaoA::MyReplaceSpace(Variant sString, int16_t iChars) {
    const Variant& s = sString.deref();
    if (s.isNull()) com::Raise(com::err::InvalidUseOfNull);
    const std::u32string text = vb::ToCodePoints(vb::CStr(s));
    vb::CInt(Variant(static_cast<double>(text.size())));  // a text longer than 32767 overflows
    std::u32string out;
    int32_t column = 0;
    for (char32_t c : text) {
        if (c == U'\r') {
            const int32_t blanks = iChars - column;
            if (blanks < 0) com::Raise(com::err::InvalidCall);
            out.append(static_cast<size_t>(blanks), U' ');
            column = 0;
        } else if (c != U'\n') {
            ++column;
            out.push_back(c);
        }
        if (column == iChars) column = 0;
    }
    return Variant(vb::FromCodePoints(out));
}

void cls_ImpressaoA::PrintObservacoes(Printer& p, const std::string& text) {
    p.put_CurrentX(static_cast<float>((6.5 + leftX_) * kTwipsPerMm));
    p.put_CurrentY(static_cast<float>((157.5 + topY_) * kTwipsPerMm));
    for (int k = 1; k <= kObsLines; ++k) {
        if (k > 1) p.put_CurrentX(static_cast<float>((6.5 + leftX_) * kTwipsPerMm));
        p.Print(vb::Mid(text, static_cast<int64_t>(kObsChars) * (k - 1) + 1, kObsChars));
    }
}

int32_t cls_ImpressaoA::ImprimeHeaderFooter(PrinterRef& impressora2, std::string CAMPO_CodTerceiro,
                                            std::string CAMPO_Ncliente, std::string CAMPO_Ncontr,
                                            std::string CAMPO_PortePago, std::string CAMPO_ClienteExp,
                                            std::string CAMPO_NFiscal, std::string CAMPO_Morada,
                                            std::string CAMPO_CPostal, std::string CAMPO_Obs, std::string CAMPO_Jpp,
                                            std::string CAMPO_PPagDif) {
    Trap("ImprimeHeaderFooter", [&] {
        Printer& p = Use(impressora2);
        SetFont(p, "Times New Roman", 8, false);
        auto text = [&](double x, double y, const std::string& s) {
            p.put_CurrentX(static_cast<float>((x + leftX_) * kTwipsPerMm));
            p.put_CurrentY(static_cast<float>((y + topY_) * kTwipsPerMm));
            p.Print(s);
        };
        text(5, 36.5, CAMPO_CodTerceiro);
        text(34, 36.5, CAMPO_Ncliente);
        // The placeholder contracts of direct and network customers are not printed.
        const double contract = vb::CDbl(Variant(CAMPO_Ncontr));
        if (contract != 888888888 && contract != 777777777) text(62, 36.5, CAMPO_Ncontr);
        text(92, 36.5, CAMPO_PortePago);
        text(125, 36.5, CAMPO_ClienteExp);
        text(230, 36.5, CAMPO_NFiscal);
        text(7.5, 125.1, vb::Mid(CAMPO_Morada, 1, 82));
        text(7.5, 130.1, vb::Mid(CAMPO_Morada, 83, 82) + " " + CAMPO_CPostal);
        PrintObservacoes(p, vb::CStr(MyReplaceSpace(Variant(CAMPO_Obs), kObsChars)));
        if (vb::CBool(Variant(CAMPO_Jpp))) text(81.1, 26.2, "X");
        switch (vb::CInt(Variant(CAMPO_PPagDif))) {
            case 0: text(46, 26.2, "X"); break;  // credit
            case 1: text(3, 26.2, "X"); break;   // cash
            case 2: text(23, 26.2, "X"); break;  // prepaid
            default: break;
        }
    });
    return 0;
}

void cls_ImpressaoA::ReimprimirObservacoes(PrinterRef& impressora2, std::string sObservacoes) {
    Trap("ReimprimirObservacoes", [&] {
        Printer& p = Use(impressora2);
        const std::string text = vb::CStr(MyReplaceSpace(Variant(sObservacoes), kObsChars));
        SetFont(p, "Times New Roman", 8, false);
        PrintObservacoes(p, text);
    });
}

int16_t cls_ImpressaoA::CountSEspeciaisComValor(Variant myArray) {
    const com::Array& a = myArray.deref().array();
    if (a.dims() != 2) com::Raise(com::err::SubscriptOutOfRange);
    int16_t count = 0;
    for (int32_t i = 0; i <= a.UBound(2); ++i) {
        if (vb::CDbl(a.at(2, i).deref()) > 0) {
            if (count == INT16_MAX) com::Raise(com::err::Overflow);
            ++count;
        }
    }
    return count;
}

// ---------------------------------------------------------------- page numbers and last row

int32_t cls_ImpressaoA::Imprime_NumPaginas(std::string& NDoc, PrinterRef& impressora2, int32_t& pag,
                                           int32_t& TotPaginas, std::string& NCompromisso) {
    Trap("Imprime_NumPaginas", [&] {
        Printer& p = Use(impressora2);
        auto value = [&](double y, const std::string& text) {
            SetFont(p, "Times New Roman", 9, true);
            p.put_CurrentX(static_cast<float>((230 + leftX_) * kTwipsPerMm));
            p.put_CurrentY(static_cast<float>((y + topY_) * kTwipsPerMm));
            p.Print(text);
        };
        value(159, NDoc);
        value(167, Printer::PrintText(Variant(TotPaginas)));
        value(175, Printer::PrintText(Variant(pag)));
        value(183, NCompromisso);
        if (TotPaginas != pag) return;
        p.Font()->put_Name("Arial");
        p.Font()->put_Size(10);
        p.put_CurrentX(static_cast<float>((61.4 + leftX_) * kTwipsPerMm));
        p.put_CurrentY(static_cast<float>((115 + topY_) * kTwipsPerMm));
        p.Print("Total : ");
        struct Cell {
            double w, h, x, y;
        };
        static const Cell cells[] = {{0, 4, 74.4, 115},   {0, 3, 78.4, 115.9}, {0, 3, 82.4, 115.9},
                                     {0, 3, 86.4, 115.9}, {0, 4, 90.4, 115.2}, {0, 3, 94.4, 115.9},
                                     {0, 3, 98.4, 115.9}, {0, 4, 102.4, 115},  {28.1, 0, 74.4, 119.2}};
        for (const Cell& c : cells) printaCaixa(c.w, c.h, 0.1, c.x + leftX_, c.y + topY_, impressora2);
    });
    return 0;
}

std::string cls_ImpressaoA::Apaga_RegsUltima_linha(PrinterRef& impressora) {
    Trap("Apaga_RegsUltima_linha", [&] {
        Printer& p = Use(impressora);
        p.put_FillColor(0);
        SetFont(p, "Times New Roman", 8, true);
        p.put_FillColor(0);
        static const std::pair<double, const char*> cells[] = {
            {10.6, "  "}, {41.8, "  "}, {47.8, "  "}, {60, "  "}, {201.5, "  "}, {77.5, ""},  {90, ""},
            {102, "  "},  {114, ""},    {176.5, ""},  {188.5, ""}, {224, ""},    {236.6, ""}, {248.2, ""}};
        for (const auto& [x, text] : cells) {
            p.put_CurrentX(static_cast<float>((x + leftX_) * kTwipsPerMm));
            p.put_CurrentY(static_cast<float>((108 + topY_) * kTwipsPerMm));
            p.Print(text);
        }
    });
    return {};
}

// ---------------------------------------------------------------- the symbol

com::Variant cls_ImpressaoA::PrintCreatedPDF(PrinterRef& impressora, std::string& DataToEncode) {
    Trap("PrintCreatedPDF", [&] {
        Printer& p = Use(impressora);
        com::Ref<pdf417::Encoder> encoder = pdf417::Encoder::New();
        com::Ref<cls_ParametroA> par = com::MakeRef<cls_ParametroA>();
        Variant parameters = arrParametros_;
        par->PreencheObjecto(parameters);
        auto whole = [](const std::string& s) { return vb::CLng(Variant(s)); };
        const int32_t errorLevel = whole(par->vCod2DErroLevel);
        const int32_t columns = whole(par->vCod2DNColunas);
        const int32_t rows = whole(par->vCod2DNLinhas);
        const int32_t truncated = par->vCod2DTruncated == "1" ? 1 : 0;
        const int32_t mode = whole(par->vCod2DPDFMode);
        const int32_t applyTilde = par->vCod2DApplyTilde == "1" ? 1 : 0;
        std::string symbol;
        encoder->Encode(DataToEncode, errorLevel, columns, rows, truncated, mode, applyTilde, symbol);

        const double sizeIndex = std::floor(vb::CDbl(Variant(par->VCod2DFonteSize)));
        p.put_FontSize(static_cast<float>(2 * sizeIndex + 4));
        p.put_FontName("PDF417c4");
        if (vb::CDbl(Variant(par->vCod2DRatio)) == 0) p.put_FontName("PDF417c2");
        if (vb::CDbl(Variant(par->vCod2DRatio)) == 1) p.put_FontName("PDF417c");
        p.put_CurrentY(static_cast<float>((2 + topY_) * kTwipsPerMm));
        const std::vector<std::string> lines = vb::Split(symbol, "\r\n");
        if (lines.empty()) com::Raise(com::err::SubscriptOutOfRange);
        const float x = static_cast<float>(261 * kTwipsPerMm - p.TextWidth(lines.front()));
        for (const std::string& line : lines) {
            p.put_CurrentX(x);
            p.Print(line);
        }
        p.put_FontSize(8);
        p.put_FontName("Arial");
    });
    return {};
}

// ---------------------------------------------------------------- page count and the copy

int32_t cls_ImpressaoA::Calcula_TotalidadePaginas(int32_t& /*varNReq*/) {
    return oq::printing::LayOut(arrGuia_, arrServEsp_).pages;
}

void cls_ImpressaoA::Imprime_Parte_Variavel(
    std::string& /*varCodCliente*/, int32_t& varNReq, int16_t& /*N_Via*/, PrinterRef& impressora2,
    PictureRef& PicLogoOrvane, PictureRef& PicLogoA, PictureRef& PicLogoB, PictureRef& PicLogoC,
    PictureRef& PicLogoD, PictureRef& PicLogoE, PictureRef& PicLogoF, PictureRef& PicLogoG, PictureRef& PicLogoH,
    PictureRef& PicLogoI, PictureRef& PicLogoJ, PictureRef& PicLogoK, PictureRef& PicLogoL, PictureRef& PicLogoM,
    PictureRef& PicLogoN, PictureRef& PicLogoO, PictureRef& PicLogoP, PictureRef& Circulo, PictureRef& pic_eur,
    double TopY, double LeftX, PictureRef& pict_cobrado, PictureRef& pict_ec_aceitante, PictureRef& pict_ponto,
    PictureRef& pict_virgula, PictureRef& pict_procComp, int32_t& DuplOrig, std::string& dtRequisicao,
    std::string& /*NGUIA*/) {
    using namespace oq::printing;
    topY_ = TopY;
    leftX_ = LeftX;
    try {
        Printer& p = Use(impressora2);
        // Each copy is a job of its own, named after the guide (the PDF
        // printer names its file after it).
        p.put_JobName("Guia_" + std::to_string(varNReq));

        int32_t total = Calcula_TotalidadePaginas(varNReq);
        const GuideLayout layout = LayOut(arrGuia_, arrServEsp_);

        const bool hasHeader = arrCabecalho_.isArray();
        auto item = [&](int32_t k) -> std::string {
            if (!hasHeader) return {};
            return Text(arrCabecalho_.array().at(k, 0));
        };
        auto itemOrZero = [&](int32_t k) -> std::string {
            const Variant& v = arrCabecalho_.array().at(k, 0);
            return v.isNull() ? std::string("0") : Text(v);
        };
        std::string nDoc = item(17);
        std::string nCompromisso = item(18);
        const std::string observacoes = item(10);

        int32_t page = 0;
        std::string header;            // the current page's symbol header
        std::string records;           // its line records
        int32_t recordCount = 0;
        std::string notes;             // campaign notes of the copy
        int32_t quantityTotal = 0;
        Variant ecAceitante(pict_ec_aceitante);

        auto beginPage = [&] {
            ++page;
            header = Cod2DCabecalho(arrCabecalho_, page, total);
        };
        auto closePage = [&] {
            std::string data = Cod2DData(header, recordCount, records);
            PrintCreatedPDF(impressora2, data);
            records.clear();
            recordCount = 0;
        };
        auto frame = [&] {
            PrintaParteFixaGuiaExp(impressora2, PicLogoA, PicLogoB, PicLogoC, PicLogoD, PicLogoE, PicLogoF, PicLogoG,
                                   PicLogoH, PicLogoI, PicLogoJ, PicLogoK, PicLogoL, PicLogoM, PicLogoN, PicLogoO,
                                   PicLogoP, Circulo, pic_eur, pict_cobrado, ecAceitante, pict_ponto, pict_virgula,
                                   pict_procComp, DuplOrig, dtRequisicao);
        };
        auto headerFooter = [&] {
            if (!hasHeader) return;
            const std::string postal = item(8);
            ImprimeHeaderFooter(impressora2, itemOrZero(1), item(2), item(3), item(4), item(5), itemOrZero(6),
                                item(7), vb::Left(postal, 4) + " - " + vb::Right(postal, 3) + " " + item(9),
                                observacoes, item(11), item(12));
        };
        auto logo = [&] {
            p.PaintPicture(Variant(PicLogoOrvane), (LeftX + 1) * kTwipsPerMm, (TopY + 1) * kTwipsPerMm);
        };
        auto pageNumbers = [&] { Imprime_NumPaginas(nDoc, impressora2, page, total, nCompromisso); };
        auto rowMm = [](int32_t row) { return kFirstRowMm + kRowStepMm * row; };

        // The first page.
        beginPage();
        frame();
        headerFooter();
        logo();

        for (const LineLayout& l : layout.lines) {
            if (l.place.page != page) {
                if (l.moved) {
                    // The line does not fit the twelfth row: the page ends
                    // without it and the line begins the next one.
                    Apaga_RegsUltima_linha(impressora2);
                    closePage();
                    beginPage();
                    p.NewPage();
                    headerFooter();
                    frame();
                    logo();
                } else {
                    // The page is full.
                    pageNumbers();
                    ReimprimirObservacoes(impressora2, observacoes + "\r\n" + notes);
                    closePage();
                    beginPage();
                    p.NewPage();
                    frame();
                    headerFooter();
                    logo();
                }
            }
            const com::Array* guia = &arrGuia_.array();
            const int32_t i = l.line;
            FieldRestore format(arrGuia_, 6, i);
            if (Text(guia->at(1, i)) == "C07" && Text(guia->at(6, i)) == "07") {
                format.Replace(Variant("01"));
                guia = &arrGuia_.array();
            }
            auto f = [&](int32_t field) { return Text(guia->at(field, i)); };
            PrintaParteDetail(impressora2, f(0), f(1), f(11), f(3), f(2), f(6), f(7), f(8), f(12), f(13), f(14),
                              f(15), f(18), f(19), f(20), rowMm(l.place.row));
            const std::string campaign = f(17);
            if (!campaign.empty()) notes += "Linha " + std::to_string(l.place.row + 1) + "- " + campaign + "; ";
            pageNumbers();

            std::string entries;
            int32_t entryCount = 0;
            Cod2DEntries(arrGuia_, i, l.services, entries, entryCount);
            put_Str_CodBarrasServEsp(entries);
            put_Total_Se_CodBarras(entryCount);
            // The layout has placed the line already; the count still
            // refuses an amount that is not a number.
            if (l.services.isArray()) CountSEspeciaisComValor(l.services);

            const com::Array* svc = l.services.isArray() ? &l.services.array() : nullptr;
            for (size_t k = 0; k < l.rows.size(); ++k) {
                const ServicesRow& row = l.rows[k];
                const RowPlace& at = l.rowPlaces[k];
                if (at.page != page) {
                    // The line's services go on over the page's end.
                    closePage();
                    beginPage();
                    p.NewPage();
                    headerFooter();
                    frame();
                    logo();
                    pageNumbers();
                }
                const int32_t last = row.services.back();
                Variant none = Variant::Missing();
                if (row.single) {
                    Variant zero(int32_t{0});
                    Variant zero2(int32_t{0});
                    PrintaSEParteDetail(impressora2, Text(svc->at(1, last)), Text(svc->at(2, last)), rowMm(at.row),
                                        none, zero, zero2, none);
                } else {
                    const int32_t n = static_cast<int32_t>(row.services.size());
                    com::Array codes({{0, n + 1}});
                    com::Array values({{0, n + 1}});
                    for (int32_t e = 0; e < n; ++e) {
                        codes.at(e + 1) = Variant(Text(svc->at(1, row.services[e])));
                        values.at(e + 1) = Variant(Text(svc->at(2, row.services[e])));
                    }
                    Variant codesV(std::move(codes)), valuesV(std::move(values));
                    Variant count(n), added(n);
                    PrintaSEParteDetail(impressora2, Text(svc->at(1, last)), Text(svc->at(2, last)), rowMm(at.row),
                                        valuesV, count, added, codesV);
                }
            }

            if (f(1) == "C25") {
                // Carried as the entry of the line before it, when that line takes it.
            } else {
                records += Cod2DLinha(arrGuia_, i, get_Str_CodBarrasServEsp(), get_Total_Se_CodBarras());
                ++recordCount;
            }
            const Variant& quantity = guia->at(3, i);
            if (!quantity.isNull() && !vb::Trim(Text(quantity)).empty())
                quantityTotal = vb::CLng(Variant(static_cast<double>(quantityTotal) + vb::CLng(quantity.deref())));
            put_Str_CodBarrasServEsp({});
            put_Total_Se_CodBarras(0);
        }

        // The last page: the quantity total, one digit per cell from the right.
        if (page == total) {
            SetFont(p, "Arial", 10, true);
            std::string digits = std::to_string(quantityTotal);
            int32_t one = 1;
            for (int32_t k = 1; k <= static_cast<int32_t>(vb::Len(digits)); ++k) {
                p.put_CurrentX(static_cast<float>((LeftX + 99.5 - 4 * (k - 1)) * kTwipsPerMm));
                p.put_CurrentY(static_cast<float>((TopY + 115) * kTwipsPerMm));
                p.Print(DigitoDaDireita(digits, one, k));
            }
            quantityTotal = 0;
        }
        pageNumbers();
        ReimprimirObservacoes(impressora2, observacoes + "\r\n" + notes);
        closePage();
        p.EndDoc();
    } catch (const com::Error& e) {
        if (e.number() != 0) {
            std::string entry = "Imprime_Parte_Variavel-Erro:" + e.description();
            WriteLog(entry);
        }
        try {
            if (impressora2) impressora2->EndDoc();
        } catch (...) {
            // The job is gone either way.
        }
    } catch (const std::exception& e) {
        std::string entry = std::string("Imprime_Parte_Variavel-Erro:") + e.what();
        WriteLog(entry);
        try {
            if (impressora2) impressora2->EndDoc();
        } catch (...) {
        }
    }
}

// ---------------------------------------------------------------- log and settings

com::Variant cls_ImpressaoA::getImpressaoSetting(std::string& Key, Variant& vDefaultValue) {
    Variant result;
    Trap("getImpressaoSetting", [&] {
        const std::optional<std::string> stored =
            oq::printing::StoredSetting(oq::printing::kSettingsSection, Key);
        if (stored) {
            result = Variant(*stored);
        } else {
            const Variant& d = vDefaultValue.deref();
            result = Variant(d.isMissing() ? std::string() : vb::CStr(d));
        }
    });
    return result;
}

void cls_ImpressaoA::WriteLog(std::string& sLogEntry) {
    const char* title = oq::printing::kLibraryName;
    std::string path;
    try {
        path = oq::printing::LogPath();
    } catch (...) {
        path = oq::printing::kLibraryName + std::string(".log");
    }
    com::hooks::MsgBox("WriteLog - " + path, 0, title);
    com::hooks::MsgBox("Entry - " + sLogEntry, 0, title);
    try {
        oq::printing::AppendLogLine(path, sLogEntry);
    } catch (...) {
        com::hooks::MsgBox("WriteLog - error", 0, title);
    }
}

// ---------------------------------------------------------------- by name

const com::DispatchTable* cls_ImpressaoA::Table() const {
    using I = _cls_ImpressaoA;
    static const com::DispatchTable t = com::DispatchBuilder<I>()
        OQ_DISP_PROP(I, Str_CodBarrasServEsp)
        OQ_DISP_PROP(I, Total_Se_CodBarras)
        .prop("arrCabecalho", &I::get_arrCabecalho, &I::put_arrCabecalho)
        .propRef("arrCabecalho", &I::get_arrCabecalho, &I::putref_arrCabecalho)
        .prop("arrGuia", &I::get_arrGuia, &I::put_arrGuia)
        .propRef("arrGuia", &I::get_arrGuia, &I::putref_arrGuia)
        .prop("arrServEsp", &I::get_arrServEsp, &I::put_arrServEsp)
        .propRef("arrServEsp", &I::get_arrServEsp, &I::putref_arrServEsp)
        .prop("arrParametros", &I::get_arrParametros, &I::put_arrParametros)
        .propRef("arrParametros", &I::get_arrParametros, &I::putref_arrParametros)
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
        .method("CountSEspeciaisComValor", &I::CountSEspeciaisComValor)
        .method("ReimprimirObservacoes", &I::ReimprimirObservacoes)
        .method("MyReplaceSpace", &I::MyReplaceSpace)
        .method("WriteLog", &I::WriteLog)
        .build();
    return &t;
}
