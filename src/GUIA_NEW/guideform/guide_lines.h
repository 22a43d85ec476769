// The guide's product lines as the guide form lists them: the sixteen
// columns of a line, the labelled codes, the pre-treatment column rule,
// when "&Alterar" may change a line, the next line number and the JPP test.
// No widgets here: the form shows what these give.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "com/collection.h"
#include "interfaces/_cls_Guia_Linha.h"

namespace guideform {

// The code lists whose codes the guide form shows in labelled form.
enum class Tabela { Produto, Zona, Velocidade, Formato, PreTratamento, Descontos, ESampling, SEspeciais };

// "code. designation" of a code, read from its code list (one lookup per
// code and list for the life of the object, so a refill of a long guide
// reads each code once). A code missing from its list shows as the code
// alone, so one unknown code never hides the guide's other lines.
class Rotulos {
public:
    QString Rotulo(Tabela tabela, const QString& codigo);

private:
    QHash<QString, QString> cache_;
};

// The sixteen column headers of the line list.
const QStringList& CabecalhosLinhas();
inline constexpr int kColunaLinha = 15;

// The columns 0 to 15 of one line.
QStringList ColunasLinha(_cls_Guia_Linha& linha, Rotulos& rotulos);

// Column 6: g the line's pre-treatment, produto its product code,
// zonaColuna the text of its zone column (column 1), rotulo the labelled
// pre-treatment.
QString ColunaPreTratamento(int g, const QString& produto, const QString& zonaColuna, const QString& rotulo);

// Column 11: "Sim" for "1", "Não" for "2", empty otherwise.
QString ColunaDivisaoRemetente(const QString& valor);

// May "&Alterar" change a line of product `produto` (its first letter), for a
// customer of access type `tipoContrato`?
bool AlterarPermitido(const QString& produto, const QString& tipoContrato);

// The sender division a new line starts with: "0" for access type "0", "1"
// for "1" and "2", empty for anything else.
QString DivisaoInicial(const QString& tipoContrato);

// One more than the highest line number (lines marked for deletion
// included), 1 for a guide without lines.
int ProximaLinha(com::Collection& linhas);

// True when a line not marked for deletion has the product "C50".
bool DoVerifyJPP(com::Collection& linhas);

// The live lines: not marked for deletion and of a product other than "0"
// (those the guide check reads and the save keeps).
int32_t LinhasVivas(com::Collection& linhas);

// The line list's rows: every line not marked for deletion and whose
// product is not "0"; a line of product "0" gets marked for deletion on the
// way. `total` receives the sum of the listed quantities.
struct LinhaListada {
    QStringList colunas;
    int32_t quantidade = 0;
};
QVector<LinhaListada> FillList(com::Collection& linhas, Rotulos& rotulos, int64_t& total);

// The special services of the last line numbered `nLinha`, not marked for
// deletion: labelled service and money text.
QVector<QStringList> ServicosLinha(com::Collection& linhas, int nLinha, Rotulos& rotulos);

// The last line numbered `nLinha` (ServicosLinha) or the first (Alterar).
com::Ref<_cls_Guia_Linha> UltimaLinha(com::Collection& linhas, int nLinha);
com::Ref<_cls_Guia_Linha> PrimeiraLinha(com::Collection& linhas, int nLinha);

}  // namespace guideform
