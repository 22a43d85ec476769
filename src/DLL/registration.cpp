// The library's classes and the exported functions of a self-registering
// component server.
#include "Orvane_Quillar.h"
#include "com/registry.h"
#include "records/cls_Guia_Cabecalho.h"
#include "records/cls_Guia_Linha.h"
#include "records/cls_Guia_SEspecial.h"
#include "import/cls_Importacao.h"
#include "records/cls_Cliente.h"
#include "records/cls_Contrato.h"
#include "records/cls_Guia.h"
#include "records/cls_Parametro.h"
#include "records/cls_ParametroA.h"
#include "records/cls_Ref.h"
#include "printing/cls_Impressao.h"
#include "printing/cls_ImpressaoA.h"
#include "validation/cls_ValProdutos.h"
#include "validation/cls_ValProdutosA.h"

namespace {

// Describes one class for the server: T's CLSID, the name "Orvane_Quillar." followed by the given
// name, and a factory that makes a new T on each call and hands it out as a plain object
// reference.
template <class T>
com::ClassInfo Class(const char* name) {
    return com::ClassInfo{T::CLSID, std::string("Orvane_Quillar.") + name,
                          [] { return com::Ref<com::Object>(com::MakeRef<T>()); }};
}

// The list is built once, on first use, and the four exported functions below all read this same
// list.
const std::vector<com::ClassInfo>& Classes() {
    static const std::vector<com::ClassInfo> classes = {
        Class<cls_Guia_Cabecalho>("cls_Guia_Cabecalho"),
        Class<cls_Guia_Linha>("cls_Guia_Linha"),
        Class<cls_Guia_SEspecial>("cls_Guia_SEspecial"),
        Class<cls_Importacao>("cls_Importacao"),
        Class<cls_Cliente>("cls_Cliente"),
        Class<cls_Contrato>("cls_Contrato"),
        Class<cls_Parametro>("cls_Parametro"),
        Class<cls_ParametroA>("cls_ParametroA"),
        Class<cls_Guia>("cls_Guia"),
        Class<cls_Ref_ADistribuicao>("cls_Ref_ADistribuicao"),
        Class<cls_Ref_ESampling>("cls_Ref_ESampling"),
        Class<cls_Ref_Formato>("cls_Ref_Formato"),
        Class<cls_Ref_Produto>("cls_Ref_Produto"),
        Class<cls_Ref_SEspeciais>("cls_Ref_SEspeciais"),
        Class<cls_Ref_Velocidade>("cls_Ref_Velocidade"),
        Class<cls_Ref_ZTaxacao>("cls_Ref_ZTaxacao"),
        Class<cls_Ref_Descontos>("cls_Ref_Descontos"),
        Class<cls_Ref_Conteudos>("cls_Ref_Conteudos"),
        Class<cls_Ref_RefCliente>("cls_Ref_RefCliente"),
        Class<cls_Ref_PreTratamento>("cls_Ref_PreTratamento"),
        Class<cls_Impressao>("cls_Impressao"),
        Class<cls_ImpressaoA>("cls_ImpressaoA"),
        Class<cls_ValProdutosA>("cls_ValProdutosA"),
        Class<cls_ValProdutos>("cls_ValProdutos"),
    };
    return classes;
}

}  // namespace

extern "C" {

// The library's own path is found from the address of Classes, a function inside this library, and
// registered with every class in the list.
__attribute__((visibility("default"))) int32_t DllRegisterServer() {
    return com::server::Register(Classes(), com::server::LibraryPathOf(reinterpret_cast<const void*>(&Classes)));
}

// Removes the registration of every class in the list.
__attribute__((visibility("default"))) int32_t DllUnregisterServer() { return com::server::Unregister(Classes()); }

// Looks up clsid among the listed classes and, through the registry code, hands back a factory for
// it in factory.
__attribute__((visibility("default"))) int32_t DllGetClassObject(const char* clsid, com::Object** factory) {
    return com::server::GetClassObject(Classes(), clsid, factory);
}

// Whether the library may be unloaded is left wholly to the server code; these entries are
// exported under their C names.
__attribute__((visibility("default"))) int32_t DllCanUnloadNow() { return com::server::CanUnloadNow(); }
}
