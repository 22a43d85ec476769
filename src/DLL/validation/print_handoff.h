// The print hand-off of the guide service: the one place where a loaded
// guide goes to the printer.
//
// ImprimeGuia(True), and ImprimeGuia(False) for a guide whose lines and
// guide check passed, make the hidden print form and call Imprime_Guias with
// its pictures and the guide's identification; Imprime_Guias hands
// everything it received to HandOffToPrinting and, whatever that answers,
// then empties the façade's four guide arrays.
//
// HandOffToPrinting gives the printing object copies of the façade's arrays
// (facade.Arrays()), sets the printer up, reads the copies and margins from
// row 0 of arrParametros, makes every page's symbol data and encodes it
// (a guide whose pages cannot all carry their symbol prints nothing), and
// prints every copy as a print job of its own. A copy that does not print
// whole (a drawing member's error, the printer refusing the job) prints
// nothing and ends the print. The outcome goes back to ImprimeGuia's result
// document; when copies printed before the failure, its description names
// them and those that did not print ("A guia foi impressa só em parte: foi
// impresso o Original; não foi impresso o Duplicado 1: <why>").
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "com/object.h"

class cls_ValProdutosA;

namespace validation {

// What Imprime_Guias received, as it received it. The object arguments are
// the caller's own variables: `impr` is set to the library's printer and
// `DuplOrig` counts the copies printed.
struct PrintJob {
    com::Ref<com::Object>* myPrintForm = nullptr;
    com::Ref<com::Object>* impr = nullptr;
    com::Ref<com::Object>* PicLogoOrvane = nullptr;
    std::array<com::Ref<com::Object>*, 16> Pic{};  // the column strips A to P
    com::Ref<com::Object>* CirculoAceiteConferido = nullptr;
    std::string CodCLiente;
    int32_t NReq = 0;
    int16_t Nvia = 0;
    com::Ref<com::Object>* pic_euro = nullptr;
    com::Ref<com::Object>* pict_cobrado = nullptr;
    com::Ref<com::Object>* pict_ec_aceitante = nullptr;
    com::Ref<com::Object>* pict_ponto = nullptr;
    com::Ref<com::Object>* pict_virgula = nullptr;
    com::Ref<com::Object>* pic_procComp = nullptr;
    int32_t* DuplOrig = nullptr;
    std::string dtRequisicao;
    std::string NGUIA_2;
};

// How a print ended: number 0 when every copy printed whole, else the
// error's number and a Portuguese description (logged, never raised).
struct PrintOutcome {
    int32_t number = 0;
    std::string description;
};

// Prints the guide loaded in `facade`.
PrintOutcome HandOffToPrinting(cls_ValProdutosA& facade, PrintJob& job);

}  // namespace validation
