// Reads arbitrary bytes as the bundle's manifest, then looks each listed name up in a resources
// folder as the launch check does: a name that would leave the folder is never found.
#include "Host/Foundation/Bundle.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A folder with one file beside it: "../beside.png" must never be found through it.
    static std::string const folder = [] {
        char pattern[] = "/tmp/quelm-fuzz-bundle-XXXXXX";
        std::string const root = ::mkdtemp(pattern);
        std::string const inside = root + "/Resources";
        ::mkdir(inside.c_str(), 0700);
        if (FILE* beside = std::fopen((root + "/beside.png").c_str(), "w"))
            std::fclose(beside);
        return inside;
    }();
    static ns::Bundle const bundle(folder);
    std::string const text(reinterpret_cast<char const*>(data), size);
    for (std::string const& name : ns::Bundle::generatedNamesInManifest(text)) {
        std::string const path = bundle.pathForResource(name, "");
        if (!path.empty() && path.rfind(folder + "/", 0) != 0)
            __builtin_trap();
        if (!path.empty() && path.find("/../") != std::string::npos)
            __builtin_trap();
    }
    return 0;
}
