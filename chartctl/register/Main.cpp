// plotvane-register [/u] [library]: registers (or with /u unregisters) the chart control library
// for the current user, as a self-registering library is registered: by calling its exports. A
// relative library path is taken from the current folder. A library that is gone cannot unregister
// itself: its registration is then removed by the control's class id.

#include "chartctl/Registration.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

const char* const kUsage = "usage: plotvane-register [/u] libplotvane.so\n"
                           "\n"
                           "Registers the chart control library for the current user; /u (or -u)\n"
                           "unregisters it, also when the library file is gone. A relative path is\n"
                           "taken from the current folder.\n";

bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// /u for a library that cannot be loaded: its registration goes by class id when it names that
// file, or a file that is gone. A registration of another library that is still there stays.
int UnregisterMissing(const std::string& library, const char* loadError)
{
    const std::string registered = RegisteredChartLibrary();
    std::error_code error;
    const std::string given = std::filesystem::weakly_canonical(library, error).string();
    if (registered.empty()) {
        std::fprintf(stderr, "%s\nThe chart control is not registered: nothing to remove.\n", loadError);
        return 0;
    }
    if (registered != library && registered != given && Exists(registered)) {
        std::fprintf(stderr, "%s\nThe chart control is registered with %s, which stays.\n", loadError,
                     registered.c_str());
        return 1;
    }
    const std::int32_t hr = UnregisterChartLibrary();
    if (hr < 0) {
        std::fprintf(stderr, "removing the registration of %s failed: 0x%08X\n", registered.c_str(),
                     static_cast<unsigned>(hr));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    bool unregister = false;
    std::string library;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "/u") == 0 || std::strcmp(argv[i], "-u") == 0)
            unregister = true;
        else
            library = argv[i];
    }
    if (library.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // dlopen looks for a name without a slash in the library search path, not in the current folder.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(library, error);
    if (!error)
        library = absolute.string();
    // The library stays mapped until the tool exits: it brings Qt and Qt's own dependencies into
    // the process, which are not made to be unloaded (libgomp, below Qt Core, loses what its start-up
    // allocated when it goes).
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        const std::string loadError = dlerror();
        if (unregister && !Exists(library))
            return UnregisterMissing(library, loadError.c_str());
        std::fprintf(stderr, "%s\n", loadError.c_str());
        return 1;
    }
    const char* name = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    using Entry = std::int32_t (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, name));
    if (!entry) {
        std::fprintf(stderr, "%s: no %s\n", library.c_str(), name);
        dlclose(handle);
        return 1;
    }
    const std::int32_t hr = entry();
    if (hr < 0)
        std::fprintf(stderr, "%s failed: 0x%08X\n", name, static_cast<unsigned>(hr));
    dlclose(handle);
    return hr < 0 ? 1 : 0;
}
