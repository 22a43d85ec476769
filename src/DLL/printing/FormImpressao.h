// FormImpressao: the library's print form, never shown. It holds the
// pictures the guide page paints (the logo, the column strips A to P, the
// dashed circle, the euro sign, "Cobrado", the acceptance labels, the
// decimal point and comma, the "Processado por Computador" bar and the older
// logo that nothing paints) and the print-dialog control CdgPrint1, which
// keeps its settings and is never opened.
//
// Each picture is reached by its picture box's name, from C++
// (form->Picture("pict_ponto")) or by name (form.pict_ponto), names without
// regard to case; it is a print::Picture that PaintPicture paints at its own
// size, 15 twips per pixel. The pictures are read once per process from the
// library's resources and shared; they never change. Making a form opens no
// window and needs no event loop.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "com/object.h"
#include "print/picture.h"

// The print-dialog control of the form: CancelError, PrinterDefault and
// Flags keep what they are given. Printing never opens it.
class CommonDialog : public com::Object {
public:
    std::string_view ClassName() const override { return "CommonDialog"; }
    bool CancelError() { return cancelError_; }
    void put_CancelError(bool v) { cancelError_ = v; }
    bool PrinterDefault() { return printerDefault_; }
    void put_PrinterDefault(bool v) { printerDefault_ = v; }
    int32_t Flags() { return flags_; }
    void put_Flags(int32_t v) { flags_ = v; }

protected:
    const com::DispatchTable* Table() const override;

private:
    bool cancelError_ = false;
    bool printerDefault_ = true;
    int32_t flags_ = 0;
};

class FormImpressao : public com::Object {
public:
    static com::Ref<FormImpressao> New() { return com::MakeRef<FormImpressao>(); }
    FormImpressao();
    std::string_view ClassName() const override { return "FormImpressao"; }

    // The picture of the picture box `control`; raises 481 (invalid picture)
    // with the name when the form has no such picture.
    com::Ref<print::Picture> Picture(std::string_view control);
    com::Ref<CommonDialog> CdgPrint1() { return dialog_; }

    // The names of the form's 25 picture boxes, in the form's order.
    static const std::vector<std::string>& PictureNames();

    // The pictures a guide page paints, as the guide service hands them to
    // the printing.
    struct GuidePictures {
        com::Ref<com::Object> logo;
        std::array<com::Ref<com::Object>, 16> columns;  // the column strips A to P
        com::Ref<com::Object> circle, euro, cobrado, ecAceitante, ponto, virgula, procComp;
    };
    GuidePictures PicturesOfAGuide();

protected:
    const com::DispatchTable* Table() const override;

private:
    com::Ref<CommonDialog> dialog_;
};
