/*
 * Implements the draft's helpers. The constructor puts "0" in the numeric boxes. The guide-form
 * reads go through the host and give 0, "" or false when there is none. The free functions parse
 * list codes and box numbers.
 */
#include "linedialog/line_draft.h"

#include <optional>

#include "linedialog/line_host.h"
#include "vb/convert.h"

namespace linedialog {

QString ExtraiCodigo(const QString& text) {
    const int dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? text : text.left(dot);
}

LineDraft::LineDraft() : rotuloPeso(QStringLiteral("Escalão de Peso")) {
    for (Campo c : {Campo::Escalao, Campo::Quantidade, Campo::Semanas, Campo::Ec, Campo::SEValor})
        C(c).text = QStringLiteral("0");
}

int LineDraft::Operacao() const { return host ? host->Operacao() : 0; }

QString LineDraft::TipoContrato() const { return host ? host->TipoContrato() : QString(); }

int LineDraft::TipoAcesso() const {
    bool ok = false;
    const int v = TipoContrato().trimmed().toInt(&ok);
    return ok ? v : 0;
}

bool LineDraft::PreAtivo() const { return host && host->PagamentoPreAtivo(); }

QString& PreTratamentoAnterior() {
    static QString value;
    return value;
}

// Example: "12/5" gives 12. Once the value reaches 10^12, later digits are dropped, so it stays
// below 10^13.
int64_t ValorInteiro(const QString& text) {
    int64_t v = 0;
    for (QChar c : text) {
        if (!c.isDigit()) break;
        if (v < 1000000000000LL) v = v * 10 + c.digitValue();
    }
    return v;
}

// For access types 0 and 1, "0", "00" or "" give the empty entry. A non-numeric code such as "C12"
// gives "C12. " plus the designation.
QString EntradaDeCodigo(const QString& code, const QString& designation, int tipoAcesso) {
    const std::optional<double> n = vb::ParseNumber(code.toStdString());
    if (((n && *n == 0) || code.isEmpty()) && tipoAcesso < 2) return QString();
    return code + QStringLiteral(". ") + designation;
}

}  // namespace linedialog
