#include "records/cls_ParametroA.h"

#include "vb/convert.h"

com::Variant cls_ParametroA::SelectAll(com::Ref<com::Object>& /*rs*/) { return com::Variant(); }

void cls_ParametroA::DoSave() {}

void cls_ParametroA::PreencheObjecto(com::Variant& arrParametros) {
    // The array is indexed parameter first, then row; only row 0 is read.
    // Anything that is not an array gives the defaults.
    const auto values = Values();
    const com::Variant& a = arrParametros.deref();
    if (!a.isArray()) {
        for (size_t k = 0; k < oq::parametros::kCount; ++k) *values[k] = oq::parametros::kDefaults[k];
        return;
    }
    const com::Array& arr = a.array();
    for (size_t k = 0; k < oq::parametros::kCount; ++k) *values[k] = vb::CStr(arr.at(static_cast<int32_t>(k), 0));
}

const com::DispatchTable* cls_ParametroA::Table() const {
    using I = _cls_ParametroA;
    static const com::DispatchTable t = com::DispatchBuilder<I>()
        OQ_DISP_PARAMETRO_PROPS(I)
        .method("SelectAll", &I::SelectAll)
        .method("DoSave", &I::DoSave)
        .method("PreencheObjecto", &I::PreencheObjecto)
        .build();
    return &t;
}
