// oqregister [-u] LIBRARY: records (or with -u removes) the classes of a
// component library in the per-user class registry, by calling the
// library's DllRegisterServer (DllUnregisterServer).
#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "com/registry.h"

// Parses the command line with the shared parser, loads LIBRARY, looks up DllUnregisterServer when
// -u was given (else DllRegisterServer), calls it, and prints the registry path only when it
// returns S_OK. Exit status is 1 on any load, lookup or call failure and 2 on wrong usage.
int main(int argc, char** argv) {
    bool unregister = false;
    const quillar::cli::Command command{
        "oqregister",
        "usage: oqregister [-u] LIBRARY\n"
        "Records the classes of the component LIBRARY in the class registry; with -u removes them.\n",
        1, 1, {{"-u", &unregister}}};
    std::vector<std::string> operands;
    if (auto status = quillar::cli::Parse(command, argc, argv, operands)) return *status;
    const char* lib = operands[0].c_str();
    // RTLD_NOW resolves every symbol at load, so a library with an unresolved dependency fails
    // here instead of during the call.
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
        // The cast prints a negative failure code as eight hex digits.
        std::fprintf(stderr, "oqregister: %s falhou (0x%08X)\n", fn, static_cast<unsigned>(hr));
        return 1;
    }
    std::printf("%s: %s (%s)\n", fn, lib, com::RegistryPath().c_str());
    return 0;
}
