// What the guide list decides, without a window: its columns, the texts of
// its prompts, how a typed filter and sort reach the recordset (in memory,
// never as SQL), and the removal of one guide.
#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "Orvane_Quillar.h"
#include "ado/ado.h"

namespace guidelist {

// The list's columns in order, as SelectLista names them, with their grid
// widths in twips (-1: the grid's own width).
struct ListColumn {
    const char* field;
    int widthTwips;
    bool hidden;
};
const std::vector<ListColumn>& Columns();

// The prompts of "Aplicar &Filtro" and "&Ordenar".
QString FilterPrompt();
QString SortPrompt();

// The typed filter on the recordset ("" shows every row). nullopt when the
// recordset took it; otherwise the message for the user (clerk_errors.h),
// and the filter stays as it was.
std::optional<QString> ApplyFilter(ado::Recordset& rs, const QString& text);

// The remembered sort on the recordset; a text the recordset refuses is
// ignored and leaves the order as it was. False when it was refused.
bool ApplySort(ado::Recordset& rs, const QString& text);

// A stored guide as the clerk knows it: its yearly number ("Doro"), its
// date as the list shows it, and its customer.
struct GuideRecord {
    QString doro;
    QString data;
    QString codCliente;
    QString nome;
};

// Guide N_Req as it is stored now, read on a connection of its own; nullopt
// when no such guide is stored (another clerk removed it). Database errors
// reach the caller.
std::optional<GuideRecord> FindGuide(int32_t nReq);

// The removal's question and its title; the question names the guide it
// will remove on a line of its own after the question.
QString RemoveQuestion();
QString RemoveQuestion(const GuideRecord& guide);
inline constexpr const char* kRemoveTitle = "Lista Doro-Quillaros";

// What the clerk is told when the chosen guide is no longer stored.
QString GuideGoneText();

// Removes the guide N_Req with its lines and their special services, in one
// transaction: all of it or, when the database refuses, none of it (the
// error is raised).
void RemoveGuide(_cls_Guia_Cabecalho& guide, int32_t nReq);

}  // namespace guidelist
