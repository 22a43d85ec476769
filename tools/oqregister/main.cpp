// oqregister [-u] LIBRARY: records (or with -u removes) the classes of a
// component library in the per-user class registry, by calling the
// library's DllRegisterServer (DllUnregisterServer).
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "com/registry.h"

int main(int argc, char** argv) {
    bool unregister = argc == 3 && std::strcmp(argv[1], "-u") == 0;
    if (argc != 2 && !unregister) {
        std::fprintf(stderr, "uso: oqregister [-u] BIBLIOTECA\n");
        return 2;
    }
    const char* lib = argv[argc - 1];
    void* h = dlopen(lib, RTLD_NOW | RTLD_GLOBAL);
    if (!h) {
        std::fprintf(stderr, "oqregister: não foi possível carregar %s: %s\n", lib, dlerror());
        return 1;
    }
    const char* fn = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto call = reinterpret_cast<int32_t (*)()>(dlsym(h, fn));
    if (!call) {
        std::fprintf(stderr, "oqregister: %s não tem %s\n", lib, fn);
        return 1;
    }
    int32_t hr = call();
    if (hr != com::S_OK) {
        std::fprintf(stderr, "oqregister: %s falhou (0x%08X)\n", fn, static_cast<unsigned>(hr));
        return 1;
    }
    std::printf("%s: %s (%s)\n", fn, lib, com::RegistryPath().c_str());
    return 0;
}
