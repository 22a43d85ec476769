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
