// What a texture's pixels cover: opacity by format and by alpha within the picture (the padding
// round it does not count), and the parts of a see-through frame.

#include "Graphics/OpenGL/Texture2DCoverage.h"
#include "Graphics/OpenGL/Texture2DPixelFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// An RGBA8888 texture of w x h, alpha 255 inside the picture's cw x ch and 0 in the padding.
std::vector<uint8_t> padded(unsigned w, unsigned h, unsigned cw, unsigned ch)
{
    std::vector<uint8_t> pixels(size_t(w) * h * 4, 0);
    for (unsigned y = 0; y < ch; ++y)
        for (unsigned x = 0; x < cw; ++x)
            pixels[(size_t(y) * w + x) * 4 + 3] = 255;
    return pixels;
}

void setAlpha(std::vector<uint8_t>& pixels, unsigned w, unsigned x, unsigned y, uint8_t a)
{
    pixels[(size_t(y) * w + x) * 4 + 3] = a;
}

TEST(Texture2DCoverage, OpacityByFormatAndByThePicturesAlpha)
{
    std::vector<uint8_t> none(4 * 4 * 3, 0);
    for (int format : {kTexture2DPixelFormat_RGB565, kTexture2DPixelFormat_RGB888, kTexture2DPixelFormat_L8})
        EXPECT_TRUE(measureTexture2DCoverage(none.data(), format, 4, 4, 4).opaque) << format;

    std::vector<uint8_t> picture = padded(512, 512, 320, 480);
    EXPECT_TRUE(measureTexture2DCoverage(picture.data(), kTexture2DPixelFormat_RGBA8888, 512, 320, 480).opaque);
    EXPECT_FALSE(measureTexture2DCoverage(picture.data(), kTexture2DPixelFormat_RGBA8888, 512, 321, 480).opaque);
    setAlpha(picture, 512, 319, 479, 254); // the last texel of the picture
    EXPECT_FALSE(measureTexture2DCoverage(picture.data(), kTexture2DPixelFormat_RGBA8888, 512, 320, 480).opaque);

    struct Case
    {
        int format;
        std::vector<uint8_t> texel;
        bool opaque;
    };
    for (const Case& c : std::vector<Case>{
             {kTexture2DPixelFormat_RGBA4444, {0x0F, 0x00}, true},
             {kTexture2DPixelFormat_RGBA4444, {0x0E, 0xFF}, false},
             {kTexture2DPixelFormat_RGBA5551, {0x01, 0x00}, true},
             {kTexture2DPixelFormat_RGBA5551, {0xFE, 0xFF}, false},
             {kTexture2DPixelFormat_LA88, {0x00, 0xFF}, true},
             {kTexture2DPixelFormat_LA88, {0xFF, 0x80}, false},
             {kTexture2DPixelFormat_A8, {0xFF}, true},
             {kTexture2DPixelFormat_A8, {0x00}, false},
             {kTexture2DPixelFormat_RGBA_PVRTC4, {0xFF}, false}, // not read: not known to be opaque
         })
        EXPECT_EQ(measureTexture2DCoverage(c.texel.data(), c.format, 1, 1, 1).opaque, c.opaque) << c.format;
}

bool inAny(const std::vector<cg::Rect>& parts, unsigned x, unsigned y)
{
    for (const cg::Rect& part : parts)
        if (float(x) >= part.origin.x && float(x) < part.origin.x + part.size.width && float(y) >= part.origin.y &&
            float(y) < part.origin.y + part.size.height)
            return true;
    return false;
}

// A screen-sized frame: a top bar, two side rails and a faint glow reaching into the window.
TEST(Texture2DCoverage, AFramesPartsHoldEveryVisibleTexelTellOpaqueFromTranslucentAndLeaveItsWindowOut)
{
    constexpr unsigned w = 512, h = 512, cw = 320, ch = 480;
    std::vector<uint8_t> frame(size_t(w) * h * 4, 0);
    auto visible = [&](unsigned x, unsigned y) {
        return y < 76 || x < 12 || x >= 304 || (x >= 150 && x < 171 && y < 93);
    };
    for (unsigned y = 0; y < ch; ++y)
        for (unsigned x = 0; x < cw; ++x)
            if (visible(x, y))
                setAlpha(frame, w, x, y, y >= 76 && x >= 12 && x < 304 ? 3 : 255);
    setAlpha(frame, w, 100, 40, 254); // one texel in the bar
    Texture2DCoverage const coverage =
        measureTexture2DCoverage(frame.data(), kTexture2DPixelFormat_RGBA8888, w, cw, ch);
    EXPECT_FALSE(coverage.opaque);
    ASSERT_FALSE(coverage.opaqueParts.empty());
    ASSERT_FALSE(coverage.translucentParts.empty());
    EXPECT_LE(coverage.opaqueParts.size() + coverage.translucentParts.size(), 12u);

    double area = 0;
    for (const auto* parts : {&coverage.opaqueParts, &coverage.translucentParts, &coverage.showThroughParts})
        for (const cg::Rect& part : *parts) {
            if (parts != &coverage.showThroughParts)
                area += double(part.size.width) * part.size.height;
            EXPECT_EQ(unsigned(part.origin.x) % Texture2DCoverage::kTile, 0u);
            EXPECT_EQ(unsigned(part.origin.y) % Texture2DCoverage::kTile, 0u);
            EXPECT_LE(part.origin.x + part.size.width, float(cw));
            EXPECT_LE(part.origin.y + part.size.height, float(ch));
        }
    auto alphaAt = [&](int x, int y) {
        return x < 0 || y < 0 || x >= int(cw) || y >= int(ch) ? 0 : frame[(size_t(y) * w + unsigned(x)) * 4 + 3];
    };
    for (unsigned y = 0; y < ch; ++y)
        for (unsigned x = 0; x < cw; ++x) {
            const bool opaquePart = inAny(coverage.opaqueParts, x, y);
            const bool translucentPart = inAny(coverage.translucentParts, x, y);
            ASSERT_FALSE(opaquePart && translucentPart) << x << ", " << y;
            if (visible(x, y)) {
                ASSERT_TRUE(opaquePart || translucentPart) << x << ", " << y;
            }
            if (opaquePart) {
                ASSERT_EQ(alphaAt(int(x), int(y)), 255) << x << ", " << y;
            }
            // Where nothing shows through, the texel and all it may be filtered with are opaque.
            if (!inAny(coverage.showThroughParts, x, y)) {
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        ASSERT_EQ(alphaAt(int(x) + dx, int(y) + dy), 255) << x << ", " << y;
                    }
            }
        }
    EXPECT_FALSE(inAny(coverage.opaqueParts, 160, 200) || inAny(coverage.translucentParts, 160, 200)); // the window
    EXPECT_TRUE(inAny(coverage.showThroughParts, 160, 200));
    EXPECT_TRUE(inAny(coverage.translucentParts, 100, 40)); // the tile of the texel that is not quite opaque
    EXPECT_FALSE(inAny(coverage.showThroughParts, 40, 30)); // the bar, a tile in from its edges
    EXPECT_TRUE(inAny(coverage.showThroughParts, 40, 4));   // its tiles along the picture's edge
    // No more than the tiles of 8 that hold visible texels.
    EXPECT_LT(area, (80.0 * 320 + 2 * 16.0 * 400 + 24.0 * 24) * 1.01);
}

TEST(Texture2DCoverage, SmallOrOpaquePicturesAreNotSplit)
{
    std::vector<uint8_t> small(64 * 64 * 4, 0);
    std::vector<uint8_t> opaque = padded(256, 256, 256, 256);
    for (const Texture2DCoverage& coverage :
         {measureTexture2DCoverage(small.data(), kTexture2DPixelFormat_RGBA8888, 64, 64, 64),
          measureTexture2DCoverage(opaque.data(), kTexture2DPixelFormat_RGBA8888, 256, 256, 256)}) {
        EXPECT_TRUE(coverage.opaqueParts.empty());
        EXPECT_TRUE(coverage.translucentParts.empty());
        EXPECT_TRUE(coverage.showThroughParts.empty());
    }
}

} // namespace
