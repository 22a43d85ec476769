// A full page of a guide: the data string of its symbol, which every
// symbol shape the settings store must be able to encode.
//
// It is laid out as any guide is (guide_layout.h) and composed as any page
// is (cod2d.h, cls_ImpressaoA::PageData), from a guide of twelve product
// lines, one on each of the page's rows, each line with two special
// services (the first with an amount, the second without): 963
// characters. Every field stands at its full width, and the fields a clerk
// types (campaign code, customer reference, commitment number, credential)
// hold digits, as they ordinarily do; the others hold digits, or the letter
// their code lists give (the access prefix, the product, the payment
// flags). A page of fewer lines or services needs no bigger symbol.
//
// Pages beyond it exist: typed fields holding letters (more still small and
// capital ones mixed, or accented ones), a third service beside a line, a
// line whose services run over from an earlier page (it carries all of
// them in the symbol of the page where it ends). A symbol setting may be
// too small for those; printing such a guide then says so.
#pragma once

#include <string>

namespace oq::printing {

std::string FullPageData();

}  // namespace oq::printing
