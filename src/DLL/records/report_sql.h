// Pieces of the summary report's statements.
#pragma once

#include <cstdint>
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

// The guide dates of a year, or of a month of it (1 to 12; 0 the whole
// year), as the half-open range [from, to) of the stored texts
// ("yyyy-mm-dd hh:nn:ss"), so that a condition on Tbl_Cab.D_Req searches its
// index: from the first day, to a day no month has ("yyyy-mm-32", and
// "yyyy-13-01" for a year). Neither bound reads as a number, so the dates
// are compared as the texts they are.
struct DateRange {
    std::string from, to;
};
DateRange DatesOf(int64_t year, int64_t month);

// SQL expression of a stored amount in cents (digits) shown with a comma
// before the last two digits; amounts of fewer than three digits get
// leading zeros ("5" shows as "0,05").
std::string AmountSql(std::string_view column);

}  // namespace oq::report
