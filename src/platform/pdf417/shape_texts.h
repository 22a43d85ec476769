// What the clerk reads about a symbol's shape, worded once for the settings
// dialog and for a print: the shape's settings, the rule it breaks with what
// mends it, and what would let it hold a text (pdf417::WhatWouldHold). The
// settings are named as the settings dialog's refusals have always named
// them ("Nº de colunas", "Nº de linhas", "Error level"), each the box of a
// label of the dialog ("Nº  Colunas", "Nº Linhas", "Error Level").
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pdf417/pdf417.h"

namespace pdf417 {

// "Nº de colunas 24, Nº de linhas 40 e Error level 5".
std::string ShapeText(int32_t columns, int32_t rows, int32_t errorLevel);

// The rule a shape breaks (Rows, Area or Columns, the last at the error
// level given), as a sentence: "Nº de linhas deve ser 0 ou estar entre 3 e
// 90.". Empty for a fault that is no such rule.
std::string RuleText(ShapeFault fault, int32_t errorLevel);

// What mends that rule, without a final stop: "Corrija o Nº de linhas".
std::string RuleMend(ShapeFault fault);

// The advice of a remedy, without a final stop: "Aumente o Nº de colunas ou
// diminua o Error level para 6". Nothing when nothing helps.
std::optional<std::string> AdviceText(const Remedy& remedy);

}  // namespace pdf417
