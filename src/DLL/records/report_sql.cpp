/*
 * Builds the pieces of the summary report's SQL without touching a database: the fixed SELECT of
 * guide lines, an ORDER BY list, date bounds and an amount expression. OrderBy splits the typed
 * text at commas, turns each item into words with Words, and puts only column names from
 * kSortColumns and the fixed words ASC or DESC into its result. DatesOf and AmountSql shape values
 * and columns for the conditions and the select list that callers add to kGuideLinesSql.
 */
#include "records/report_sql.h"

#include <array>
#include <cstdio>
#include <utility>
#include <vector>

#include "com/object.h"
#include "vb/strings.h"

namespace oq::report {

namespace {

// Headings the user may sort by, and the columns they stand for. "Guia" and
// "Doro" both sort by the guide's number within the customer.
constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kSortColumns = {{
    {"guia", "Tbl_Cab.N_Req2"},
    {"doro", "Tbl_Cab.N_Req2"},
    {"data", "Tbl_Cab.D_Req"},
    {"cliente", "Tbl_Cliente.Cod_Cliente"},
    {"nome", "Tbl_Cliente.Nome"},
    {"contrato", "Tbl_Contrato.Cod_Contrato"},
    {"velocidade", "Tbl_Linha.E_Velocidade"},
    {"produto", "Tbl_Linha.B_Produto"},
    {"zona", "Tbl_Linha.A_Zona_Taxacao"},
    {"peso", "Tbl_Linha.C_Escalao"},
    {"formato", "Tbl_Linha.F_Formato"},
    {"ambito", "Tbl_Linha.N_Ambito_Distrib"},
    {"quantidade", "Tbl_Linha.D_Quantidade"},
}};

using vb::IsBlank;

// Splits an item at blanks, as vb::IsBlank judges them, into lower-case words; leading, trailing
// and repeated blanks add no empty word, so a blank-only item gives an empty list.
std::vector<std::string> Words(std::string_view item) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < item.size()) {
        while (i < item.size() && IsBlank(item[i])) ++i;
        size_t b = i;
        while (i < item.size() && !IsBlank(item[i])) ++i;
        if (i > b) words.push_back(com::LowerAscii(item.substr(b, i - b)));
    }
    return words;
}

}  // namespace

// Data is shown as dd/mm/yyyy text, but the "data" sort uses the stored Tbl_Cab.D_Req, so that
// sort follows the dates and not the shown text.
const char* const kGuideLinesSql =
    "SELECT Tbl_Linha.N_Req AS Req1, Tbl_Cab.N_Req2 AS Req2, Tbl_Linha.N_Req AS Req, Tbl_Cab.Id_Req_Anual AS Doro, "
    "Tbl_Linha.N_Linha AS N_linha, strftime('%d/%m/%Y', Tbl_Cab.D_Req) AS Data, "
    "Tbl_Cliente.Cod_Cliente AS Cliente, Tbl_Cliente.Nome AS Nome, Tbl_Contrato.Cod_Contrato AS Contrato, "
    "Tbl_Linha.E_Velocidade || ' - ' || Tbl_E_Velocidade.Designacao AS Velocidade, "
    "Tbl_Linha.B_Produto || ' - ' || Tbl_B_Produto.Designacao AS Produto, "
    "Tbl_Linha.A_Zona_Taxacao || ' - ' || Tbl_A_ZonaTaxacao.Designacao AS Zona, "
    "Tbl_Linha.C_Escalao AS Peso, "
    "Tbl_Linha.F_Formato || ' - ' || Tbl_F_Formato.Designacao AS Formato, "
    "Tbl_Linha.N_Ambito_Distrib || ' - ' || Tbl_N_AmbitoDistribuicao.Designacao AS Ambito, "
    "Tbl_Linha.D_Quantidade AS Quantidade, Tbl_Linha.CodigoCampanha AS CodigoCampanha "
    "FROM Tbl_Linha "
    "INNER JOIN Tbl_Cab ON Tbl_Cab.N_Req = Tbl_Linha.N_Req "
    "INNER JOIN Tbl_Contrato ON Tbl_Contrato.Id_Cliente = Tbl_Cab.Id_Cliente "
    "AND Tbl_Contrato.Cod_Contrato = Tbl_Cab.Cod_Contrato "
    "INNER JOIN Tbl_Cliente ON Tbl_Cliente.Id_Cliente = Tbl_Contrato.Id_Cliente "
    "INNER JOIN Tbl_A_ZonaTaxacao ON Tbl_A_ZonaTaxacao.Codigo = Tbl_Linha.A_Zona_Taxacao "
    "INNER JOIN Tbl_B_Produto ON Tbl_B_Produto.Codigo = Tbl_Linha.B_Produto "
    "INNER JOIN Tbl_E_Velocidade ON Tbl_E_Velocidade.Codigo = Tbl_Linha.E_Velocidade "
    "INNER JOIN Tbl_F_Formato ON Tbl_F_Formato.Codigo = Tbl_Linha.F_Formato "
    "INNER JOIN Tbl_N_AmbitoDistribuicao ON Tbl_N_AmbitoDistribuicao.Codigo = Tbl_Linha.N_Ambito_Distrib";

std::optional<std::string> OrderBy(std::string_view typed) {
    // Only a text of no characters takes this default; a text of blanks forms one item with no
    // words and gives nullopt.
    if (typed.empty()) return std::string("Tbl_Cliente.Cod_Cliente ASC, Tbl_Cab.N_Req2 ASC");
    std::string out;
    size_t start = 0;
    while (true) {
        const size_t comma = typed.find(',', start);
        const std::string_view item =
            typed.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        const std::vector<std::string> words = Words(item);
        // An empty item, as in "data,,nome" or a trailing comma in "data,", gives nullopt, as does
        // an item of three or more words.
        if (words.empty() || words.size() > 2) return std::nullopt;
        std::string_view column;
        for (const auto& [heading, name] : kSortColumns)
            if (words[0] == heading) column = name;
        if (column.empty()) return std::nullopt;
        out += column;
        // With no second word no direction is added, and the column sorts in SQL's default
        // ascending order.
        if (words.size() == 2) {
            if (words[1] == "asc") out += " ASC";
            else if (words[1] == "desc") out += " DESC";
            else return std::nullopt;
        }
        // A separator follows every item, so the customer code appended last always has one before
        // it: "Nome desc, data" gives "Tbl_Cliente.Nome DESC, Tbl_Cab.D_Req,
        // Tbl_Cliente.Cod_Cliente ASC".
        out += ", ";
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out + "Tbl_Cliente.Cod_Cliente ASC";
}

// The year is zero-padded to at least four digits, and the 48-character buffers hold any 64-bit
// year; month 3 gives "yyyy-03-01" and "yyyy-03-32".
DateRange DatesOf(int64_t year, int64_t month) {
    char from[48], to[48];
    if (month == 0) {
        std::snprintf(from, sizeof from, "%04lld-01-01", static_cast<long long>(year));
        std::snprintf(to, sizeof to, "%04lld-13-01", static_cast<long long>(year));
    } else {
        std::snprintf(from, sizeof from, "%04lld-%02lld-01", static_cast<long long>(year),
                      static_cast<long long>(month));
        std::snprintf(to, sizeof to, "%04lld-%02lld-32", static_cast<long long>(year), static_cast<long long>(month));
    }
    return {from, to};
}

// The column text is inserted as written and repeated several times, so it must be an SQL column
// or expression, never user text.
std::string AmountSql(std::string_view column) {
    const std::string v(column);
    // p pads short values to three characters: "5" becomes '000' || '5', whose last three are
    // "005".
    const std::string p = "(CASE WHEN length(" + v + ") < 3 THEN substr('000' || " + v + ", -3) ELSE " + v + " END)";
    // The comma goes before the last two digits: "005" gives "0,05" and "1234" gives "12,34".
    return "substr(" + p + ", 1, length(" + p + ") - 2) || ',' || substr(" + p + ", -2)";
}

}  // namespace oq::report
