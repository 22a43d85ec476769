// The data string of a page's PDF417 symbol (Cod2DData): fixed-width
// fields without separators.
//
//   header      85  access prefix ("CR" customers and consolidators, "OP"
//                   network access), the library's version (2 + 2 + 2),
//                   contract 12, customer 9, third-party code 8, request date
//                   in julian form 4, annual request number 4, page 2, page
//                   total 2, four payment/JPP flags ("S"/"N": cash, credit,
//                   JPP, prepaid), credential 7, ten "0", commitment 15
//   count        2  line records that follow
//   records         one per product line whose processing ended on the page:
//                   55 characters and 9 per special-service entry
//
// Texts are zero-filled to their width; a value longer than its field is an
// error (5), never cut. Digit fields take the value as a whole number 0 to 9.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "com/variant.h"
#include "printing/library_version.h"

namespace oq::printing {

// Runs `make`; an error it raises is raised again with "<where>, <field>: "
// before its description, so the message names the line and the field.
std::string NamedField(const std::string& where, const char* field, const std::function<std::string()>& make);

// The value's text preceded by "0"s up to `width` characters; Empty counts
// as "". Raises 5 when the text is longer than `width`.
std::string ZeroFill(const com::Variant& value, int width);
std::string ZeroFill(const std::string& text, int width);
// The value as a whole number of one digit (Empty is 0); raises 13 for a
// text that is not a number and 5 for a number outside 0 to 9.
std::string Digit(const com::Variant& value);

// The header of the symbol of page `page` of `totalPages`, from row 0 of
// the guide header array.
std::string Cod2DCabecalho(const com::Variant& arrCabecalho, int32_t page, int32_t totalPages,
                           LibraryVersion version = kLibraryVersion);

// One service entry: code (2) and value (7).
std::string Cod2DServEsp(const com::Variant& code, const com::Variant& value);

// The entries of line `line` of arrGuia: the folded "C25" entry (a line of
// product C03, C05 or C50 followed by a line of product C25 carries code
// "25" and that line's weight step) and one entry per special service of
// `services` (3 x k rows as getArrServEspByLinha gives them, or Empty).
void Cod2DEntries(const com::Variant& arrGuia, int32_t line, const com::Variant& services, std::string& entries,
                  int32_t& count);

// The record of line `line` with its entries.
std::string Cod2DLinha(const com::Variant& arrGuia, int32_t line, const std::string& entries, int32_t count);

// The page's data string: header, record count and records.
std::string Cod2DData(const std::string& header, int32_t records, const std::string& recordText);

}  // namespace oq::printing
