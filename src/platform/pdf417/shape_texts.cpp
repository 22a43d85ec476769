/*
 * Builds the Portuguese sentences the clerk reads about a PDF417 symbol's shape: its settings, the
 * rule a ShapeFault breaks, what mends that rule, and the advice of a Remedy. Rule limits come
 * from pdf417's constants and MinColumnsWithRows, so the texts always quote the values the checks
 * use. RuleText and RuleMend give an empty string for None and Capacity; AdviceText gives nothing
 * when the remedy holds neither a change nor a level.
 */
#include "pdf417/shape_texts.h"

namespace pdf417 {

namespace {

// Shared by the EncoderChooses change and the lowerLevelEncoderChooses advice, so both word it
// alike.
const char* const kEncoderChooses = "Ponha 0 no Nº de colunas e no Nº de linhas (o codificador escolhe)";

std::string LevelOf(int32_t level) { return "o Error level para " + std::to_string(level); }

}  // namespace

std::string ShapeText(int32_t columns, int32_t rows, int32_t errorLevel) {
    return "Nº de colunas " + std::to_string(columns) + ", Nº de linhas " + std::to_string(rows) + " e Error level " +
           std::to_string(errorLevel);
}

std::string RuleText(ShapeFault fault, int32_t errorLevel) {
    switch (fault) {
        case ShapeFault::Rows:
            return "Nº de linhas deve ser 0 ou estar entre " + std::to_string(kMinRows) + " e " +
                   std::to_string(kMaxRows) + ".";
        case ShapeFault::Area:
            return "Nº de colunas vezes Nº de linhas não pode ser superior a " + std::to_string(kMaxCodewords) +
                   " (acima de " + std::to_string(kMaxColumns) + ", as colunas contam como " +
                   std::to_string(kMaxColumns) + ").";
        case ShapeFault::Columns:
            return "Com Error level " + std::to_string(errorLevel) +
                   " e um Nº de linhas dado, o Nº de colunas deve ser 0 ou pelo menos " +
                   std::to_string(MinColumnsWithRows(errorLevel)) + ".";
        case ShapeFault::None:
        // None and Capacity name no rule of rows, area or columns, so they fall out to the empty
        // string.
        case ShapeFault::Capacity: break;
    }
    return {};
}

std::string RuleMend(ShapeFault fault) {
    switch (fault) {
        case ShapeFault::Rows: return "Corrija o Nº de linhas";
        case ShapeFault::Area: return "Diminua o Nº de colunas ou o Nº de linhas (0 deixa o codificador escolher)";
        case ShapeFault::Columns: return "Aumente o Nº de colunas, ponha 0 no Nº de linhas ou diminua o Error level";
        case ShapeFault::None:
        case ShapeFault::Capacity: break;
    }
    return {};
}

std::optional<std::string> AdviceText(const Remedy& remedy) {
    std::string change;
    switch (remedy.change) {
        case Change::MoreColumns: change = "Aumente o Nº de colunas"; break;
        case Change::MoreRows: change = "Aumente o Nº de linhas"; break;
        case Change::MoreColumnsOrRows: change = "Aumente o Nº de colunas ou o Nº de linhas"; break;
        case Change::MoreColumnsAndRows: change = "Aumente o Nº de colunas e o Nº de linhas"; break;
        case Change::EncoderChooses: change = kEncoderChooses; break;
        case Change::None: break;
    }
    // A level of 0 counts as no level. With one, the change and the lower level are offered as
    // alternatives: MoreColumns with lowerLevel 6 gives "Aumente o Nº de colunas ou diminua o
    // Error level para 6".
    if (!change.empty()) return remedy.lowerLevel ? change + " ou diminua " + LevelOf(remedy.lowerLevel) : change;
    if (remedy.lowerLevel) return "Diminua " + LevelOf(remedy.lowerLevel);
    // Reached only when no change and no lowerLevel are set; joined with "e" because here both
    // steps are needed together.
    if (remedy.lowerLevelEncoderChooses)
        return kEncoderChooses + std::string(" e diminua ") + LevelOf(remedy.lowerLevelEncoderChooses);
    return std::nullopt;
}

}  // namespace pdf417
