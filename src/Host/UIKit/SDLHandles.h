#pragma once
// Owners of SDL handles: each destroys its window, renderer, texture or surface when it goes, and the
// video subsystem is left once its owner goes. Declare them in that order (subsystem first) so
// members are destroyed texture, renderer, window, then the subsystem.

#include <SDL.h>

#include <memory>

namespace ui {

struct SDLDeleter
{
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

using SDLWindowPtr = std::unique_ptr<SDL_Window, SDLDeleter>;
using SDLRendererPtr = std::unique_ptr<SDL_Renderer, SDLDeleter>;
using SDLTexturePtr = std::unique_ptr<SDL_Texture, SDLDeleter>;
using SDLSurfacePtr = std::unique_ptr<SDL_Surface, SDLDeleter>;

// The video subsystem while held: init() enters it, the owner's end leaves it.
class SDLVideoSubsystem
{
public:
    SDLVideoSubsystem() = default;
    ~SDLVideoSubsystem()
    {
        if (m_entered)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDLVideoSubsystem(SDLVideoSubsystem const&) = delete;
    SDLVideoSubsystem& operator=(SDLVideoSubsystem const&) = delete;

    // False (and nothing to leave) when SDL refuses.
    bool init()
    {
        m_entered = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        return m_entered;
    }

private:
    bool m_entered = false;
};

} // namespace ui
