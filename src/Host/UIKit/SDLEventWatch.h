#pragma once
// Wakes the main thread when the window system has events for SDL, so the display tick can
// sleep while nothing happens instead of polling for them every frame. A run loop source on
// the X display's connection: before the loop waits, SDL reads what has arrived (events Xlib
// took in meanwhile included); when that queued any, or when the connection turns readable,
// `wake` is called. Other window systems are not watched (create() returns null).

#include "Host/Foundation/RunLoop.h"

#include <SDL.h>

#include <functional>
#include <memory>

namespace ui {

class SDLEventWatch final : public ns::RunLoop::Source
{
public:
    // Watches `window`'s connection on `loop`, the calling thread's (the main thread's, which
    // handles SDL's events); null when it cannot be watched.
    static std::unique_ptr<SDLEventWatch> create(SDL_Window* window, ns::RunLoop& loop, std::function<void()> wake);
    ~SDLEventWatch() override;
    SDLEventWatch(const SDLEventWatch&) = delete;
    SDLEventWatch& operator=(const SDLEventWatch&) = delete;

    std::chrono::steady_clock::time_point prepare(std::vector<pollfd>& descriptors) override;
    void perform(std::span<const pollfd> descriptors) override;

private:
    SDLEventWatch(ns::RunLoop& loop, int descriptor, std::function<void()> wake);

    ns::RunLoop& m_loop;
    int m_descriptor;
    std::function<void()> m_wake;
};

} // namespace ui
