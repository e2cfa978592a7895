#include "Host/Foundation/SDLLibrary.h"

#include "Host/Foundation/DynamicLibrary.h"
#include "Host/Foundation/SessionBus.h"

#include <optional>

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
    // SDL's start-up connects to the session bus (input methods, the screen saver): where there
    // is none it must not launch one.
    preventSessionBusAutolaunch();
    Opened opened;
    DynamicLibrary file(kLibraryName);
    SDLLibrary library{};
#define QUELM_SDL_TAKE(name) file.take(library.name, "SDL_" #name);
    QUELM_SDL_FUNCTIONS(QUELM_SDL_TAKE)
#undef QUELM_SDL_TAKE
    opened.problem = file.problem();
    if (file.usable())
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
