// Pieces of the summary report's statements.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace oq::report {

// The lines of the summary report with their seventeen columns, before their
// conditions and order. A line is listed only when its guide, customer,
// contract and its zone, product, speed, format and scope codes all exist.
extern const char* const kGuideLinesSql;

// The ORDER BY list of the guide lines for the sort text the user typed.
//
// The text is a list of items separated by commas, each a column heading of
// the report ("Guia", "Doro", "Data", "Cliente", "Nome", "Contrato",
// "Velocidade", "Produto", "Zona", "Peso", "Formato", "Ambito",
// "Quantidade"; any case) optionally followed by ASC or DESC. The result
// names the matching columns, followed by the customer code; an empty text
// gives the customer code and the guide's number within the customer.
// Anything else (an unknown word, an empty item, other characters) gives
// nullopt: no text of the user ever reaches the statement.
std::optional<std::string> OrderBy(std::string_view typed);

// SQL expression of a stored amount in cents (digits) shown with a comma
// before the last two digits; amounts of fewer than three digits get
// leading zeros ("5" shows as "0,05").
std::string AmountSql(std::string_view column);

}  // namespace oq::report
