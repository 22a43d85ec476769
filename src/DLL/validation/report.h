// The validation report that ImprimeGuia writes, and its result document.
//
// The report lists, for every line that fails its check, the line, the code
// and description, the special services refused and the values the rules
// would admit at the failing level (or a hint for the special-service
// combinations); when every line passes, the outcome of the guide check.
// Lines end with CR LF; the file is Windows-1252.
#pragma once

#include <cstdint>
#include <string>

#include "com/variant.h"
#include "validation/rule_index.h"

namespace validation {

// The result document of ImprimeGuia: error flag -1 or 0 and the report
// path (escaped as XML text; empty when no report was written).
std::string ResultDocument(bool error, const std::string& reportPath);
// The result document of a print that failed (nothing or not every copy
// printed): ERRO_ID -2, the report path and, in DESCRICAO, why.
inline constexpr int32_t kPrintFailedId = -2;
std::string PrintFailureDocument(const std::string& reportPath, const std::string& description);
// The result of an unexpected failure.
extern const char* const kUnavailableDocument;

// "Numero Documento = ..." and "Codigo Cliente = ..." from the header, and
// the line section's heading. Raises when no header was loaded.
std::string ReportHeading(const com::Variant& arrCabecalho);

// The entry of the failing line at `row` of `arrGuia` with its result.
void AppendLineEntry(std::string& report, const PossibleValuesIndex& values, const com::Array& arrGuia,
                     int32_t row, const com::Variant& result);

// The guide section's heading, and the guide check's failure when `result`
// is one.
void AppendGuideSection(std::string& report, const com::Variant& result);

}  // namespace validation
