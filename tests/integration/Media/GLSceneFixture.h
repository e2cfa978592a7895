#pragma once
// The game's GL set-up on the software renderer: the render context with a 320 x 480 view
// framebuffer, the bitmapped fonts and the vygl layer; each test draws one frame and reads
// pixels back in the 2D space's coordinates (top left, y down).

#include "Graphics/Font/onBitmappedFonts.h"
#include "Graphics/OpenGL/EGLWrapper.h"
#include "Graphics/Rendering/vygl.h"
#include "Host/CoreGraphics/Image.h"
#include "Host/EAGL/Layer.h"
#include "unit/Media/MediaTestBundle.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quelm::test {

struct Pixel
{
    int r, g, b, a;
};

inline ::testing::AssertionResult near(Pixel p, Pixel want, int tolerance = 3)
{
    if (std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
        std::abs(p.b - want.b) <= tolerance && (want.a < 0 || std::abs(p.a - want.a) <= tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << p.r << ", " << p.g << ", " << p.b << ", " << p.a
                                         << ") wanted (" << want.r << ", " << want.g << ", " << want.b << ", " << want.a
                                         << ")";
}

// Writes a PNG of straight RGBA pixels (top row first) into the test bundle.
inline void writePNG(const std::string& fileName, int width, int height, const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> premultiplied = rgba;
    for (size_t i = 0; i < premultiplied.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            premultiplied[i + size_t(c)] = uint8_t((premultiplied[i + size_t(c)] * premultiplied[i + 3] + 127) / 255);
    ns::Ref<cg::Image> image = cg::Image::createWithPremultipliedRGBA(
        premultiplied.data(), width, height, cg::ColorSpace::DeviceRGB, cg::kImageAlphaPremultipliedLast);
    ASSERT_TRUE(image->writePNG((MediaTestBundle::path() / fileName).string()));
}

inline std::vector<uint8_t> solid(int width, int height, std::array<uint8_t, 4> rgba)
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), rgba.begin(), rgba.end());
    return pixels;
}

class GLScene : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        MediaTestBundle::path();
        EGLWrapper::initialize();
        ASSERT_NE(EGLWrapper::getContext(), nullptr);
        s_layer = eagl::Layer::create(320, 480).leak();
        s_layer->setFrameInterval(0);
        EGLWrapper::initializeSurfaces(s_layer);
        onBitmappedFonts::Initialize();
        vyglInitialize();
    }
    static void TearDownTestSuite()
    {
        vyglShutdown();
        onBitmappedFonts::Shutdown();
        EGLWrapper::shutdownSurfaces();
        EGLWrapper::shutdown();
        s_layer->release();
        s_layer = nullptr;
    }
    void SetUp() override
    {
        EGLWrapper::beginScene();
        vyglBlendingSet(kVyglBlendingAlpha);
        vyglColor4f(1, 1, 1, 1);
    }

    // The pixel at a point of the portrait 2D space.
    static Pixel pixel(int x, int y)
    {
        uint8_t p[4] = {};
        vyglFlush();
        glReadPixels(x, 479 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }

    static inline eagl::Layer* s_layer = nullptr;
};

} // namespace quelm::test
