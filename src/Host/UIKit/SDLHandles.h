#pragma once
// Owners of SDL handles: each destroys its window, renderer, texture or surface when it goes, and the
// video subsystem is left once its owner goes. Declare them in that order (subsystem first) so
// members are destroyed texture, renderer, window, then the subsystem. Only made once
// ns::SDLLibrary::shared() has opened the library.

#include "Host/Foundation/SDLLibrary.h"

#include <memory>

namespace ui {

// The opened SDL library; callers have checked that ns::SDLLibrary::shared() is not null.
inline const ns::SDLLibrary& sdl() { return *ns::SDLLibrary::shared(); }

struct SDLDeleter
{
    void operator()(SDL_Window* window) const { sdl().DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { sdl().DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { sdl().DestroyTexture(texture); }
    void operator()(SDL_Surface* surface) const { sdl().FreeSurface(surface); }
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
            sdl().QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDLVideoSubsystem(SDLVideoSubsystem const&) = delete;
    SDLVideoSubsystem& operator=(SDLVideoSubsystem const&) = delete;

    // False (and nothing to leave) when SDL refuses.
    bool init()
    {
        m_entered = sdl().InitSubSystem(SDL_INIT_VIDEO) == 0;
        return m_entered;
    }

private:
    bool m_entered = false;
};

} // namespace ui
