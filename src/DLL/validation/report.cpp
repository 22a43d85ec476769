/*
 * Builds the text of the validation report and the small result documents that wrap its path.
 * ReportHeading starts the report from the header array, then AppendLineEntry adds one entry per
 * failing line and AppendGuideSection adds the guide check's section. For each line entry the
 * failure code picks a fixed description, then either a fixed hint for special-service
 * combinations or the values the PossibleValuesIndex lookups admit at the failing level.
 * ResultDocument and PrintFailureDocument put the report path, and any description, into a
 * LIST/ITEM document after escaping them.
 */
#include "validation/report.h"

#include <mutex>

#include "ruletables/GlobalFrameWork.h"
#include "validation/possible_values.h"
#include "vb/convert.h"

using com::Variant;

namespace validation {

namespace {

constexpr const char* kCrLf = "\r\n";

// Fields of a product line.
constexpr int32_t kZone = 0, kProduct = 1, kSpeed = 2, kLineNumber = 4, kFormat = 6, kPreTreatment = 7,
                  kDiscount = 8, kScope = 9, kWeight = 11;
// Fields of the header.
constexpr int32_t kCustomerCode = 2, kDocumentNumber = 16;


// Only &, < and > are replaced, and quotes pass through unchanged, so the output is fit for
// element text. For example, "A&B<1>" becomes "A&amp;B&lt;1&gt;".
std::string EscapeText(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

// The description written for a failing line.
std::string LineDescription(int32_t code, const Variant& description) {
    // Codes -22 and -23 share the C13 text. Any code without a fixed text writes the result's own
    // description, converted by CStr.
    switch (code) {
        case -10: return "Servicos Especiais Errados";
        case -11: return "Servicos Especiais Errados por Produtos - C06 ou C20";
        case -12: return "Servicos Especiais Errados por Produtos - C10";
        case -13: return "Servicos Especiais Errados por Produtos - E02";
        case -14: return "Servicos Especiais Errados por Produtos - E01 Nacional";
        case -15: return "Servicos Especiais Errados por Produtos - E01 Internacional";
        case -16: return "Servicos Especiais Errados por Produtos - C24";
        case -22:
        case -23: return "Servicos Especiais Errados por Produtos - C13";
        case -24: return "Servicos Especiais Errados - Contra Reembolso";
        default: return vb::CStr(description);
    }
}

// The hint of a special-service combination code; nullptr for other codes.
const char* Hint(int32_t code) {
    // Code -10 has no hint, so its entry lists the special services that
    // GetValoresPossiveisServEsp finds instead.
    switch (code) {
        case -11: return "Para o serviço escolhido, precisa de ter o serviço 6 - Serviço Especial de Registo.";
        case -12: return "Para o serviço escolhido, precisa de ter 1 - Registo de Saco.";
        case -13:
            return "Os serviços 3 - Entrega ao Domicilio e 11 - Domicilio Pós-Laboral,\r\n"
                   "não são admitidos em simultâneo.";
        case -14:
            return "Os serviços 2 - Aviso Recepção ou 4 - Contra Reembolso,\r\n"
                   "só são admitidos para o Serviço Nacional.";
        case -15: return "O serviço 3 - Entrega ao Domicílio,\r\nsó é admitido para o Serviço Nacional.";
        case -16: return "Para ter 2 - Aviso Recepção,\r\nprecisa de ter 6 - Serviço Especial de Registo.";
        case -22: return "Para ter 10 - Entrega ao próprio, precisa de ter 2 - Aviso de Recepção. ";
        case -23: return "Para ter 7 - Valor Declarado , precisa de ter 10 - Entrega ao próprio. ";
        case -24:
            return "O serviço 4 - Contra Reembolso e 5 - Contra Reembolso em Numerario ,\r\n"
                   "não podem coexistir.";
        default: return nullptr;
    }
}

// The possible values of the failing level, as the lookup of `code` finds them.
Variant PossibleValuesOf(const PossibleValuesIndex& ix, int32_t code, const com::Array& a, int32_t row) {
    // Fields are read from column `row`: the first index is the field and the second is the line.
    auto text = [&](int32_t field) { return vb::CStr(a.at(field, row)); };
    auto weight = [&] { return vb::CLng(a.at(kWeight, row)); };
    // The weight codes -3 and -17 to -20 all list the weight steps for the product and zone. Each
    // deeper level passes the fields of every level before it. Any other code returns an empty
    // Variant, which the caller treats as no list.
    switch (code) {
        case -2: return GetValoresPossiveisZona(ix, text(kProduct));
        case -3:
        case -17:
        case -18:
        case -19:
        case -20: return GetValoresPossiveisPeso(ix, text(kProduct), text(kZone));
        case -4: return GetValoresPossiveisVelocidade(ix, text(kProduct), text(kZone), weight());
        case -5: return GetValoresPossiveisFormato(ix, text(kProduct), text(kZone), text(kSpeed), weight());
        case -6:
            return GetValoresPossiveisPreTratamento(ix, text(kProduct), text(kZone), text(kSpeed), text(kFormat),
                                                    weight());
        case -7:
            return GetValoresPossiveisDesconto(ix, text(kProduct), text(kZone), text(kSpeed), text(kFormat),
                                               text(kPreTreatment), weight());
        case -8:
            return GetValoresPossiveisAmbitoDist(ix, text(kProduct), text(kZone), text(kSpeed), text(kFormat),
                                                 text(kPreTreatment), weight());
        case -21:
            return GetValoresPossiveisEntregaSampling(ix, text(kProduct), text(kZone), text(kSpeed),
                                                      text(kFormat), text(kPreTreatment), text(kScope), weight());
        case -10:
            return GetValoresPossiveisServEsp(ix, text(kProduct), text(kZone), text(kSpeed), text(kFormat),
                                              text(kPreTreatment), text(kDiscount), weight());
        default: return Variant();
    }
}

}  // namespace

// Unlike ResultDocument, this document has a fixed LOG_FILE text in place of a report path.
const char* const kUnavailableDocument =
    "<LIST><ITEM><ERRO_ID>-1</ERRO_ID><LOG_FILE>Nao Disponivel</LOG_FILE></ITEM></LIST>";

// An empty path gives an empty LOG_FILE element.
std::string ResultDocument(bool error, const std::string& reportPath) {
    return std::string("<LIST><ITEM><ERRO_ID>") + (error ? "-1" : "0") + "</ERRO_ID><LOG_FILE>" +
           EscapeText(reportPath) + "</LOG_FILE></ITEM></LIST>";
}

std::string PrintFailureDocument(const std::string& reportPath, const std::string& description) {
    // The description goes in its own DESCRICAO element, escaped like the path.
    return "<LIST><ITEM><ERRO_ID>" + std::to_string(kPrintFailedId) + "</ERRO_ID><LOG_FILE>" + EscapeText(reportPath) +
           "</LOG_FILE><DESCRICAO>" + EscapeText(description) + "</DESCRICAO></ITEM></LIST>";
}

std::string ReportHeading(const Variant& arrCabecalho) {
    // deref lets the header arrive by reference. A non-array, as when no header was loaded, raises
    // TypeMismatch before any field is read. Both fields come from row 0.
    const Variant& v = arrCabecalho.deref();
    if (!v.isArray()) com::Raise(com::err::TypeMismatch);
    const com::Array& h = v.array();
    return "Numero Documento = " + vb::CStr(h.at(kDocumentNumber, 0)) + kCrLf + "Codigo Cliente = " +
           vb::CStr(h.at(kCustomerCode, 0)) + kCrLf + kCrLf + "Validacao do Produto" + kCrLf;
}

void AppendLineEntry(std::string& report, const PossibleValuesIndex& values, const com::Array& a, int32_t row,
                     const Variant& result) {
    // The line's result holds the code at index 0 and the description at index 1.
    const com::Array& r = result.deref().array();
    const int32_t code = vb::CLng(r.at(0));
    const Variant& description = r.at(1);

    std::string entry;
    entry += kCrLf;
    // The insertion order counts from 1 whatever the lower bound of the lines dimension. With
    // LBound 0, row 0 gives 1; with LBound 1, row 3 gives 3.
    entry += "Ordem Insercao = " + std::to_string(row - a.LBound(2) + 1) + kCrLf;
    entry += "Linha = " + vb::CStr(a.at(kLineNumber, row)) + kCrLf;
    entry += "Produto = " + vb::CStr(a.at(kProduct, row)) + kCrLf;
    entry += "Erro ID = " + std::to_string(code) + kCrLf;
    entry += "Descricao = " + LineDescription(code, description) + kCrLf;
    // An array description holds the refused special services, written joined by Array2String
    // below the text description.
    if (description.deref().isArray())
        entry += "Servicos Especiais Errados = " + vb::CStr(GlobalFrameWork::Array2String(description)) + kCrLf;

    // A hint takes precedence, so these codes never trigger a lookup.
    if (const char* hint = Hint(code)) {
        entry += std::string(kCrLf) + "Valores Possiveis: " + kCrLf + hint;
    } else {
        const Variant found = PossibleValuesOf(values, code, a, row);
        // An Empty result (no row matched) and the Integer -1 (failed lookup) are not arrays, so
        // no "Valores Possiveis" section is written for them.
        if (found.isArray()) {
            // The weight codes list steps rather than codes. For code -18, each column prints as
            // "Minimo = lower" and "Maximo = upper".
            const bool bounds = code == -3 || (code >= -20 && code <= -17);
            const char* first = bounds ? "Minimo = " : "Codigo = ";
            const char* second = bounds ? "Maximo = " : "Designacao = ";
            entry += std::string(kCrLf) + "Valores Possiveis: " + kCrLf;
            const com::Array& list = found.array();
            // Walks the columns, one per matching row: index 0 holds the code or lower bound,
            // index 1 the designation or upper bound.
            for (int32_t k = list.LBound(2); k <= list.UBound(2); ++k) {
                entry += first + vb::CStr(list.at(0, k)) + kCrLf;
                entry += second + vb::CStr(list.at(1, k)) + kCrLf;
            }
        }
    }
    // The dashes close every entry, with or without a values section.
    entry += "------";
    entry += kCrLf;
    report += entry;
}

void AppendGuideSection(std::string& report, const Variant& result) {
    report += std::string(kCrLf) + "Validacao da Doro" + kCrLf;
    // When the result is not an array, only the section heading is written, with no code or
    // description.
    if (!result.deref().isArray()) return;
    const com::Array& r = result.deref().array();
    report += "Erro ID = " + std::to_string(vb::CLng(r.at(0))) + kCrLf;
    report += "Descricao = " + vb::CStr(r.at(1)) + kCrLf + kCrLf;
}

}  // namespace validation
