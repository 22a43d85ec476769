#include "com/object.h"

#include <atomic>

namespace com {

// ---------------------------------------------------------------- errors

Error::Error(int32_t number, std::string description, std::string source, int32_t nativeError)
    : number_(number), description_(std::move(description)), source_(std::move(source)), nativeError_(nativeError) {}

std::string ErrorText(int32_t number) {
    switch (number) {
        case err::InvalidCall: return "Chamada de procedimento ou argumento inválido";
        case err::Overflow: return "Capacidade excedida";
        case err::OutOfMemory: return "Memória insuficiente";
        case err::SubscriptOutOfRange: return "Índice fora do intervalo";
        case err::OutOfStackSpace: return "Espaço de pilha insuficiente";
        case err::TypeMismatch: return "Tipos incompatíveis";
        case 52: return "Nome ou número de ficheiro incorrecto";
        case err::FileNotFound: return "Ficheiro não encontrado";
        case 57: return "Erro de entrada/saída do dispositivo";
        case 61: return "Disco cheio";
        case 70: return "Permissão negada";
        case 75: return "Erro de acesso ao caminho/ficheiro";
        case 76: return "Caminho não encontrado";
        case err::ObjectNotSet: return "Variável de objecto ou variável de bloco With não definida";
        case err::InvalidUseOfNull: return "Utilização inválida de Null";
        case err::CantCreateObject: return "O componente ActiveX não pode criar o objecto";
        case err::NoSuchMember: return "O objecto não suporta esta propriedade ou método";
        case err::ArgNotOptional: return "Argumento não opcional";
        case err::WrongArgCount: return "Número de argumentos errado ou atribuição de propriedade inválida";
        default: return "Erro definido pela aplicação ou pelo objecto";
    }
}

void Raise(int32_t number, std::string description, std::string source) {
    if (description.empty()) description = ErrorText(number);
    throw Error(number, std::move(description), std::move(source));
}

// ---------------------------------------------------------------- objects

namespace {
std::atomic<long> g_live{0};
}

Object::Object() { ++g_live; }
Object::~Object() { --g_live; }
long Object::LiveObjects() { return g_live.load(); }

void Object::Destroy(Object* o) noexcept {
    // Objects hold objects (a guide its list of lines, a list its items,
    // each item a record with lists of its own), nested as deep as a script
    // makes them. Deleted from inside the destructor of the one that holds
    // it, each level would take frames of the stack, and a deep enough
    // nesting would overflow it. So an object whose last reference goes
    // while another is being deleted in this thread waits, and the outermost
    // deletion deletes the waiting ones after it, one after another: when
    // the first Release returns, all of them are gone, as they would be
    // otherwise. The waiting objects are linked through themselves, so that
    // this needs no memory (nor anything a thread's end destroys first).
    thread_local bool deleting = false;
    thread_local Object* waiting = nullptr;
    if (deleting) {
        o->later_ = waiting;
        waiting = o;
        return;
    }
    deleting = true;
    delete o;
    while (waiting) {
        Object* next = waiting;
        waiting = next->later_;
        delete next;
    }
    deleting = false;
}

void* Object::QueryInterface(std::string_view) { return nullptr; }

std::string LowerAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

const Member* DispatchTable::Find(std::string_view name) const {
    auto it = index_.find(LowerAscii(name));
    return it == index_.end() ? nullptr : &members_[it->second];
}

Member& DispatchTable::Add(std::string_view name) {
    std::string key = LowerAscii(name);
    auto it = index_.find(key);
    if (it != index_.end()) return members_[it->second];
    index_.emplace(key, members_.size());
    members_.push_back(Member{std::string(name), {}, {}, {}});
    return members_.back();
}

void FitArgs(Args& args, size_t params, std::string_view) {
    if (args.size() > params) Raise(err::WrongArgCount);
    while (args.size() < params) args.push_back(Variant::Missing());
}

Variant Object::Invoke(std::string_view name, CallKind kind, Args& args) {
    // Self-reference for the duration of the call: a member may drop the
    // caller's last reference.
    Ref<Object> keep(this);
    const DispatchTable* table = Table();
    const Member* m = table ? table->Find(name) : nullptr;
    if (!m) Raise(err::NoSuchMember);

    if (kind == CallKind::Get) {
        if (!m->get) Raise(err::NoSuchMember);
        // With more arguments than a property takes, the property is read
        // without them and they go to its value's default member
        // (rs.Fields(0) is rs.Fields.Item(0)).
        if (args.empty()) return m->get(*this, args);
        if (m->params >= 0 && args.size() > static_cast<size_t>(m->params)) {
            // Only a property passes extra arguments on; a method refuses them
            // before it runs.
            if (!m->property) Raise(err::WrongArgCount);
        } else if (m->params >= 0) {
            return m->get(*this, args);
        } else {
            try {
                return m->get(*this, args);
            } catch (const Error& e) {
                // A free-form member that takes fewer arguments.
                if (e.number() != err::WrongArgCount) throw;
            }
        }
        Args none;
        Variant r = m->get(*this, none);
        if (r.type() != VarType::Object || !r.object()) Raise(err::WrongArgCount);
        Ref<Object> target = r.object();
        std::string_view def = target->DefaultMember();
        if (def.empty()) Raise(err::WrongArgCount);
        return target->Invoke(def, CallKind::Get, args);
    }

    if (args.empty()) Raise(err::ArgNotOptional);
    Variant value = args.back().deref();
    Args rest(args.begin(), args.end() - 1);
    if (kind == CallKind::Let) {
        if (m->let) {
            m->let(*this, rest, value);
            return Variant();
        }
        // Assigning a value to an object property goes to its default member.
        if (m->get && rest.empty()) {
            Args none;
            Variant cur = m->get(*this, none);
            if (cur.type() == VarType::Object && cur.object() && !cur.object()->DefaultMember().empty()) {
                Args one{value};
                return cur.object()->Invoke(cur.object()->DefaultMember(), CallKind::Let, one);
            }
        }
        Raise(err::NoSuchMember);
    }
    if (!m->set) Raise(err::NoSuchMember);
    m->set(*this, rest, value);
    return Variant();
}

Variant CallByName(const Variant& obj, std::string_view name, CallKind kind, Args args) {
    const Variant& d = obj.deref();
    if (d.type() != VarType::Object) Raise(err::ObjectNotSet);
    const Ref<Object>& o = d.object();
    if (!o) Raise(err::ObjectNotSet);
    // A member that asks its items by name may reach itself again (a
    // script can put a customer among its own contracts): the calls then
    // never end, and the stack would overflow. Beyond kMostNested such a
    // call raises error 28 instead.
    thread_local int nested = 0;
    if (nested >= kMostNested) Raise(err::OutOfStackSpace);
    struct Nesting {
        Nesting() { ++nested; }
        ~Nesting() { --nested; }
    } nesting;
    return o->Invoke(name, kind, args);
}

}  // namespace com
