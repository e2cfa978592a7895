// The Quartz back end drawing into a bitmap: rectangles under its transform stack, blending,
// strings, rounded rectangles; textures, quads and points do nothing there.

#include "Graphics/Rendering/RendererQuartz.h"
#include "Graphics/Font/QuartzFont.h"
#include "Graphics/Rendering/QuartzOffscreenBuffer.h"
#include "Host/CoreGraphics/Context.h"
#include "Host/CoreGraphics/Font.h"
#include "unit/Media/MediaTestBundle.h"

#include <gtest/gtest.h>

namespace {

// Side of the square bitmap in pixels, shared by the drawing and by the loops that scan it.
constexpr int kSize = 64;

// Gives each test a fresh bitmap and renderer. The renderer is not handed a context: SetUp pushes
// the bitmap as the current one, the tests draw, then read the bytes back through pixel(), and
// TearDown takes the context off the shared stack again.
class RendererQuartzTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A row size of 0 leaves the stride to the context, which is why pixel() asks for
        // bytesPerRow(). Each pixel is four bytes in the order red, green, blue, alpha.
        context = cg::Context::createBitmap(nullptr, kSize, kSize, 8, 0, cg::ColorSpace::DeviceRGB,
                                            cg::kImageAlphaPremultipliedLast | cg::kBitmapByteOrder32Big);
        ASSERT_TRUE(context);
        // Flipped like a view's drawing: y down, memory row = y.
        context->translateCTM(0, kSize);
        // The order matters: with the move done first, y = 10 becomes 64 - 10 = 54 in the y-up
        // space, which is row 10 from the top. Flipping first would move the picture out of the
        // bitmap.
        context->scaleCTM(1, -1);
        cg::pushContext(context.get());
    }
    void TearDown() override { cg::popContext(); }

    const uint8_t* pixel(int x, int y) const
    {
        return static_cast<const uint8_t*>(context->data()) + size_t(y) * context->bytesPerRow() + size_t(x) * 4;
    }
    // Counts by alpha alone, so black drawing is counted too and only untouched or cleared pixels
    // are not.
    int litPixels() const
    {
        int lit = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                lit += pixel(x, y)[3] != 0;
        return lit;
    }

    ns::Ref<cg::Context> context;
    RendererQuartz renderer;
};

TEST_F(RendererQuartzTest, RectanglesFollowTheTransformStack)
{
    renderer.setCurrentColor(1, 0, 0, 1);
    renderer.pushMatrix();
    renderer.applyTranslation(10, 10, 0);
    renderer.applyScale(2, 2, 1);
    // The translation came first and is not scaled: the far corner 5 goes to 5 * 2 + 10 = 20. The
    // other order would put it at 30.
    renderer.renderRect(0, 0, 5, 5); // lands on (10, 10) to (20, 20)
    renderer.popMatrix();
    // With the popped transform still in force this would start at 40 * 2 + 10 = 90, outside the
    // bitmap.
    renderer.renderRect(40, 40, 4, 4); // identity again
    EXPECT_EQ(pixel(15, 15)[0], 255);
    EXPECT_EQ(pixel(15, 15)[3], 255);
    EXPECT_EQ(pixel(22, 22)[3], 0);
    EXPECT_EQ(pixel(41, 41)[0], 255);
    EXPECT_EQ(pixel(38, 41)[3], 0);
    // The platform context stack stays balanced.
    EXPECT_EQ(cg::currentContext(), context.get());
}

TEST_F(RendererQuartzTest, AdditiveBlendingAddsOtherModesDrawSourceAtop)
{
    renderer.setCurrentColor(1, 0, 0, 1);
    renderer.renderRect(0, 0, 10, 10);
    renderer.setCurrentBlendingMode(kVyglBlendingAdditive);
    renderer.setCurrentColor(0, 1, 0, 1);
    renderer.renderRect(0, 0, 10, 10);
    // Red survives under the green, giving yellow; ordinary drawing would have replaced it and
    // left 0 here.
    EXPECT_EQ(pixel(5, 5)[0], 255);
    EXPECT_EQ(pixel(5, 5)[1], 255);
    // Source-atop (alpha, subtractive and unknown modes) paints only where something is.
    for (int mode : {0, 2, 3, 4}) {
        renderer.setCurrentBlendingMode(VyglBlendingMode(mode));
        renderer.setCurrentColor(0, 0, 1, 1);
        renderer.renderRect(5, 0, 10, 10); // half over the yellow square, half over nothing
        EXPECT_EQ(pixel(7, 5)[2], 255) << mode;
        // Source-atop keeps the alpha of what lies below, so an empty pixel stays empty.
        EXPECT_EQ(pixel(12, 5)[3], 0) << mode;
    }
}

TEST_F(RendererQuartzTest, TexturesQuadsAndPointsDrawNothing)
{
    // Four corners of x, y, z spanning 60 x 60: a quad that was drawn, in opaque white, would
    // light most of the bitmap.
    float vertices[] = {0, 0, 0, 60, 0, 0, 0, 60, 0, 60, 60, 0};
    float points[] = {30, 30};
    renderer.setCurrentColor(1, 1, 1, 1);
    renderer.setCurrentTextureId(5);
    renderer.renderQuad(vertices, nullptr, nullptr);
    renderer.renderPoints(points, nullptr, nullptr, 8, 1);
    renderer.setupTextureAsMask(5, vertices);
    renderer.clearMaskTexture();
    EXPECT_EQ(litPixels(), 0);
}

TEST_F(RendererQuartzTest, StringsAreDrawnAndMeasured)
{
    const onVector2 size = renderer.getStringSizeWithActiveFont("Hello");
    // The bounds are loose because the exact size depends on the font.
    EXPECT_GT(size.x, 15);
    EXPECT_GT(size.y, 10);
    EXPECT_LT(size.y, 20);
    renderer.setCurrentColor(1, 1, 1, 1);
    renderer.applyTranslation(4, 20, 0);
    renderer.renderString("Hello");
    // Drawn below and right of the point, within the measured box.
    int lit = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (pixel(x, y)[3]) {
                ++lit;
                EXPECT_GE(x, 4);
                EXPECT_GE(y, 20);
                // The extra pixel allows for the fractional part cut off by int and for smoothed
                // edges.
                EXPECT_LE(x, 4 + int(size.x) + 1);
                EXPECT_LE(y, 20 + int(size.y) + 1);
            }
    // The checks in the loop hold trivially when nothing is lit, so this one makes sure there was
    // text.
    EXPECT_GT(lit, 20);
}

TEST_F(RendererQuartzTest, RoundedRectanglesAndPlainOnes)
{
    // fillRoundedRect is static and takes no colour; it fills with the one set on the context.
    context->setRGBFillColor(1, 1, 1, 1);
    // One radius of 0 is enough to get square corners, even with the other at 10.
    RendererQuartz::fillRoundedRect(context.get(), cg::makeRect(0, 0, 30, 30), 0, 10); // plain
    RendererQuartz::fillRoundedRect(context.get(), cg::makeRect(32, 32, 30, 30), 10, 10);
    EXPECT_EQ(pixel(0, 0)[3], 255);
    // The arc's centre is (42, 42); this pixel's middle is 9.5 away on both axes, about 13.4 in
    // all, beyond the radius of 10.
    EXPECT_EQ(pixel(32, 32)[3], 0); // the corner is cut
    EXPECT_EQ(pixel(47, 47)[3], 255);
}

TEST_F(RendererQuartzTest, QuartzFontCentresItsText)
{
    // The bundle's title font: any TrueType file of that name.
    std::filesystem::copy_file(cg::Font::pathForName("ArialMT"), quelm::test::MediaTestBundle::path() / "itcblkad.ttf",
                               std::filesystem::copy_options::overwrite_existing);
    // The name goes without ".ttf". The copy has to come first: it puts the file in place, and its
    // call to path() sets the bundle's folder.
    ns::Ref<QuartzFont> font = QuartzFont::assetFromFile("itcblkad");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->getAssetSize(), 8);
    context->setRGBFillColor(1, 1, 1, 1);
    font->drawTextFromCenter("HH", {32, 32}, 20);
    // Starting values outside the bitmap let the first lit pixel set both; if none is lit, maxX
    // stays -1 and the assertion below stops the test.
    int minX = kSize, maxX = -1;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (pixel(x, y)[3]) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    ASSERT_GE(maxX, 0);
    EXPECT_NEAR((minX + maxX) / 2.0, 32, 3);
    // A missing font file is an asset without a font: it draws nothing.
    ns::Ref<QuartzFont> missing = QuartzFont::assetFromFile("no_such_font_anywhere");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->font(), nullptr);
    // Wipes the text drawn above, which litPixels() would otherwise count.
    context->clearRect(cg::makeRect(0, 0, kSize, kSize));
    missing->drawTextFromCenter("HH", {32, 32}, 20);
    EXPECT_EQ(litPixels(), 0);
}

TEST(QuartzOffscreenBuffer, PixelSizesArePowersOfTwo)
{
    onPointer<QuartzOffscreenBuffer> a = QuartzOffscreenBuffer::Create(512, 64, false, true);
    EXPECT_EQ(a->getPixelWidth(), 512);
    EXPECT_EQ(a->getPixelHeight(), 64);
    // Each side is rounded up on its own, 300 to 512 and 33 to 64, while getWidth and getHeight
    // keep the size asked for.
    onPointer<QuartzOffscreenBuffer> b = QuartzOffscreenBuffer::Create(300, 33, false, true);
    EXPECT_EQ(b->getPixelWidth(), 512);
    EXPECT_EQ(b->getPixelHeight(), 64);
    EXPECT_EQ(b->getWidth(), 300);
    EXPECT_EQ(b->getHeight(), 33);
    b->Bind();
    EXPECT_EQ(cg::currentContext(), b->getContext());
    // Pairs with Bind, so the buffer's context does not stay current after the test.
    b->Unbind();
}

} // namespace
