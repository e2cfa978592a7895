#include "Host/UIKit/SDLEventWatch.h"

#include "Host/Foundation/DynamicLibrary.h"
#include "Host/Foundation/Log.h"
#include "Host/UIKit/SDLHandles.h"

#include <SDL_syswm.h>

namespace ui {

namespace {

// The descriptor of the window's X display connection, or -1.
int x11ConnectionOf(SDL_Window* window)
{
    using GetInfo = SDL_bool(SDL_Window*, SDL_SysWMinfo*);
    // Declared only with the window-system types, so not among the library's usual entries.
    static GetInfo* getInfo = [] {
        GetInfo* entry = nullptr;
        ns::DynamicLibrary("libSDL2-2.0.so.0").take(entry, "SDL_GetWindowWMInfo");
        return entry;
    }();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!getInfo || !getInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return -1;
    return ConnectionNumber(info.info.x11.display);
}

} // namespace

std::unique_ptr<SDLEventWatch> SDLEventWatch::create(SDL_Window* window, ns::RunLoop& loop, std::function<void()> wake)
{
    const int descriptor = x11ConnectionOf(window);
    if (descriptor < 0) {
        ns::logInfo("window events are polled every frame (only an X display connection is watched)");
        return nullptr;
    }
    std::unique_ptr<SDLEventWatch> watch(new SDLEventWatch(loop, descriptor, std::move(wake)));
    watch->m_loop.addSource(watch.get());
    return watch;
}

SDLEventWatch::SDLEventWatch(ns::RunLoop& loop, int descriptor, std::function<void()> wake)
    : m_loop(loop), m_descriptor(descriptor), m_wake(std::move(wake))
{}

SDLEventWatch::~SDLEventWatch() { m_loop.removeSource(this); }

std::chrono::steady_clock::time_point SDLEventWatch::prepare(std::vector<pollfd>& descriptors)
{
    // Events Xlib read in with other requests (a present, say) no longer show on the
    // connection: SDL takes them all in first, and queued ones are due at once.
    sdl().PumpEvents();
    if (sdl().HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
        return std::chrono::steady_clock::now();
    descriptors.push_back({m_descriptor, POLLIN, 0});
    return std::chrono::steady_clock::time_point::max();
}

void SDLEventWatch::perform(std::span<const pollfd> descriptors)
{
    // Served also when another source of the loop is ready: only events of its own wake.
    if (descriptors.empty() || descriptors.front().revents != 0)
        m_wake();
}

} // namespace ui
