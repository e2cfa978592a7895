/*
 * Shows a message in a plain SDL window and blocks until the player dismisses it. The text is
 * drawn once into a memory bitmap, which is uploaded to a texture; after that the loop only copies
 * the texture to the window and polls for events. Drawing is separate from the window, so the
 * picture can be made without one.
 */
#include "Host/UIKit/MessageWindow.h"

#include "Host/UIKit/Font.h"
#include "Host/UIKit/SDLHandles.h"

#include <chrono>
#include <thread>

namespace ui {

namespace {

constexpr float kMessageMargin = 20;
constexpr char kCloseHint[] = "Click or press a key to close.";

// True once the player asked the window to go (its close button, a key, a click).
bool isDismissal(SDL_Event const& event)
{
    switch (event.type) {
    case SDL_QUIT:
    case SDL_KEYDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_FINGERUP:
        return true;
    case SDL_WINDOWEVENT:
        return event.window.event == SDL_WINDOWEVENT_CLOSE;
    default:
        return false;
    }
}

} // namespace

ns::Ref<cg::Context> drawMessagePicture(const std::string& title, const std::string& message)
{
    // As 32-bit little-endian words with alpha in the top byte, the pixels match the
    // SDL_PIXELFORMAT_ARGB8888 texture they are uploaded to, so both must change together.
    constexpr uint32_t kNativeARGB = cg::kImageAlphaPremultipliedFirst | cg::kBitmapByteOrder32Little;
    ns::Ref<cg::Context> picture = cg::Context::createBitmap(nullptr, kMessageWindowWidth, kMessageWindowHeight, 8, 0,
                                                             cg::ColorSpace::DeviceRGB, kNativeARGB);
    if (!picture)
        return picture;
    float const width = float(kMessageWindowWidth);
    float const height = float(kMessageWindowHeight);
    // y down, as views draw.
    picture->translateCTM(0, height);
    picture->scaleCTM(1, -1);
    picture->setFillColor(cg::Color{0.10f, 0.10f, 0.30f, 1.0f});
    picture->fillRect(cg::makeRect(0, 0, width, height));
    // drawInRect takes no context and draws into the current one, so the picture has to be pushed
    // first and popped before returning.
    cg::pushContext(picture.get());
    float const textWidth = width - 2 * kMessageMargin;
    Font const titleFont = Font::boldSystemFontOfSize(20);
    Font const bodyFont = Font::systemFontOfSize(15);
    Font const hintFont = Font::systemFontOfSize(12);
    float y = 40;
    picture->setFillColor(cg::Color{1.0f, 1.0f, 1.0f, 1.0f});
    // The body starts 20 below the title's measured height. A title 24 high puts y at 40 + 24 + 20
    // = 84 and leaves the body 480 - 84 - 70 = 326, ending at 410, above the hint at 430.
    y += drawInRect(title, Rect{kMessageMargin, y, textWidth, 60}, titleFont, LineBreakMode::WordWrap,
                    TextAlignment::Center)
             .height +
         20;
    picture->setFillColor(cg::Color{0.90f, 0.90f, 0.95f, 1.0f});
    drawInRect(message, Rect{kMessageMargin, y, textWidth, height - y - 70}, bodyFont, LineBreakMode::WordWrap,
               TextAlignment::Left);
    picture->setFillColor(cg::Color{0.70f, 0.70f, 0.80f, 1.0f});
    drawInRect(kCloseHint, Rect{kMessageMargin, height - 50, textWidth, 20}, hintFont, LineBreakMode::Clip,
               TextAlignment::Center);
    cg::popContext();
    return picture;
}

bool runMessageWindow(const std::string& title, const std::string& message)
{
    if (!ns::SDLLibrary::shared())
        return false;
    // The picture is made in memory and only copied to the window: no GL context is needed.
    sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Declared before the window, renderer and texture: locals are destroyed in reverse order, so
    // those three go while this object still exists.
    SDLVideoSubsystem video;
    if (!video.init())
        return false;
    SDLWindowPtr window(sdl().CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                           kMessageWindowWidth, kMessageWindowHeight, 0));
    if (!window)
        return false;
    SDLRendererPtr renderer(sdl().CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    ns::Ref<cg::Context> picture = drawMessagePicture(title, message);
    if (!renderer || !picture)
        return false;
    SDLTexturePtr texture(sdl().CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                              kMessageWindowWidth, kMessageWindowHeight));
    // The bitmap's own row length is passed, so the upload holds even if rows are padded. SDL
    // reports failure with a nonzero result.
    if (!texture || sdl().UpdateTexture(texture.get(), nullptr, picture->data(), int(picture->bytesPerRow())) != 0)
        return false;
    auto present = [&] {
        sdl().RenderClear(renderer.get());
        sdl().RenderCopy(renderer.get(), texture.get(), nullptr, nullptr);
        sdl().RenderPresent(renderer.get());
    };
    present();
    // Nothing moves in this window: it is drawn again only when uncovered, and looks for the
    // player's answer a few times a second.
    for (;;) {
        SDL_Event event;
        bool redraw = false;
        while (sdl().PollEvent(&event)) {
            if (isDismissal(event))
                return true;
            // Gathers all pending expose events into one redraw.
            redraw |= event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED;
        }
        if (redraw)
            present();
        // The pause keeps the loop from spinning; an answer waits about 50 ms at most before it is
        // seen.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace ui
