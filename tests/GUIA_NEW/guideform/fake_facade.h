// A guide service standing in for the library's under its ProgID: it
// records every call with its arguments, answers DoValidaGuia and
// ImprimeGuia as the test sets, and can run a step of the test's own when
// the guide check reaches it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "com/object.h"
#include "core/library_objects.h"
#include "vb/convert.h"

namespace guidetest {

struct Call {
    std::string member;
    std::vector<std::string> args;
};

struct FacadeScript {
    std::vector<Call> calls;
    com::Variant validaGuia;  // Empty: the guide passes
    std::string imprimeGuia = "<LIST><ITEM><ERRO_ID>0</ERRO_ID><LOG_FILE></LOG_FILE></ITEM></LIST>";
    std::function<void()> onValidaGuia;
    bool printRaises = false;  // ImprimeGuia raises an error
    int created = 0;

    std::vector<Call> of(const std::string& member) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.member == member) out.push_back(c);
        return out;
    }
};

class FakeFacade : public com::Object {
public:
    explicit FakeFacade(std::shared_ptr<FacadeScript> s) : s_(std::move(s)) { ++s_->created; }
    std::string_view ClassName() const override { return "cls_ValProdutosA"; }
    com::Variant Invoke(std::string_view name, com::CallKind, com::Args& args) override {
        Call c{std::string(name), {}};
        for (const com::Variant& a : args) {
            const com::Variant& v = a.deref();
            c.args.push_back(v.isString() ? v.str() : vb::CStr(v));
        }
        s_->calls.push_back(c);
        if (name == "DoValidaGuia") {
            if (s_->onValidaGuia) s_->onValidaGuia();
            return s_->validaGuia;
        }
        if (name == "ImprimeGuia") {
            if (s_->printRaises) com::Raise(482, "Erro de impressora.");
            return com::Variant(s_->imprimeGuia);
        }
        return com::Variant();
    }

private:
    std::shared_ptr<FacadeScript> s_;
};

// Puts a fake guide service in place for the life of the object.
class ScopedFakeFacade {
public:
    ScopedFakeFacade() : script(std::make_shared<FacadeScript>()) {
        auto s = script;
        core::SetCreator(core::kFacadeProgId,
                               [s] { return com::Ref<com::Object>(com::MakeRef<FakeFacade>(s)); });
    }
    ~ScopedFakeFacade() { core::SetCreator(core::kFacadeProgId, {}); }
    std::shared_ptr<FacadeScript> script;
    FacadeScript* operator->() const { return script.get(); }
};

inline com::Variant Rejection(int code) {
    return com::Variant(com::Array::FromList({com::Variant(code), com::Variant(std::string("desc"))}));
}

}  // namespace guidetest
