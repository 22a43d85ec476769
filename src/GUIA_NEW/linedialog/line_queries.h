// The rule-table queries of the line dialog: which codes the operator's rules
// allow for the choices already made on a line, and, after the guide service
// refused a line, the values the rules would have allowed.
//
// Every value is bound; the codes of the line are never pasted into SQL.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>

#include "ado/ado.h"

namespace linedialog {

// The choices a code list is narrowed by.
struct RuleKey {
    std::string produto;     // product code ("" for none)
    std::string zona;        // taxation zone code
    std::string velocidade;  // speed code; "0" for none (rules without speed)
    int32_t peso = 0;        // weight step value w: min < w <= max
};

// The weight step value of a line: the weight, or for "C06" and "C12" (which
// take the line's total weight) the weight divided by a quantity other than
// 0, the remainder dropped.
int32_t PesoDeRegra(const std::string& produto, int32_t peso, int32_t quantidade);

// The code lists of the cascade, one query each. Rows: code, designation.
enum class RuleList { ZTax, Velocidade, Formato, PreTratamento, Desconto, Conteudos, ServicosEspeciais,
                      EntregaSampling, Ambito };

// Opens the list's query on `conn`. Zones are filtered by product only;
// speeds by product, zone and weight; every other list also by speed. The
// reference row must be active, except for special services (an inactive
// service is still offered). Rows are ordered by code.
com::Ref<ado::Recordset> SelectAll(const com::Ref<ado::Connection>& conn, RuleList list, const RuleKey& key);

// The values of a line that the possible-values queries read.
struct LineValues {
    std::string produto, zona, velocidade, formato, preTratamento, desconto, ambito;
    int32_t escalao = 0;
};

// ValoresPossiveis: for a rejection level (-2 .. -8, -10, -21) the texts the
// rules would allow, one per row ("" rows included), on a connection of its
// own. An unknown level, or no rows, gives an empty list.
QStringList ValoresPossiveis(int level, const LineValues& line);

}  // namespace linedialog
