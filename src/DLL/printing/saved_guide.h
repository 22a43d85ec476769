// A saved guide as the database-reading printer of cls_Impressao reads and
// lays it out: the guide's header row, its lines (Query_ParteVariavel) with
// their special services, the rows each line takes on the pages, and the
// data of every page's PDF417 symbol in the older layout.
//
// A line's special services (in the order of their amounts) stand in rows:
// the services without amount up to three to a row, then the services with
// an amount up to three of one amount to a row; the first row beside the
// line's own row, the others on the rows below. A line that would stand on
// the twelfth row and has two services or more begins the next page; a
// line's rows that run past the twelfth go on from the next page's first row.
//
// The symbol's data of a page:
//   header     70  "CR", "01", contract 12, customer 9, third-party code 8,
//                  request date in julian form 4, request number 4, page 2,
//                  page total 2, "S"/"N" cash payment, deferred payment and
//                  JPP credential, credential 7, fifteen "0"
//   rows        2  rows taken on the page
//   records        one per line whose last row stands on the page: 31
//                  characters and 9 per special service (code 2, amount 7)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ado/ado.h"
#include "printing/guide_layout.h"

namespace oq::printing {

// Columns of the header row, by position.
enum SavedHeaderColumn : int {
    kHdrNReq, kHdrCodTerceiro, kHdrCodCliente, kHdrCodContrato, kHdrCodCredencial, kHdrNome, kHdrNContribuinte,
    kHdrMorada, kHdrCodPostal, kHdrDesigPostal, kHdrObservacoes, kHdrJpp, kHdrPagamento, kHdrNCredencial, kHdrDReqJul
};
// Columns of a line (Query_ParteVariavel), by position.
enum SavedLineColumn : int {
    kLinZona, kLinProduto, kLinEscalao, kLinQuantidade, kLinVelocidade, kLinFormato, kLinPreTratamento,
    kLinDescontos, kLinKmTrivaxo, kLinSampling, kLinSemana, kLinTaxEspQuantidade, kLinAmbito, kLinNReq, kLinNLinha
};

struct SavedService {
    com::Variant code;
    com::Variant value;  // cents
};

struct SavedLine {
    std::vector<com::Variant> columns;
    std::vector<SavedService> services;
    // The format the line prints and encodes: "01" for a C07 line of
    // format "07", else its own.
    std::string Format() const;
    std::string Text(int column) const;  // Null raises 94
};

struct SavedGuide {
    int32_t nReq = 0;
    std::vector<com::Variant> header;  // empty when the guide has no header row
    std::vector<SavedLine> lines;
};

// Reads the guide from the database over `conn`, every value bound; with
// `withHeader` false only its lines and services. Every recordset is closed
// again, also after an error.
SavedGuide ReadSavedGuide(const com::Ref<ado::Connection>& conn, int32_t nReq, bool withHeader);

// The rows of a line's services: positions in `services`, row by row.
std::vector<std::vector<size_t>> ServiceRows(const std::vector<SavedService>& services);

// The pre-treatment mark of a line in its cell and in its record: " " (none)
// for the products without pre-treatment (C10, C11, C20, C30, C36, E01, E04
// to E07, C01 in zones 04 and 05, C02 outside zone 01); else "1" for any
// value but 0 and "2" for 0, an empty value or Null.
std::string PreTreatmentMark(const std::string& product, const std::string& zone, const com::Variant& value);

struct SavedLayout {
    PagePlan plan;
    std::vector<std::vector<std::vector<size_t>>> rows;  // per line: its service rows
};
SavedLayout LayOutSaved(const SavedGuide& g);

// The symbol's header of page `page` of `total`.
std::string SavedCod2DHeader(const std::vector<com::Variant>& header, int32_t page, int32_t total);
// A line's services part of its record, and the record with it.
std::string SavedCod2DServices(const SavedLine& line);
std::string SavedCod2DLine(const SavedLine& line, const std::string& services, int32_t count);
// The data of every page's symbol; raises, naming the line and field, when
// a value does not fit, and when the guide takes more than 99 pages.
std::vector<std::string> SavedPageData(const SavedGuide& g, const SavedLayout& layout);

}  // namespace oq::printing
