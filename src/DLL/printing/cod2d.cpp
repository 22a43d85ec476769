/*
 * Builds the text of a guide page's 2D symbol. It makes a header from the guide's header array,
 * one record per guide line with that line's special-service entries appended, and then the joined
 * data with a two-digit record count. Each field is zero-filled to a fixed width. A value that
 * does not fit raises InvalidCall, which NamedField re-raises with the place and field named.
 * Cod2DLinha takes the entries and count that Cod2DEntries fills.
 */
#include "printing/cod2d.h"

#include <functional>

#include "com/object.h"
#include "vb/convert.h"
#include "vb/strings.h"
#include "printing/print_values.h"

namespace oq::printing {

namespace {

using com::Variant;

// Arrays are read field first, then row; deref lets a by-reference variant be read as its array.
const Variant& Cell(const Variant& arr, int32_t field, int32_t row) { return arr.deref().array().at(field, row); }

}  // namespace

// Keeps the error's number but prefixes its description with place and field, e.g. "Linha 3,
// produto: ..."; other exceptions pass through untouched.
std::string NamedField(const std::string& where, const char* field, const std::function<std::string()>& make) {
    try {
        return make();
    } catch (const com::Error& e) {
        com::Raise(e.number(), where + ", " + field + ": " + e.description());
    }
}

// Pads on the left with zeros, so "42" at width 4 gives "0042"; a longer value raises rather than
// being cut, and one of exactly the width passes unchanged.
std::string ZeroFill(const std::string& text, int width) {
    const int64_t len = vb::Len(text);
    if (len > width)
        com::Raise(com::err::InvalidCall, "Valor demasiado longo para o código de barras (" + std::to_string(width) +
                                              " caracteres): " + text);
    return std::string(static_cast<size_t>(width - len), '0') + text;
}

std::string ZeroFill(const Variant& value, int width) { return ZeroFill(Text(value), width); }

std::string Digit(const Variant& value) {
    // Takes a single digit of the CLng'd value; 10 or -1 raise, so the field stays one character
    // wide.
    const int32_t n = vb::CLng(value.deref());
    if (n < 0 || n > 9)
        com::Raise(com::err::InvalidCall, "Valor fora de um dígito no código de barras: " + std::to_string(n));
    return std::string(1, static_cast<char>('0' + n));
}

std::string Cod2DCabecalho(const Variant& arrCabecalho, int32_t page, int32_t totalPages, LibraryVersion version) {
    auto f = [&](int32_t field) -> const Variant& { return Cell(arrCabecalho, field, 0); };
    const std::string where = "Cabeçalho da guia";
    auto fill = [&](const char* name, int32_t field, int width) {
        return NamedField(where, name, [&] { return ZeroFill(f(field), width); });
    };
    std::string s;
    s.reserve(85);
    // Customers (0) and consolidators (1) are "CR", network access (2) "OP";
    // any other access type is written as a customer's so the fields keep
    // their places.
    const double access = vb::CDbl(f(19).deref());
    s += access == 2 ? "OP" : "CR";
    // Each version part takes two digits, so a part above 99 raises.
    s += ZeroFill(std::to_string(version.major), 2);
    s += ZeroFill(std::to_string(version.minor), 2);
    s += ZeroFill(std::to_string(version.revision), 2);
    s += fill("contrato", 3, 12);
    s += fill("cliente", 2, 9);
    s += fill("código de terceiro", 1, 8);
    s += fill("data juliana", 14, 4);  // julian date: year's last digit and day of the year
    s += fill("número anual da requisição", 17, 4);
    // Page and total have two digits each, which is where a guide of more than 99 pages fails.
    s += NamedField(where, "página", [&] { return ZeroFill(std::to_string(page), 2); });
    s += NamedField(where, "total de páginas", [&] { return ZeroFill(std::to_string(totalPages), 2); });
    const double payment = vb::CDbl(f(12).deref());
    // Payment values 1, 0 and 2 each set one of these three flags; any other payment value leaves
    // all three clear.
    s += Flag(payment == 1);
    s += Flag(payment == 0);
    s += Flag(Text(f(11)) == "1");
    s += Flag(payment == 2);
    s += fill("credencial", 13, 7);
    s += "0000000000";
    s += fill("número de compromisso", 18, 15);
    return s;
}

// One special-service entry is the code in 2 characters plus the value in 7, so code 5 with value
// 120 gives "050000120".
std::string Cod2DServEsp(const Variant& code, const Variant& value) { return ZeroFill(code, 2) + ZeroFill(value, 7); }

// Where a line's value stands, for the error that names it.
std::string LineName(const com::Array& g, int32_t line) {
    const Variant& n = g.at(4, line);
    // Uses field 4 when it holds a value, otherwise the 1-based position; with LBound 0, row 2 is
    // named "Linha 3".
    return "Linha " + (n.isNull() || n.isEmpty() ? std::to_string(line - g.LBound(2) + 1) : Text(n));
}

void Cod2DEntries(const Variant& arrGuia, int32_t line, const Variant& services, std::string& entries,
                  int32_t& count) {
    entries.clear();
    count = 0;
    const com::Array& g = arrGuia.deref().array();
    const std::string product = Text(g.at(1, line));
    // A C03, C05 or C50 line followed by a C25 line gets the C25's weight band (field 11) as an
    // entry coded "25", counted as one service. The bound check keeps the last line from reading
    // past the array.
    if ((product == "C03" || product == "C05" || product == "C50") && line + 1 <= g.UBound(2) &&
        Text(g.at(1, line + 1)) == "C25") {
        entries += "25" + NamedField(LineName(g, line + 1), "escalão de peso (C25)",
                                     [&] { return ZeroFill(g.at(11, line + 1), 7); });
        count = 1;
    }
    const Variant& s = services.deref();
    // Services that are not an array add nothing; otherwise each column adds one entry from fields
    // 1 and 2.
    if (s.isArray()) {
        const com::Array& a = s.array();
        for (int32_t j = a.LBound(2); j <= a.UBound(2); ++j) {
            entries += NamedField(LineName(g, line), "serviço especial",
                                  [&] { return Cod2DServEsp(a.at(1, j), a.at(2, j)); });
            ++count;
        }
    }
}

std::string Cod2DLinha(const Variant& arrGuia, int32_t line, const std::string& entries, int32_t count) {
    const com::Array& g = arrGuia.deref().array();
    const std::string where = LineName(g, line);
    auto fill = [&](const char* name, int32_t field, int width) {
        return NamedField(where, name, [&] { return ZeroFill(g.at(field, line), width); });
    };
    auto digit = [&](const char* name, int32_t field) {
        return NamedField(where, name, [&] { return Digit(g.at(field, line)); });
    };
    std::string s;
    // The fixed fields below add up to 55 characters, and the entries follow them.
    s.reserve(55 + entries.size());
    s += fill("zona de taxação", 0, 2);
    s += fill("produto", 1, 3);
    s += fill("escalão de peso", 11, 6);
    s += fill("quantidade", 3, 7);
    s += digit("velocidade", 2);
    s += digit("formato", 6);
    s += digit("pré-tratamento", 7);
    s += digit("desconto", 8);
    s += digit("entrega sampling", 13);
    s += digit("semanas de taxa especial", 14);
    s += fill("quantidade de taxa especial", 15, 4);
    s += digit("âmbito de distribuição", 9);
    s += fill("código de campanha", 17, 13);
    s += digit("divisão do remetente", 18);
    s += fill("conteúdo", 19, 1);
    s += fill("referência do cliente", 20, 9);
    // A line with more than 99 entries raises here.
    s += NamedField(where, "serviços especiais", [&] { return ZeroFill(std::to_string(count), 2); });
    s += entries;
    return s;
}

std::string Cod2DData(const std::string& header, int32_t records, const std::string& recordText) {
    // More than 99 records raises from ZeroFill without a field name.
    return header + ZeroFill(std::to_string(records), 2) + recordText;
}

}  // namespace oq::printing
