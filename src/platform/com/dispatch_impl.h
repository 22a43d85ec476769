// Builder of dispatch tables: member functions of an interface become members
// reachable by name, their arguments converted with the run time's rules.
//
//   static const com::DispatchTable t = com::DispatchBuilder<_cls_X>()
//       .prop("vNReq", &_cls_X::get_vNReq, &_cls_X::put_vNReq)
//       .propRef("mColLinha", &_cls_X::get_mColLinha, &_cls_X::putref_mColLinha)
//       .method("DoSave", &_cls_X::DoSave)
//       .build();
//
// Parameter types and what the caller passes:
//   int16_t, int32_t, float, double, bool, std::string, com::Date   by value, converted
//   com::Variant / const com::Variant&                               by value; Missing when omitted
//   com::Variant&                                                    by reference
//   std::string&, int16_t&, int32_t&, bool&, double&                 by reference, converted both ways
//   com::Ref<T> / const com::Ref<T>&                                 an object (or Nothing)
//   com::Ref<T>&                                                     an object by reference
// Omitted trailing arguments are Missing; a typed parameter raises 449 for it.
#pragma once

#include <tuple>
#include <type_traits>

// The run time's conversions (vb/convert.h), declared here to keep the
// headers free of include cycles.
namespace vb {
int16_t CInt(const com::Variant& v);
int32_t CLng(const com::Variant& v);
float CSng(const com::Variant& v);
double CDbl(const com::Variant& v);
com::Currency CCur(const com::Variant& v);
bool CBool(const com::Variant& v);
std::string CStr(const com::Variant& v);
com::Date CDate(const com::Variant& v);
}  // namespace vb

namespace com {

namespace detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using element = T;
};

template <class T, class = void>
struct HasIID : std::false_type {};
template <class T>
struct HasIID<T, std::void_t<decltype(T::IID)>> : std::true_type {};

}  // namespace detail

template <class I>
Ref<I> QueryRef(const Ref<Object>& o) {
    if (!o) return Ref<I>();
    if constexpr (std::is_same_v<I, Object>) {
        return o;
    } else if constexpr (detail::HasIID<I>::value) {
        void* p = o->QueryInterface(I::IID);
        if (!p) Raise(err::TypeMismatch);
        return Ref<I>(static_cast<I*>(p));
    } else {
        I* p = dynamic_cast<I*>(o.get());
        if (!p) Raise(err::TypeMismatch);
        return Ref<I>(p);
    }
}

template <class I>
Ref<I> QueryRef(const Variant& v) {
    const Variant& d = v.deref();
    if (d.isMissing()) Raise(err::ArgNotOptional);
    if (d.type() != VarType::Object) Raise(err::TypeMismatch);
    // A variant that holds Nothing (a list's item a script set so, say)
    // names no object to use.
    if (!d.object()) Raise(err::ObjectNotSet);
    return QueryRef<I>(d.object());
}

namespace detail {

// Converts an argument to a parameter's value type.
template <class T>
T FromVariant(const Variant& a) {
    const Variant& v = a.deref();
    if constexpr (std::is_same_v<T, Variant>) {
        return v;
    } else {
        if (v.isMissing()) Raise(err::ArgNotOptional);
        if constexpr (std::is_same_v<T, int16_t>) return vb::CInt(v);
        else if constexpr (std::is_same_v<T, int32_t>) return vb::CLng(v);
        else if constexpr (std::is_same_v<T, float>) return vb::CSng(v);
        else if constexpr (std::is_same_v<T, double>) return vb::CDbl(v);
        else if constexpr (std::is_same_v<T, bool>) return vb::CBool(v);
        else if constexpr (std::is_same_v<T, std::string>) return vb::CStr(v);
        else if constexpr (std::is_same_v<T, Date>) return vb::CDate(v);
        else if constexpr (std::is_same_v<T, Currency>) return vb::CCur(v);
        else if constexpr (IsRef<T>::value) {
            if (v.isEmpty()) return T();
            if (v.type() != VarType::Object) Raise(err::TypeMismatch);
            return QueryRef<typename IsRef<T>::element>(v.object());
        } else {
            static_assert(sizeof(T) == 0, "unsupported parameter type");
        }
    }
}

template <class T>
Variant ToVariant(T&& value) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, Variant>) return std::forward<T>(value);
    else if constexpr (IsRef<D>::value) return Variant(Ref<Object>(value));
    else return Variant(std::forward<T>(value));
}

// Holds one argument for the duration of a call; writes by-reference values back.
template <class P>
struct ArgSlot {
    using V = std::remove_cv_t<std::remove_reference_t<P>>;
    static constexpr bool byRef = std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>;

    Variant* arg;
    Variant local;  // for Variant& when the caller passed a value
    std::conditional_t<std::is_same_v<V, Variant>, char, V> value{};

    explicit ArgSlot(Variant* a) : arg(a) {
        if constexpr (std::is_same_v<V, Variant>) {
            if constexpr (!byRef) local = arg->deref();
            else if (!arg->isByRef()) local = *arg;
        } else {
            value = FromVariant<V>(*arg);
        }
    }
    P get() {
        if constexpr (std::is_same_v<V, Variant>) {
            if constexpr (byRef) return arg->isByRef() ? arg->deref() : local;
            else return local;
        } else {
            return value;
        }
    }
    void writeBack() {
        if constexpr (byRef && !std::is_same_v<V, Variant>) {
            if (arg->isByRef()) arg->assign(ToVariant(value));
        }
    }
};

template <class R, class I, class... P, size_t... N>
Variant CallWith(I& self, R (I::*fn)(P...), Args& args, std::index_sequence<N...>) {
    std::tuple<ArgSlot<P>...> argSlots{ArgSlot<P>(&args[N])...};
    if constexpr (std::is_void_v<R>) {
        (self.*fn)(std::get<N>(argSlots).get()...);
        (std::get<N>(argSlots).writeBack(), ...);
        return Variant();
    } else {
        Variant r = ToVariant((self.*fn)(std::get<N>(argSlots).get()...));
        (std::get<N>(argSlots).writeBack(), ...);
        return r;
    }
}

}  // namespace detail

// Pads omitted trailing arguments with Missing; raises 450 for too many.
void FitArgs(Args& args, size_t params, std::string_view member);

template <class I>
class DispatchBuilder {
public:
    template <class R, class... P>
    DispatchBuilder& method(std::string_view name, R (I::*fn)(P...)) {
        Member& m = table_.Add(name);
        m.get = [fn](Object& o, Args& args) -> Variant {
            FitArgs(args, sizeof...(P), "");
            return detail::CallWith(static_cast<I&>(o), fn, args, std::index_sequence_for<P...>{});
        };
        m.params = static_cast<int>(sizeof...(P));
        m.property = false;
        return *this;
    }

    // Value property with get and let.
    template <class T, class S>
    DispatchBuilder& prop(std::string_view name, T (I::*getter)(), void (I::*setter)(S)) {
        propGet(name, getter);
        table_.Add(name).let = [setter](Object& o, Args& args, Variant& value) {
            if (!args.empty()) Raise(err::WrongArgCount);
            (static_cast<I&>(o).*setter)(detail::FromVariant<std::remove_cv_t<std::remove_reference_t<S>>>(value));
        };
        return *this;
    }

    template <class T>
    DispatchBuilder& propGet(std::string_view name, T (I::*getter)()) {
        Member& m = table_.Add(name);
        m.get = [getter](Object& o, Args& args) -> Variant {
            FitArgs(args, 0, "");
            return detail::ToVariant((static_cast<I&>(o).*getter)());
        };
        m.params = 0;
        m.property = true;
        return *this;
    }

    // Object property with get and set (by reference).
    template <class T, class S>
    DispatchBuilder& propRef(std::string_view name, T (I::*getter)(), void (I::*setter)(S)) {
        propGet(name, getter);
        table_.Add(name).set = [setter](Object& o, Args& args, Variant& value) {
            if (!args.empty()) Raise(err::WrongArgCount);
            (static_cast<I&>(o).*setter)(detail::FromVariant<std::remove_cv_t<std::remove_reference_t<S>>>(value));
        };
        return *this;
    }

    // Free-form member for what the helpers above cannot express.
    DispatchBuilder& raw(std::string_view name, std::function<Variant(Object&, Args&)> get,
                         std::function<void(Object&, Args&, Variant&)> let = {}) {
        Member& m = table_.Add(name);
        m.get = std::move(get);
        if (let) m.let = std::move(let);
        return *this;
    }

    DispatchTable build() { return std::move(table_); }

private:
    DispatchTable table_;
};

}  // namespace com
