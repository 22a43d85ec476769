// What the summary report asks of the library's report builder (cls_Guia),
// without a window: the years, months and customers of its selectors, the
// guide lines of a selection and the special services of one line. Each
// call creates its own cls_Guia and releases it.
#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "ado/ado.h"

namespace report {

struct Entry {
    QString text;
    qlonglong data = 0;
};

// The years that have guides, newest first; nullopt when there are none
// (or the query fails).
std::optional<std::vector<Entry>> Anos();
// The empty entry (all months, 0), then "Janeiro" (1) to "Dezembro" (12).
std::vector<Entry> Meses();

struct Cliente {
    QString nome;
    QString codigo;
};
// The customers with guides in that year, as the query returns them.
std::vector<Cliente> Clientes(const QString& ano);

// The guide lines of a selection: year, month ("0" all) and customer code
// ("" all), in the order typed (column headings with ASC / DESC, checked
// against the report's list of headings); an order that cannot be used is
// dropped and the default order taken. Nothing when the query fails; the
// placeholder of an empty selection comes back as the library gives it
// (see Usable).
com::Ref<ado::Recordset> Relatorio(const QString& ano, const QString& mes, const QString& cliente,
                                   const QString& order);
// True for a recordset of report lines (the seventeen columns); false for
// nothing and for the placeholder of a selection without lines.
bool Usable(const com::Ref<ado::Recordset>& rs);

// The special services of one line (a one-row placeholder when it has none).
com::Ref<ado::Recordset> Servicos(int32_t nReq, int32_t nLinha);

// The fields of the report lines, by position.
enum Column {
    kReq1, kReq2, kReq, kDoro, kNLinha, kData, kCliente, kNome, kContrato, kVelocidade, kProduto, kZona,
    kPeso, kFormato, kAmbito, kQuantidade, kCodigoCampanha, kColumnCount
};

}  // namespace report
