// The members both guide printers (cls_ImpressaoA and the database-reading
// printer of cls_Impressao) have alike: the box, filled-box and circle
// primitives, each trapping its errors into its own class's log through the
// class's Trap, and the drawing of a frame's steps through them. A printer
// class derives from SharedPrintingMembers<its interface, itself> and makes
// the template its friend.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "printing/page_ink.h"

namespace oq::printing {

template <class Interface, class Self>
class SharedPrintingMembers : public Interface {
public:
    using PrinterRef = typename Interface::PrinterRef;

    void printaCaixa(com::Variant w, com::Variant h, com::Variant e, com::Variant X, com::Variant y,
                     PrinterRef& impressora) override {
        self().Trap("printaCaixa", [&] { DrawBox(Use(impressora), w, h, e, X, y); });
    }
    void printaCaixaFilled(com::Variant w, com::Variant h, com::Variant X, com::Variant y,
                           PrinterRef& impressora) override {
        self().Trap("printaCaixaFilled", [&] { DrawFilledBox(Use(impressora), w, h, X, y); });
    }
    void printacirculo(com::Variant X, com::Variant y, com::Variant R, PrinterRef& impressora) override {
        self().Trap("printacirculo", [&] { DrawCircle(Use(impressora), X, y, R); });
    }

protected:
    // Draws a frame's steps at the offsets `o` with the page's texts and
    // pictures; its boxes go through the object's own primitives above.
    void DrawFrameSteps(PrinterRef& impressora, const Offsets& o, std::vector<std::string> texts,
                        std::vector<com::Variant> pictures, std::span<const FrameStep> steps) {
        FrameContext c{
            Use(impressora),
            o,
            std::move(texts),
            std::move(pictures),
            [&](double w, double h, double e, double x, double y) {
                printaCaixa(w, h, e, o.left + x, o.top + y, impressora);
            },
            [&](double w, double h, double x, double y) { printaCaixaFilled(w, h, o.left + x, o.top + y, impressora); },
        };
        DrawFrame(c, steps);
    }

private:
    Self& self() { return static_cast<Self&>(*this); }
};

}  // namespace oq::printing
