// Checking a line before it joins the guide: the local rules in their order
// (the first that fails shows its message and may move the focus), the
// per-thousand question, then the guide service's line check, whose refusal
// is shown with the values the rule tables would allow.
#pragma once

#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "com/variant.h"
#include "linedialog/line_draft.h"

namespace linedialog {

// What DoValidaProduto receives, in its order.
struct ValidaProdutoArgs {
    std::string produto, zona;
    int32_t peso = 0;
    std::string velocidade, formato, preTratamento, desconto, ambito, sampling, servicos;
};

// The guide service's line check: empty when valid, else (code, text).
using ValidadorDeLinha = std::function<com::Variant(const ValidaProdutoArgs&)>;
// Replaces the check (tests); an empty function restores the guide service.
void SetValidadorDeLinha(ValidadorDeLinha v);

// DoValida: true when the line passes; the working line must have been
// filled by FormularioParaLinha just before. Its first rule: the weight,
// quantity, weeks and EC boxes hold digits alone (or nothing), else the
// first that does not is named ("O campo Quantidade só pode conter
// algarismos.") and takes the focus.
bool DoValida(LineDraft& d);

// MostraErroValidacao: the message of a rejection code, with the possible
// values where the code concerns one field; a code without a message shows
// nothing.
void MostraErroValidacao(LineDraft& d, int16_t code);
// The rejection codes that have a message, in their table's order.
std::vector<int16_t> CodigosDeRecusa();

}  // namespace linedialog
