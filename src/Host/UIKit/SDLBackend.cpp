// The windowed backend: an SDL2 window showing the composited 320 x 480 image scaled up to
// fit the desktop (keeping its aspect), mouse and touch-screen input in screen points.
// Desktop conventions: the game's icon, never smaller than one phone screen, its size and
// place remembered between runs (user defaults), F11 or Alt+Enter toggles fullscreen (the
// image keeps its aspect), Ctrl+Q quits as closing the window does.

#include "Host/CoreGraphics/CairoHandles.h"
#include "Host/Foundation/Bundle.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/UIKit/Application.h"
#include "Host/UIKit/Host.h"
#include "Host/UIKit/Pasteboard.h"
#include "Host/UIKit/SDLEventWatch.h"
#include "Host/UIKit/SDLHandles.h"
#include "Host/UIKit/WindowPlace.h"

#include <algorithm>
#include <cairo.h>
#include <cstdio>

namespace ui {

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 480;
// "x y width height" of the window when it last closed (not fullscreen).
constexpr const char* kGeometryKey = "QuelmWindowGeometry";

// Replaces `place` with the remembered window place when that still fits on a display (a
// monitor unplugged since must not leave the window out of sight).
void useRememberedGeometry(SDL_Rect& place)
{
    std::optional<ui::WindowPlace> const remembered =
        ui::parseWindowPlace(ns::UserDefaults::standard().stringForKey(kGeometryKey));
    if (!remembered || remembered->width < kWidth || remembered->height < kHeight)
        return;
    SDL_Rect rect{remembered->x, remembered->y, remembered->width, remembered->height};
    for (int i = 0, count = sdl().GetNumVideoDisplays(); i < count; ++i) {
        SDL_Rect display, overlap;
        if (sdl().GetDisplayBounds(i, &display) == 0 && sdl().IntersectRect(&rect, &display, &overlap) &&
            overlap.w >= kWidth / 2 && overlap.h >= kHeight / 2) {
            place = rect;
            return;
        }
    }
}

void setIcon(SDL_Window* window)
{
    std::string path = ns::Bundle::main().pathForResource("quelm_icon", "png");
    if (path.empty())
        return;
    cg::CairoSurfacePtr owner(cairo_image_surface_create_from_png(path.c_str()));
    cairo_surface_t* png = owner.get();
    if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(png);
        // The icon borrows the picture's pixels: it goes first.
        SDLSurfacePtr icon(sdl().CreateRGBSurfaceWithFormatFrom(
            cairo_image_surface_get_data(png), cairo_image_surface_get_width(png), cairo_image_surface_get_height(png),
            32, cairo_image_surface_get_stride(png), SDL_PIXELFORMAT_ARGB8888));
        if (icon)
            sdl().SetWindowIcon(window, icon.get());
    }
}

Key keyOf(SDL_Keycode code)
{
    switch (code) {
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_a:
        return Key::A;
    case SDLK_d:
        return Key::D;
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Return;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_HOME:
        return Key::Home;
    case SDLK_END:
        return Key::End;
    case SDLK_DELETE:
        return Key::Delete;
    case SDLK_c:
        return Key::C;
    case SDLK_v:
        return Key::V;
    case SDLK_x:
        return Key::X;
    default:
        return Key::Other;
    }
}

class SDLBackend final : public Backend
{
public:
    // The window, renderer and texture are owners and go after this.
    ~SDLBackend() override
    {
        Pasteboard::useSystem({});
        rememberGeometry();
    }

    bool open() override
    {
        if (!ns::SDLLibrary::shared()) {
            ns::logError("SDL: %s", ns::SDLLibrary::problem().c_str());
            return false;
        }
        // Any GL the window's video driver sets up goes through EGL, like the game's own
        // context: a GLX context left current on the main thread would keep the game's EGL
        // context from being made current there at launch. A value in the environment wins.
        sdl().SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        if (!m_video.init()) {
            ns::logError("SDL video: %s", sdl().GetError());
            return false;
        }
        sdl().SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // Only a 320 x 480 image is shown, so SDL's software renderer suffices, and the
        // window then needs no GL context next to the game's own (the environment's
        // SDL_RENDER_DRIVER still wins).
        sdl().SetHint(SDL_HINT_RENDER_DRIVER, "software");
        sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        sdl().SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        // The largest whole scale that fits 90% of the desktop, at least 1.
        int scale = 1;
        SDL_Rect usable;
        if (sdl().GetDisplayUsableBounds(0, &usable) == 0)
            scale = std::max(1, std::min(usable.w * 9 / 10 / kWidth, usable.h * 9 / 10 / kHeight));
        SDL_Rect place{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED),
                       kWidth * scale, kHeight * scale};
        useRememberedGeometry(place);
        m_window.reset(sdl().CreateWindow("Quelm", place.x, place.y, place.w, place.h, SDL_WINDOW_RESIZABLE));
        if (!m_window) {
            ns::logError("SDL window: %s", sdl().GetError());
            return false;
        }
        sdl().SetWindowMinimumSize(m_window.get(), kWidth, kHeight);
        setIcon(m_window.get());
        m_renderer.reset(sdl().CreateRenderer(m_window.get(), -1, 0));
        if (!m_renderer)
            m_renderer.reset(sdl().CreateRenderer(m_window.get(), -1, SDL_RENDERER_SOFTWARE));
        if (!m_renderer) {
            ns::logError("SDL renderer: %s", sdl().GetError());
            return false;
        }
        // Scales with letterboxing and maps mouse positions to screen points.
        sdl().RenderSetLogicalSize(m_renderer.get(), kWidth, kHeight);
        m_texture.reset(sdl().CreateTexture(m_renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                            kWidth, kHeight));
        sdl().StopTextInput();
        // Text fields copy to and paste from the desktop's clipboard while the window is open.
        Pasteboard::useSystem({[] {
                                   std::string text;
                                   if (char* held = sdl().GetClipboardText()) {
                                       text = held;
                                       sdl().free(held);
                                   }
                                   return text;
                               },
                               [](std::string const& text) { sdl().SetClipboardText(text.c_str()); }});
        return m_texture != nullptr;
    }

    Point fingerPoint(float fx, float fy) const
    {
        int w = 0, h = 0;
        sdl().GetWindowSize(m_window.get(), &w, &h);
        float sx = 1, sy = 1;
        sdl().RenderGetScale(m_renderer.get(), &sx, &sy);
        SDL_Rect vp;
        sdl().RenderGetViewport(m_renderer.get(), &vp);
        return {fx * static_cast<float>(w) / sx - static_cast<float>(vp.x),
                fy * static_cast<float>(h) / sy - static_cast<float>(vp.y)};
    }

    void pollEvents(Input& input, Application& application) override
    {
        SDL_Event e;
        while (sdl().PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                application.terminate();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    input.releaseAll();
                    application.resignActive();
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    application.becomeActive();
                } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    present(nullptr);
                }
                break;
            case SDL_MOUSEBUTTONDOWN: {
                // One button at a time: the left one touches, the right one puts two fingers down.
                Point const p{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
                if (e.button.which == SDL_TOUCH_MOUSEID || m_mouseButton != 0)
                    break;
                if (e.button.button == SDL_BUTTON_LEFT) {
                    m_mouseButton = SDL_BUTTON_LEFT;
                    input.pointerDown(Input::kMouseId, p);
                } else if (e.button.button == SDL_BUTTON_RIGHT) {
                    m_mouseButton = SDL_BUTTON_RIGHT;
                    input.pairDown(p);
                }
                break;
            }
            case SDL_MOUSEMOTION: {
                if (e.motion.which == SDL_TOUCH_MOUSEID)
                    break;
                Point const p{static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
                m_pointer = p;
                if (m_mouseButton == SDL_BUTTON_LEFT)
                    input.pointerMove(Input::kMouseId, p);
                else if (m_mouseButton == SDL_BUTTON_RIGHT)
                    input.pairMove(p);
                break;
            }
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != m_mouseButton)
                    break;
                Point const p{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
                m_mouseButton = 0;
                if (e.button.button == SDL_BUTTON_LEFT)
                    input.pointerUp(Input::kMouseId, p);
                else
                    input.pairUp(p);
                break;
            }
            case SDL_FINGERDOWN:
                input.pointerDown(static_cast<long>(e.tfinger.fingerId), fingerPoint(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                input.pointerMove(static_cast<long>(e.tfinger.fingerId), fingerPoint(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                input.pointerUp(static_cast<long>(e.tfinger.fingerId), fingerPoint(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_MOUSEWHEEL: {
                float notches = static_cast<float>(e.wheel.y);
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                    notches = -notches;
                input.wheel(notches, m_pointer);
                break;
            }
            case SDL_KEYDOWN: {
                SDL_Keycode const key = e.key.keysym.sym;
                Uint16 const mods = e.key.keysym.mod;
                bool const alt = (mods & KMOD_ALT) != 0;
                if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
                    if (e.key.repeat == 0)
                        toggleFullscreen();
                    break;
                }
                if (key == SDLK_q && (mods & KMOD_CTRL) != 0) {
                    application.terminate();
                    break;
                }
                input.keyDown(keyOf(key), e.key.repeat != 0, {(mods & KMOD_SHIFT) != 0, (mods & KMOD_CTRL) != 0});
                break;
            }
            case SDL_KEYUP:
                input.keyUp(keyOf(e.key.keysym.sym));
                break;
            case SDL_TEXTINPUT:
                input.text(e.text.text);
                break;
            default:
                break;
            }
        }
    }

    void present(cairo_surface_t* image) override
    {
        if (image) {
            cairo_surface_flush(image);
            // Cairo's ARGB32 is native-endian 32-bit ARGB, which is SDL's ARGB8888.
            sdl().UpdateTexture(m_texture.get(), nullptr, cairo_image_surface_get_data(image),
                                cairo_image_surface_get_stride(image));
        }
        show();
    }

    void presentParts(cairo_surface_t* image, const ns::PixelBoxes& parts) override
    {
        cairo_surface_flush(image);
        const int stride = cairo_image_surface_get_stride(image);
        // Only the changed rows and columns go to the texture.
        for (const ns::PixelBox& part : parts.boxes()) {
            const SDL_Rect rect{part.x, part.y, part.width, part.height};
            sdl().UpdateTexture(m_texture.get(), &rect,
                                cairo_image_surface_get_data(image) + part.y * stride + part.x * 4, stride);
        }
        show();
    }

    void show()
    {
        sdl().SetRenderDrawColor(m_renderer.get(), 0, 0, 0, 255);
        sdl().RenderClear(m_renderer.get());
        sdl().RenderCopy(m_renderer.get(), m_texture.get(), nullptr, nullptr);
        sdl().RenderPresent(m_renderer.get());
    }

    void toggleFullscreen()
    {
        bool const fullscreen = (sdl().GetWindowFlags(m_window.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (!fullscreen)
            rememberGeometry();
        sdl().SetWindowFullscreen(m_window.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        present(nullptr);
    }

    // Keeps the window's place for the next run (not while fullscreen: the place before it).
    void rememberGeometry()
    {
        if (!m_window || (sdl().GetWindowFlags(m_window.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            return;
        SDL_Rect r;
        sdl().GetWindowPosition(m_window.get(), &r.x, &r.y);
        sdl().GetWindowSize(m_window.get(), &r.w, &r.h);
        std::string const text = ui::formatWindowPlace({r.x, r.y, r.w, r.h});
        ns::UserDefaults& defaults = ns::UserDefaults::standard();
        if (defaults.stringForKey(kGeometryKey) != text) {
            defaults.setString(text, kGeometryKey);
            (void)defaults.synchronize();
        }
    }

    bool watchEvents(ns::RunLoop& loop, std::function<void()> wake) override
    {
        m_watch = SDLEventWatch::create(m_window.get(), loop, std::move(wake));
        return m_watch != nullptr;
    }

    void setTextInputActive(bool on) override
    {
        if (on)
            sdl().StartTextInput();
        else
            sdl().StopTextInput();
    }

private:
    // Destroyed bottom up: texture, renderer, window, then the video subsystem.
    SDLVideoSubsystem m_video;
    SDLWindowPtr m_window;
    SDLRendererPtr m_renderer;
    SDLTexturePtr m_texture;
    // Goes first: it pumps the window's events.
    std::unique_ptr<SDLEventWatch> m_watch;
    // The mouse button held (SDL_BUTTON_LEFT or SDL_BUTTON_RIGHT), 0 for none.
    Uint8 m_mouseButton = 0;
    // Where the mouse pointer was last seen, in screen points (off the screen until it moves).
    Point m_pointer{-1, -1};
};

} // namespace

std::unique_ptr<Backend> makeSDLBackend() { return std::make_unique<SDLBackend>(); }

} // namespace ui
