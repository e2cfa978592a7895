#include "Host/Foundation/SDLLibrary.h"

#include <dlfcn.h>

#include <optional>
#include <type_traits>

namespace ns {

namespace {

// SDL2's ABI has kept this name for all of 2.x.
constexpr const char* kLibraryName = "libSDL2-2.0.so.0";

struct Opened
{
    std::optional<SDLLibrary> library;
    std::string problem;
};

Opened open()
{
    Opened opened;
    void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        opened.problem = std::string("cannot open ") + kLibraryName + " (" + (reason ? reason : "?") + ")";
        return opened;
    }
    SDLLibrary library{};
    auto take = [&](auto& entry, const char* name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(handle, name));
        if (!entry && opened.problem.empty())
            opened.problem = std::string(kLibraryName) + " has no " + name;
    };
#define QUELM_SDL_TAKE(name) take(library.name, "SDL_" #name);
    QUELM_SDL_FUNCTIONS(QUELM_SDL_TAKE)
#undef QUELM_SDL_TAKE
    // The library stays loaded for the life of the process, like a linked one.
    if (opened.problem.empty())
        opened.library = library;
    return opened;
}

const Opened& opened()
{
    static const Opened once = open();
    return once;
}

} // namespace

const SDLLibrary* SDLLibrary::shared()
{
    const Opened& o = opened();
    return o.library ? &*o.library : nullptr;
}

std::string SDLLibrary::problem() { return opened().problem; }

} // namespace ns
