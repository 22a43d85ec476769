// The largest page a guide prints: the data string of its symbol, which
// every symbol shape the settings store must be able to encode.
//
// It is laid out as any guide is (guide_layout.h) and composed as any page
// is (cod2d.h, cls_ImpressaoA::PageData), from a guide made as large as one
// page can show: a line on each of the page's rows, each line with as many
// special services as stand beside it on its row (three codes, one of them
// with an amount), every field at its full width. The fields a clerk types
// (campaign code, customer reference, commitment number, credential) hold
// letters in the mix of small and capital letters that text compaction
// makes dearest; the others hold digits, or the letter their code lists
// give (the access prefix, the product, the payment flags).
//
// A line whose services run over from an earlier page carries all of them
// in the symbol of the page where it ends, up to the 99 entries its count
// holds: such a page can be longer than this one.
#pragma once

#include <string>

namespace oq::printing {

std::string LargestPageData();

}  // namespace oq::printing
