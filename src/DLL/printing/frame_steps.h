// The fixed frames of the two guide printers as tables of drawing steps,
// and the cells of the twelfth row each printer blanks when a line moves
// off it: the older frame of the database-reading printer (cls_Impressao)
// and the current frame of cls_ImpressaoA. Both frames open with the same
// steps and share the charges and sender fields, the amount cells and the
// accepting-office field, so they stand side by side in one file: what
// differs between the two pages is seen at a glance.
//
// DrawFrame (page_ink.h) draws a table; positions are millimetres before
// the page offsets.
#pragma once

#include <span>
#include <vector>

#include "printing/page_ink.h"

namespace oq::printing {

// The older frame: "OBJECTOS POSTAIS", payment by cash, deferred or JPP,
// and twelve detail rows of character cells, one cell per character.
const std::vector<FrameStep>& OlderFrameSteps();
// The current frame: "OBJETOS POSTAIS", payment by cash, prepaid or credit,
// twelve ruled rows and the commitment's box.
const std::vector<FrameStep>& CurrentFrameSteps();

// The cells of the twelfth row that Apaga_RegsUltima_linha blanks.
std::span<const BlankCell> OlderLastRowCells();
std::span<const BlankCell> CurrentLastRowCells();

}  // namespace oq::printing
