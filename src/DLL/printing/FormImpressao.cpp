#include "printing/FormImpressao.h"

#include <map>
#include <mutex>

#include "print/device.h"
#include "printing/pictures/pictures_data.h"

namespace {

std::string Lower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// The pictures by lower-case name, read from the resources on first use.
const std::map<std::string, com::Ref<print::Picture>>& Pictures() {
    static std::once_flag once;
    static std::map<std::string, com::Ref<print::Picture>>* pictures = nullptr;
    std::call_once(once, [] {
        auto* m = new std::map<std::string, com::Ref<print::Picture>>();
        namespace res = oq::printing::pictures;
        for (unsigned long i = 0; i < res::kCount; ++i) {
            const res::Entry& e = res::kEntries[i];
            (*m)[Lower(e.name)] = print::Picture::FromData(e.png, e.size, e.name);
        }
        pictures = m;  // kept for the life of the process
    });
    return *pictures;
}

}  // namespace

const com::DispatchTable* CommonDialog::Table() const {
    static const com::DispatchTable t =
        com::DispatchBuilder<CommonDialog>()
            .prop("CancelError", &CommonDialog::CancelError, &CommonDialog::put_CancelError)
            .prop("PrinterDefault", &CommonDialog::PrinterDefault, &CommonDialog::put_PrinterDefault)
            .prop("Flags", &CommonDialog::Flags, &CommonDialog::put_Flags)
            .build();
    return &t;
}

FormImpressao::FormImpressao() : dialog_(com::MakeRef<CommonDialog>()) {}

FormImpressao::GuidePictures FormImpressao::PicturesOfAGuide() {
    auto get = [&](const char* name) { return com::Ref<com::Object>(Picture(name)); };
    GuidePictures p;
    p.logo = get("PictlogoOrvane");
    const char* const strips[16] = {"Pic_Barra_A1", "Pic_barraB1", "pic_barraC1", "pic_barraD1",
                                    "pic_barraE1",  "pic_barraF1", "pic_barraG1", "pic_barraH1",
                                    "pic_barraI1",  "pic_barraJ1", "pic_barraK1", "pic_barraL1",
                                    "pic_barraM1",  "pic_barraN1", "pic_barraO1", "pic_barraP1"};
    for (size_t i = 0; i < 16; ++i) p.columns[i] = get(strips[i]);
    p.circle = get("pic_circuloAceiteConferido");
    p.euro = get("pic_euro");
    p.cobrado = get("pict_cobrado");
    p.ecAceitante = get("pict_ec_aceitante");
    p.ponto = get("pict_ponto");
    p.virgula = get("pict_virgula");
    p.procComp = get("Pic_barra_ProcessadoComp");
    return p;
}

com::Ref<print::Picture> FormImpressao::Picture(std::string_view control) {
    const auto& all = Pictures();
    auto it = all.find(Lower(control));
    if (it == all.end()) print::RaisePrinter(print::kErrInvalidPicture, std::string(control));
    return it->second;
}

const std::vector<std::string>& FormImpressao::PictureNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (unsigned long i = 0; i < oq::printing::pictures::kCount; ++i)
            n.emplace_back(oq::printing::pictures::kEntries[i].name);
        return n;
    }();
    return names;
}

const com::DispatchTable* FormImpressao::Table() const {
    static const com::DispatchTable t = [] {
        com::DispatchBuilder<FormImpressao> b;
        for (const std::string& name : PictureNames())
            b.raw(name, [name](com::Object& o, com::Args& a) -> com::Variant {
                com::FitArgs(a, 0, "");
                return com::Variant(static_cast<FormImpressao&>(o).Picture(name));
            });
        b.propGet("CdgPrint1", &FormImpressao::CdgPrint1);
        return b.build();
    }();
    return &t;
}
