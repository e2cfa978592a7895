// Quads drawn texel for pixel on the software renderer: sampled without filtering, opaque ones
// drawn without blending, a frame drawn by its visible parts only (its opaque parts unblended)
// and the background under it left out where the frame hides it. Each frame is compared
// byte for byte with the same quads drawn the plain way (filtered and blended, the texture's
// shape unknown to the drawing layer).

#include "integration/Media/GLSceneFixture.h"

#include "Graphics/OpenGL/Setup2DRenderingState.h"
#include "Graphics/OpenGL/Texture2D.h"

#include <cstdlib>
#include <functional>

using quelm::test::GLScene;

namespace {

class OneToOneFill : public GLScene
{
protected:
    // A texture of noise; alpha from `alpha(x, y)` over the picture, 0 in the padding.
    static ns::Ref<Texture2D> noise(unsigned w, unsigned h, unsigned cw, unsigned ch,
                                    std::function<uint8_t(unsigned, unsigned)> const& alpha)
    {
        std::vector<uint8_t> pixels(size_t(w) * h * 4, 0);
        for (unsigned y = 0; y < ch; ++y)
            for (unsigned x = 0; x < cw; ++x) {
                uint8_t* p = &pixels[(size_t(y) * w + x) * 4];
                for (int c = 0; c < 3; ++c)
                    p[c] = uint8_t(std::rand());
                p[3] = alpha(x, y);
            }
        return Texture2D::createWithData(pixels.data(), kTexture2DPixelFormat_RGBA8888, w, h, {float(cw), float(ch)});
    }

    static std::vector<uint8_t> frame()
    {
        vyglFlush();
        std::vector<uint8_t> pixels(320 * 480 * 4);
        glReadPixels(0, 0, 320, 480, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // The texture's picture into the rect the plain way: bound without its shape.
    static void plainDraw(Texture2D const& texture, cg::Rect r)
    {
        float vertices[] = {r.origin.x,
                            r.origin.y,
                            0,
                            r.origin.x + r.size.width,
                            r.origin.y,
                            0,
                            r.origin.x,
                            r.origin.y + r.size.height,
                            0,
                            r.origin.x + r.size.width,
                            r.origin.y + r.size.height,
                            0};
        float coordinates[] = {0, 0, texture.maxS(), 0, 0, texture.maxT(), texture.maxS(), texture.maxT()};
        vyglBindTexture(texture.name());
        vyglRenderQuad(vertices, coordinates, nullptr);
    }

    // Draws `scene` twice, the game's way and the plain way, and compares the frames.
    static void expectSamePixels(std::function<void(bool plain)> const& scene)
    {
        std::vector<uint8_t> frames[2];
        for (int plain = 0; plain < 2; ++plain) {
            EGLWrapper::beginScene();
            vyglBlendingSet(kVyglBlendingAlpha);
            vyglColor4f(1, 1, 1, 1);
            {
                Setup2DRenderingState portrait(false);
                scene(plain != 0);
            }
            frames[plain] = frame();
        }
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < frames[0].size(); ++i)
            if (frames[0][i] != frames[1][i] && differing++ == 0)
                first = i;
        EXPECT_EQ(differing, 0u) << "first at pixel " << (first / 4) % 320 << ", " << 479 - first / 4 / 320;
    }
};

} // namespace

TEST_F(OneToOneFill, TheGameDrawsTheSamePixelsAsPlainFilteredBlendedQuads)
{
    std::srand(11);
    auto const opaque = [](unsigned, unsigned) { return uint8_t(255); };
    auto const speckled = [](unsigned, unsigned) { return uint8_t(std::rand()); };
    ns::Ref<Texture2D> backdrop = noise(512, 512, 320, 480, opaque);
    ns::Ref<Texture2D> sprite = noise(64, 64, 46, 46, speckled);
    ns::Ref<Texture2D> tile = noise(32, 32, 20, 20, opaque);
    // A frame: a bar and rails, soft at their inner edges, and a see-through window.
    ns::Ref<Texture2D> border = noise(512, 512, 320, 480, [](unsigned x, unsigned y) {
        if (y < 70 || x < 10 || x >= 306)
            return uint8_t(255);
        if (y < 76 || x < 12 || x >= 304)
            return uint8_t(std::rand() % 200 + 1);
        return uint8_t(0);
    });
    ASSERT_TRUE(backdrop->isOpaque());
    ASSERT_FALSE(border->isOpaque());

    expectSamePixels([&](bool plain) {
        // The backdrop is left out where the frame drawn last hides it.
        plain ? plainDraw(*backdrop, cg::makeRect(0, 0, 320, 480))
              : backdrop->drawInRectWhereSeenThrough(cg::makeRect(0, 0, 320, 480), *border);
        // Sprites that rose under the frame's bar and lie under its rails, some see-through.
        for (cg::Rect const at : {cg::makeRect(40, 20, 46, 46), cg::makeRect(150, 50, 46, 46),
                                  cg::makeRect(0, 200, 46, 46), cg::makeRect(290, 300, 46, 46)}) {
            vyglColor4f(1, 1, 1, at.origin.x > 100 ? 0.6f : 1.0f);
            plain ? plainDraw(*sprite, at) : sprite->drawInRect(at);
        }
        for (int i = 0; i < 12; ++i) {
            cg::Rect const at = cg::makeRect(float(15 + 48 * (i % 6)), float(79 + 48 * (i / 6)), 46, 46);
            vyglColor4f(i % 3 ? 1.0f : 0.4f, i % 3 ? 1.0f : 0.4f, i % 3 ? 1.0f : 0.4f, i % 4 ? 1.0f : 0.5f);
            plain ? plainDraw(*sprite, at) : sprite->drawInRect(at);
            plain ? plainDraw(*tile, cg::makeRect(at.origin.x + 3, at.origin.y + 40, 20, 20))
                  : tile->drawInRect(cg::makeRect(at.origin.x + 3, at.origin.y + 40, 20, 20));
        }
        vyglColor4f(1, 1, 1, 1);
        // A part of a sheet, mirrored, as sprites are drawn.
        if (plain) {
            float vertices[] = {100, 300, 0, 80, 300, 0, 100, 320, 0, 80, 320, 0};
            float coordinates[] = {10.0f / 64, 10.0f / 64, 30.0f / 64, 10.0f / 64,
                                   10.0f / 64, 30.0f / 64, 30.0f / 64, 30.0f / 64};
            vyglBindTexture(sprite->name());
            vyglRenderQuad(vertices, coordinates, nullptr);
        } else {
            sprite->compositeToRect(cg::makeRect(80, 300, 20, 20), cg::makeRect(10, 10, 20, 20), 20);
        }
        vyglColor4f(0.2f, 0.7f, 0.3f, 1.0f);
        vyglBindTexture(0);
        float rect[] = {200, 400, 0, 260, 400, 0, 200, 430, 0, 260, 430, 0};
        vyglRenderQuad(rect, nullptr, nullptr); // untextured and opaque
        vyglColor4f(1, 1, 1, 1);
        plain ? plainDraw(*border, cg::makeRect(0, 0, 320, 480))
              : border->drawVisiblePartsInRect(cg::makeRect(0, 0, 320, 480));
    });
}

// Away from one texel a pixel (scaled, or off the pixel grid by a fraction) textures are still
// filtered: the middle of a two-texel texture stretched over 40 pixels is a blend of both.
TEST_F(OneToOneFill, QuadsOffTheGridAreStillFiltered)
{
    std::vector<uint8_t> pixels = {0, 0, 0, 255, 255, 255, 255, 255};
    ns::Ref<Texture2D> ramp = Texture2D::createWithData(pixels.data(), kTexture2DPixelFormat_RGBA8888, 2, 1, {2, 1});
    std::vector<uint8_t> dots(16 * 16 * 4, 0);
    for (size_t i = 0; i < dots.size(); i += 4) {
        dots[i] = (i / 4) % 2 ? 255 : 0;
        dots[i + 3] = 255;
    }
    ns::Ref<Texture2D> stripes =
        Texture2D::createWithData(dots.data(), kTexture2DPixelFormat_RGBA8888, 16, 16, {16, 16});
    {
        Setup2DRenderingState portrait(false);
        ramp->drawInRect(cg::makeRect(0, 0, 40, 10));
        stripes->drawInRect(cg::makeRect(100.5f, 100, 16, 16)); // half a pixel off
    }
    quelm::test::Pixel const middle = pixel(20, 5);
    EXPECT_GT(middle.r, 60);
    EXPECT_LT(middle.r, 200);
    quelm::test::Pixel const between = pixel(104, 108);
    EXPECT_GT(between.r, 60);
    EXPECT_LT(between.r, 200);
}
