/*
 * Supplies the guide list's fixed column table, its prompt and question texts, the lookup of one
 * stored guide, and the filter, sort and removal helpers. The lookup reads a single row through
 * Module1::FirstRowTexts. The filter and sort texts go straight to the recordset's own Filter and
 * Sort properties, and any com::Error they raise is caught here. Removal selects the record and
 * then deletes it. The only state kept is the function-local static column vector.
 */
#include "guidelist/guide_list_rules.h"

#include "core/Module1_core.h"
#include "vb/convert.h"
#include "core/clerk_errors.h"

namespace guidelist {

const std::vector<ListColumn>& Columns() {
    // Built on the first call and returned by reference, so every caller shares this one vector.
    // Widths are twips, and -1 keeps the grid's own width. Only N_Req is hidden.
    static const std::vector<ListColumn> columns = {
        {"Cod_Cliente", 950, false}, {"Cod_Contrato", 950, false}, {"Nome", 2800, false},
        {"Doro", 785, false},        {"Data_Req", 950, false},     {"Observacoes", 4500, false},
        {"N_Req", -1, true},         {"nCompromisso", -1, false},
    };
    return columns;
}

QString FilterPrompt() {
    return QStringLiteral(
        "Digite a expressão de filtragem.\r"
        "Pode usar os operadores '>', '<' , '=', '>=', '<=', 'like' entre nomes de duas colunas ou entre uma coluna "
        "e um valor constante.\r"
        " Use o formato #mm-dd-aaaa# para filtrar campos com datas (ex: Data_Req>#03-30-1995#).\r"
        " Para escrever expressões mais complexas pode usar os operadores 'and' e 'or'.\r"
        "(Ex: Cliente =100 and Nome like 'AN*')");
}

QString SortPrompt() {
    return QStringLiteral(
        "Digite os nomes das colunas para ordenação da lista, separadas por vírgula. Para as colunas que pretenda "
        "ordenar por ordem descendente, escreva o respectivo nome seguido da expressão ' desc' :\r"
        "(Ex: N_req ASC, Data_req Desc, Observacoes)");
}

QString RemoveQuestion() {
    return QStringLiteral(
        "A linha de produto será eliminada da base de dados. Pretende mesmo eliminar a linha de produto ?");
}

QString RemoveQuestion(const GuideRecord& g) {
    // The guide's line follows a blank line ("\r\n\r\n"). The four arguments fill %1 to %4 in
    // order: doro, data, codCliente, nome.
    return RemoveQuestion() +
           QStringLiteral("\r\n\r\nDoro Nº %1 de %2, Cliente %3 - %4").arg(g.doro, g.data, g.codCliente, g.nome);
}

QString GuideGoneText() {
    return QStringLiteral(
        "A Guia escolhida já não existe na base de dados: foi removida entretanto. A lista vai ser actualizada.");
}

std::optional<GuideRecord> FindGuide(int32_t nReq) {
    // N_Req is bound to the single placeholder. strftime gives the date as dd-mm-yyyy. The LEFT
    // JOIN keeps the guide's row even when no customer row matches.
    const std::optional<std::vector<QString>> row = Module1::FirstRowTexts(
        "SELECT Tbl_Cab.Id_Req_Anual, strftime('%d-%m-%Y', Tbl_Cab.D_Req), Tbl_Cab.Cod_Cliente, Tbl_Cliente.Nome "
        "FROM Tbl_Cab LEFT JOIN Tbl_Cliente ON Tbl_Cliente.Id_Cliente = Tbl_Cab.Id_Cliente "
        "WHERE Tbl_Cab.N_Req = ?",
        nReq);
    // No row means no guide with that N_Req is stored.
    if (!row) return std::nullopt;
    // The query's columns map by position onto doro, data, codCliente and nome.
    return GuideRecord{(*row)[0], (*row)[1], (*row)[2], (*row)[3]};
}

std::optional<QString> ApplyFilter(ado::Recordset& rs, const QString& text) {
    try {
        // A filter the recordset refuses is raised as com::Error before this return.
        rs.put_Filter(com::Variant(text.toStdString()));
        return std::nullopt;
    } catch (const com::Error& e) {
        // The error becomes the clerk's message, tagged with the place it came from. The caller
        // shows it.
        return core::ClerkError(e, "frmLista.Filtro");
    }
}

bool ApplySort(ado::Recordset& rs, const QString& text) {
    try {
        // A refused sort lands in the catch and returns false, so the caller learns of it.
        rs.put_Sort(text.toStdString());
        return true;
    } catch (const com::Error&) {
        return false;
    }
}

void RemoveGuide(_cls_Guia_Cabecalho& guide, int32_t nReq) {
    // The record's own removal takes the services, the lines and the header
    // in one transaction.
    guide.SelectMe(nReq);
    // DoDelete acts on the record that SelectMe just loaded, so these two calls must run in this
    // order.
    guide.DoDelete();
}

}  // namespace guidelist
