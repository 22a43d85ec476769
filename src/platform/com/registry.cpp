/*
 * Keeps a per-user text file that maps each class id and ProgID to the library that serves it, and
 * creates objects from that file. Register and Unregister rebuild the file from ReadRegistry's
 * entries, minus any that match the given classes by class id or ProgID (ignoring case). The new
 * file is written to a temporary file that is then renamed over the old one. CreateObject reads
 * the file and loads the matching library once per process. It then calls the library's
 * DllGetClassObject, which uses GetClassObject on the server side, and asks the returned
 * ClassFactory for an instance. Every client-side failure raises error 429.
 */
#include "com/registry.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace fs = std::filesystem;

namespace com {

// A non-empty QUILLAROS_REGISTRY wins outright. Otherwise an empty XDG_DATA_HOME or HOME counts as
// unset, and when neither is usable the file goes under the system temporary directory.
std::string RegistryPath() {
    if (const char* p = std::getenv("QUILLAROS_REGISTRY"); p && *p) return p;
    fs::path base;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) base = x;
    else if (const char* h = std::getenv("HOME"); h && *h) base = fs::path(h) / ".local" / "share";
    else base = fs::temp_directory_path();
    return (base / "quillaros" / "classes.reg").string();
}

std::vector<RegistryEntry> ReadRegistry() {
    std::vector<RegistryEntry> out;
    // A missing or unreadable file yields an empty list, because the stream just reads no lines.
    std::ifstream f(RegistryPath());
    std::string line;
    while (std::getline(f, line)) {
        // Strips a trailing carriage return so that files written with CRLF line ends still split
        // cleanly.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        RegistryEntry e;
        // A line needs two tabs, and the library is the rest of the line; a line with fewer fields
        // is dropped. Example: "{A}\tLib.Cls\t/x/lib.so" gives clsid {A}, progid Lib.Cls and
        // library /x/lib.so.
        if (std::getline(s, e.clsid, '\t') && std::getline(s, e.progid, '\t') && std::getline(s, e.library))
            out.push_back(std::move(e));
    }
    return out;
}

namespace {

// Compares after ASCII lowering, so class ids and ProgIDs match whatever their letter case.
bool SameName(std::string_view a, std::string_view b) { return LowerAscii(a) == LowerAscii(b); }

// Readers see either the old or the new file, because the rename happens only after the full list
// is flushed to path.tmp. Returns false when the temporary file cannot be opened or flushed, or
// when the rename fails.
bool WriteRegistry(const std::vector<RegistryEntry>& entries) {
    fs::path path = RegistryPath();
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    fs::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream f(tmp, std::ios::trunc);
        if (!f) return false;
        // Begins with '#', so ReadRegistry skips this heading line.
        f << "# class id\tProgID\tlibrary\n";
        for (const RegistryEntry& e : entries) f << e.clsid << '\t' << e.progid << '\t' << e.library << '\n';
        if (!f.flush()) return false;
    }
    fs::rename(tmp, path, ec);
    return !ec;
}

// Every current entry except those sharing a class id or a ProgID with any of the given classes.
// Register uses it to replace old entries and Unregister uses it to drop them.
std::vector<RegistryEntry> Without(const std::vector<ClassInfo>& classes) {
    std::vector<RegistryEntry> kept;
    for (RegistryEntry& e : ReadRegistry()) {
        bool ours = false;
        for (const ClassInfo& c : classes)
            if (SameName(e.clsid, c.clsid) || SameName(e.progid, c.progid)) ours = true;
        if (!ours) kept.push_back(std::move(e));
    }
    return kept;
}

}  // namespace

namespace server {

// Matching entries are removed first, so registering twice leaves one entry per class, pointing at
// the newest library path.
int32_t Register(const std::vector<ClassInfo>& classes, const std::string& libraryPath) {
    std::vector<RegistryEntry> entries = Without(classes);
    for (const ClassInfo& c : classes) entries.push_back({c.clsid, c.progid, libraryPath});
    return WriteRegistry(entries) ? S_OK : SELFREG_E_CLASS;
}

int32_t Unregister(const std::vector<ClassInfo>& classes) {
    return WriteRegistry(Without(classes)) ? S_OK : SELFREG_E_CLASS;
}

// Hands out a new ClassFactory for the class whose id matches clsid (ignoring case); a null clsid
// matches no class.
int32_t GetClassObject(const std::vector<ClassInfo>& classes, const char* clsid, Object** factory) {
    if (!factory) return CLASS_E_CLASSNOTAVAILABLE;
    *factory = nullptr;
    for (const ClassInfo& c : classes) {
        if (clsid && SameName(c.clsid, clsid)) {
            Ref<ClassFactory> f = MakeRef<ClassFactory>(c);
            *factory = f.detach();  // the caller owns this reference
            return S_OK;
        }
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

// S_OK only when no Object of any class is alive in the process.
int32_t CanUnloadNow() { return Object::LiveObjects() == 0 ? S_OK : S_FALSE; }

// Resolves symbolic links when it can, otherwise returns the name dladdr reported; returns empty
// when the address lies in no loaded object.
std::string LibraryPathOf(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) && info.dli_fname) {
        std::error_code ec;
        fs::path p = fs::canonical(info.dli_fname, ec);
        return ec ? std::string(info.dli_fname) : p.string();
    }
    return {};
}

}  // namespace server

Ref<Object> CreateObject(std::string_view name) {
    const RegistryEntry* found = nullptr;
    std::vector<RegistryEntry> entries = ReadRegistry();
    // Keeps the last matching entry, so a later line overrides an earlier one with the same name.
    for (const RegistryEntry& e : entries)
        if (SameName(e.progid, name) || SameName(e.clsid, name)) found = &e;
    if (!found) Raise(err::CantCreateObject);

    // Libraries stay loaded for the life of the process.
    static std::mutex mu;
    // Keyed by the library path string; the mutex covers both lookup and dlopen, so concurrent
    // first calls load a library once.
    static std::map<std::string, void*> loaded;
    void* handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(mu);
        auto it = loaded.find(found->library);
        if (it != loaded.end()) {
            handle = it->second;
        } else {
            // RTLD_NOW resolves every symbol at load time, so a library with unresolved symbols
            // fails here with 429 rather than at a later call.
            handle = dlopen(found->library.c_str(), RTLD_NOW | RTLD_GLOBAL);
            if (!handle) Raise(err::CantCreateObject);
            loaded.emplace(found->library, handle);
        }
    }
    auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
    if (!getClassObject) Raise(err::CantCreateObject);
    Object* raw = nullptr;
    if (getClassObject(found->clsid.c_str(), &raw) != S_OK || !raw) Raise(err::CantCreateObject);
    // GetClassObject passed over one reference; wrapping it adds a second one, and the next line
    // balances that.
    Ref<Object> factoryObj(raw);
    raw->Release();  // Ref took its own reference
    // Only a ClassFactory can create instances; any other object handed back by the library raises
    // 429.
    auto* factory = dynamic_cast<ClassFactory*>(factoryObj.get());
    if (!factory) Raise(err::CantCreateObject);
    Ref<Object> obj = factory->CreateInstance();
    if (!obj) Raise(err::CantCreateObject);
    return obj;
}

}  // namespace com
