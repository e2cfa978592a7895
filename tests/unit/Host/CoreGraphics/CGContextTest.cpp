// Quartz-style drawing on Cairo: layouts, paths, arcs, gradients, images, shadows, blending,
// clipping and the per-thread context stack, checked pixel by pixel.

#include "Host/CoreGraphics/Context.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using cg::Context;
using cg::makeRect;

// Alpha last in a big-endian 32-bit word gives the byte order R, G, B, A in memory on any host.
constexpr uint32_t kRGBA = cg::kImageAlphaPremultipliedLast | cg::kBitmapByteOrder32Big;

// An RGBA (premultiplied, bytes R G B A) context over memory we can inspect; row 0 of the
// memory is the top of the picture.
struct RGBABitmap
{
    // The context draws into `pixels` through a raw pointer, so the vector must not be resized
    // afterwards, and a copied RGBABitmap would still draw into the original's memory.
    explicit RGBABitmap(int w, int h) : width(w), height(h), pixels(size_t(w * h * 4), 0)
    {
        context = Context::createBitmap(pixels.data(), w, h, 8, size_t(w) * 4, cg::ColorSpace::DeviceRGB, kRGBA);
    }
    // Pixel in memory coordinates (x right, y down from the top row).
    std::array<int, 4> at(int x, int y) const
    {
        const uint8_t* p = &pixels[size_t((y * width + x) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }
    // The order of the members matters: `pixels` is declared before `context`, so the context is
    // destroyed first, while the memory it draws into still exists.
    int width, height;
    std::vector<uint8_t> pixels;
    ns::Ref<Context> context;
};

// Besides being short, the call's parentheses keep the commas of a braced array from splitting the
// arguments of the EXPECT macros.
std::array<int, 4> rgba(int r, int g, int b, int a) { return {r, g, b, a}; }

TEST(CGContext, FillRectUsesBottomLeftOriginAndWritesTheCallersMemory)
{
    RGBABitmap bmp(16, 16);
    ASSERT_TRUE(bmp.context);
    bmp.context->setRGBFillColor(1, 0, 0, 1);
    // With the origin at the bottom left, y 0 to 8 is memory rows 8 to 15, so row 13 is painted
    // and row 2 is not.
    bmp.context->fillRect(makeRect(0, 0, 8, 8)); // bottom-left quadrant
    EXPECT_EQ(bmp.at(2, 13), rgba(255, 0, 0, 255));
    EXPECT_EQ(bmp.at(2, 2), rgba(0, 0, 0, 0));
    EXPECT_EQ(bmp.at(12, 13), rgba(0, 0, 0, 0));

    // Half-transparent blue is stored as blue 255 * 0.5, rounded to 128, with alpha 128. The
    // rectangle at (8, 8) lands in the top-right quadrant, memory rows 0 to 7.
    bmp.context->setRGBFillColor(0, 0, 1, 0.5f); // premultiplied in memory
    bmp.context->fillRect(makeRect(8, 8, 8, 8));
    EXPECT_EQ(bmp.at(12, 2), rgba(0, 0, 128, 128));
    bmp.context->clearRect(makeRect(0, 0, 16, 16));
    EXPECT_EQ(bmp.at(2, 13), rgba(0, 0, 0, 0));
}

// One pixel format, a fill colour and the bytes that colour must leave in the caller's memory, in
// memory order.
struct LayoutCase
{
    const char* name;
    cg::ColorSpace space;
    int bitsPerComponent;
    uint32_t info;
    int bytesPerPixel;
    cg::Color fill;
    std::vector<int> expected; // bytes of one filled pixel
};

class CGLayouts : public ::testing::TestWithParam<LayoutCase>
{
};

// Paints a single pixel in each layout and looks at the raw bytes, which catches swapped
// components, a wrong row stride and writes beyond the pixels of a row.
TEST_P(CGLayouts, FilledPixelHasTheLayoutsBytes)
{
    const LayoutCase& c = GetParam();
    const int w = 5, h = 3; // odd width: rows are not padded unless the caller pads them
    // The 3 extra bytes make a four-byte layout's row 5 * 4 + 3 = 23 bytes, a stride that Cairo
    // cannot draw into directly.
    const size_t row = size_t(w * c.bytesPerPixel) + 3;
    // The 0x11 fill is a marker: a padding byte that no longer holds it was overwritten.
    std::vector<uint8_t> memory(row * h, 0x11);
    auto context = Context::createBitmap(memory.data(), w, h, c.bitsPerComponent, row, c.space, c.info);
    ASSERT_TRUE(context) << c.name;
    // Without this, the translucent fills would blend with the 0x11 bytes already there instead of
    // with nothing.
    context->clearRect(makeRect(0, 0, w, h));
    context->setFillColor(c.fill);
    context->fillRect(makeRect(1, 0, 1, 1)); // bottom row, second pixel
    // The bottom row of the picture is the last row in memory, and one pixel's width further is
    // the second pixel.
    const uint8_t* p = &memory[row * (h - 1) + size_t(c.bytesPerPixel)];
    for (size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_NEAR(p[i], c.expected[i], 1) << c.name << " byte " << i;
    // Padding at the row end stays the caller's.
    EXPECT_EQ(memory[row - 1], 0x11) << c.name;
}

// Some expected bytes, worked out: opaque red in a little-endian ARGB word is 0xffff0000, stored
// as 00 00 ff ff. In 5-5-5 it is 31 << 10 = 0x7c00, stored as 00 7c. White at half alpha in grey
// with alpha is premultiplied to 128, 128. The alpha-only layout drops the colour and keeps 0.25 *
// 255, rounded to 64.
INSTANTIATE_TEST_SUITE_P(
    All, CGLayouts,
    ::testing::Values(
        LayoutCase{"rgba", cg::ColorSpace::DeviceRGB, 8, kRGBA, 4, {1, 0.5f, 0, 1}, {255, 128, 0, 255}},
        LayoutCase{"rgb skip last",
                   cg::ColorSpace::DeviceRGB,
                   8,
                   cg::kImageAlphaNoneSkipLast | cg::kBitmapByteOrder32Big,
                   4,
                   {0, 1, 1, 1},
                   {0, 255, 255, 255}},
        LayoutCase{"native argb",
                   cg::ColorSpace::DeviceRGB,
                   8,
                   cg::kImageAlphaPremultipliedFirst | cg::kBitmapByteOrder32Little,
                   4,
                   {1, 0, 0, 1},
                   {0, 0, 255, 255}},
        LayoutCase{"rgb 555",
                   cg::ColorSpace::DeviceRGB,
                   5,
                   cg::kImageAlphaNoneSkipFirst | cg::kBitmapByteOrder16Little,
                   2,
                   {1, 0, 0, 1},
                   {0x00, 0x7c}},
        LayoutCase{"grey", cg::ColorSpace::DeviceGray, 8, cg::kImageAlphaNone, 1, cg::Color::gray(0.5f), {128}},
        LayoutCase{"grey from colour", cg::ColorSpace::DeviceGray, 8, cg::kImageAlphaNone, 1, {1, 1, 1, 1}, {255}},
        LayoutCase{"grey alpha",
                   cg::ColorSpace::DeviceGray,
                   8,
                   cg::kImageAlphaPremultipliedLast,
                   2,
                   cg::Color::gray(1, 0.5f),
                   {128, 128}},
        LayoutCase{"alpha only", cg::ColorSpace::None, 8, cg::kImageAlphaOnly, 1, {0.2f, 0.3f, 0.4f, 0.25f}, {64}}),
    [](const auto& param) {
        std::string n = param.param.name;
        // Test names may not contain spaces or dashes, so these become underscores. The cast
        // matters because isalnum is undefined for negative char values.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(CGContext, NativeLayoutWithMatchingRowsDrawsInPlaceAndOthersAreRefused)
{
    std::vector<uint32_t> words(4 * 4, 0);
    auto context = Context::createBitmap(words.data(), 4, 4, 8, 16, cg::ColorSpace::DeviceRGB,
                                         cg::kImageAlphaPremultipliedFirst | cg::kBitmapByteOrder32Little);
    ASSERT_TRUE(context);
    context->setRGBFillColor(0, 1, 0, 1);
    context->fillRect(makeRect(0, 0, 4, 4));
    // Word 5 is the second pixel of the second row; as an ARGB word, opaque green reads ff 00 ff
    // 00 from the top byte down.
    EXPECT_EQ(words[5], 0xff00ff00u);

    // Four pixels of 4 bytes need 16 bytes a row, and only 8 are offered. The next three each
    // break one other rule: 16 bits per component, zero width, and grey with alpha first.
    EXPECT_FALSE(Context::createBitmap(nullptr, 4, 4, 8, 8, cg::ColorSpace::DeviceRGB, kRGBA)); // rows too short
    EXPECT_FALSE(Context::createBitmap(nullptr, 4, 4, 16, 0, cg::ColorSpace::DeviceRGB, kRGBA));
    EXPECT_FALSE(Context::createBitmap(nullptr, 0, 4, 8, 0, cg::ColorSpace::DeviceRGB, kRGBA));
    EXPECT_FALSE(Context::createBitmap(nullptr, 4, 4, 8, 0, cg::ColorSpace::DeviceGray, cg::kImageAlphaFirst));
    // With no memory and a row length of 0 the context supplies both: rows of 3 one-byte pixels
    // without padding, and zeroed memory. Byte 4 is the centre pixel.
    auto owned = Context::createBitmap(nullptr, 3, 3, 8, 0, cg::ColorSpace::DeviceGray, cg::kImageAlphaNone);
    ASSERT_TRUE(owned);
    EXPECT_EQ(owned->bytesPerRow(), 3u);
    EXPECT_EQ(static_cast<uint8_t*>(owned->data())[4], 0);
}

TEST(CGContext, ArcsRunCounterclockwiseUnlessClockwiseIsAsked)
{
    for (int clockwise : {0, 1}) {
        RGBABitmap bmp(20, 20);
        bmp.context->setRGBFillColor(1, 1, 1, 1);
        // This is the arc's own starting point, centre x 10 plus radius 8, so no extra line is
        // added. Closing the path then draws the diameter and leaves a half disc.
        bmp.context->moveToPoint(18, 10);
        bmp.context->addArc(10, 10, 8, 0, float(M_PI), clockwise);
        bmp.context->closePath();
        bmp.context->fillPath();
        // Filling uses up the path; a leftover one would be joined to the next shape drawn.
        EXPECT_TRUE(bmp.context->isPathEmpty());
        // Counterclockwise from angle 0 to pi in y-up space is the upper half.
        const int upper = bmp.at(10, 5)[3], lower = bmp.at(10, 15)[3];
        EXPECT_EQ(upper, clockwise ? 0 : 255);
        EXPECT_EQ(lower, clockwise ? 255 : 0);
    }
}

TEST(CGContext, ArcToPointRoundsCornersOfARectangle)
{
    // The rounded rectangle of the menu code: four arcs through the corners.
    RGBABitmap bmp(40, 40);
    Context& c = *bmp.context;
    c.setRGBFillColor(0, 0, 0, 1);
    const float x0 = 0, y0 = 0, x1 = 40, y1 = 40, r = 10;
    c.moveToPoint(x1, y1 / 2);
    // Each call draws a straight line towards the corner and then an arc touching both sides. For
    // the corner (40, 40) with radius 10 the arc leaves the right side at (40, 30) and meets the
    // top at (30, 40). Starting in the middle of a side leaves room for the first line, and
    // closePath draws the rest of that side.
    c.addArcToPoint(x1, y1, x1 / 2, y1, r);
    c.addArcToPoint(x0, y1, x0, y1 / 2, r);
    c.addArcToPoint(x0, y0, x1 / 2, y0, r);
    c.addArcToPoint(x1, y0, x1, y1 / 2, r);
    c.closePath();
    c.fillPath();
    EXPECT_EQ(bmp.at(20, 20)[3], 255);
    EXPECT_EQ(bmp.at(20, 0)[3], 255); // edge middle
    EXPECT_EQ(bmp.at(0, 20)[3], 255);
    // Pixel (1, 1) lies wholly outside the arc: its inner corner (2, 2) is 8 * 1.41 = 11.3 from
    // the arc's centre (10, 10), more than the radius. Pixel (6, 6), checked next, is wholly
    // inside, at most 5.7 away.
    for (auto [x, y] : {std::pair{0, 0}, {39, 0}, {0, 39}, {39, 39}, {1, 1}})
        EXPECT_EQ(bmp.at(x, y)[3], 0) << x << "," << y; // corners cut
    EXPECT_EQ(bmp.at(6, 6)[3], 255);
}

TEST(CGContext, RadialGradientDrawnPastItsEndAndLinearGradient)
{
    // Transparent black at radius 0 to opaque black at 20, extended beyond the end.
    RGBABitmap bmp(64, 64);
    auto gradient = cg::Gradient::create({{0, 0, 0, 0}, {0, 0, 0, 1}}, {0, 1});
    ASSERT_TRUE(gradient);
    // Alpha grows with distance as r / 20. The centre pixel, about 0.7 away, gets about 9; the one
    // 10.5 to the right gets about 134. Pixel (60, 32) is 28.5 away and is opaque only because the
    // flag extends the end colour.
    bmp.context->drawRadialGradient(gradient.get(), {32, 32}, 0, {32, 32}, 20, cg::kGradientDrawsAfterEndLocation);
    EXPECT_LE(bmp.at(32, 32)[3], 16);
    EXPECT_NEAR(bmp.at(42, 32)[3], 128, 16);
    EXPECT_EQ(bmp.at(60, 32)[3], 255);
    EXPECT_EQ(bmp.at(1, 1)[3], 255);

    RGBABitmap plain(64, 64);
    // Without the flag nothing is painted outside radius 20, so the corner stays clear.
    plain.context->drawRadialGradient(gradient.get(), {32, 32}, 0, {32, 32}, 20, 0);
    EXPECT_EQ(plain.at(1, 1)[3], 0);

    RGBABitmap linear(32, 4);
    // No locations are given, so the two colours sit at the ends. Pixel 1 has its centre at 1.5 /
    // 32 of the way, which leaves red at about 243, and pixel 16 is just past the middle with
    // about 124.
    auto redToBlue = cg::Gradient::create({{1, 0, 0, 1}, {0, 0, 1, 1}});
    linear.context->drawLinearGradient(redToBlue.get(), {0, 0}, {32, 0}, 0);
    EXPECT_GT(linear.at(1, 1)[0], 240);
    EXPECT_GT(linear.at(30, 1)[2], 240);
    EXPECT_NEAR(linear.at(16, 1)[0], 128, 12);
}

TEST(CGContext, ClipAndGraphicsStateAreSavedAndRestored)
{
    RGBABitmap bmp(10, 10);
    Context& c = *bmp.context;
    c.saveGState();
    // The clip is set before the translation, so it covers x 0 to 5 of the bitmap and does not
    // move with the CTM.
    c.clipToRect(makeRect(0, 0, 5, 10)); // left half
    c.translateCTM(1, 0);
    c.setRGBFillColor(0, 1, 0, 1);
    c.setAlpha(0.5f);
    // Moved by 1, this rectangle covers the whole width, so only the clip can keep pixel 7 empty.
    // The global alpha halves the opaque green to 128.
    c.fillRect(makeRect(-1, 0, 10, 10));
    EXPECT_EQ(bmp.at(2, 5), rgba(0, 128, 0, 128));
    EXPECT_EQ(bmp.at(7, 5)[3], 0);
    // One restore must bring back clip, CTM, fill colour and alpha together; the next fill depends
    // on all four.
    c.restoreGState();
    EXPECT_TRUE(c.getCTM().isIdentity());
    c.fillRect(makeRect(6, 0, 4, 10)); // black, opaque, unclipped again
    EXPECT_EQ(bmp.at(7, 5), rgba(0, 0, 0, 255));
}

TEST(CGContext, BlendModesPlusLighterAndSourceAtop)
{
    RGBABitmap bmp(4, 4);
    Context& c = *bmp.context;
    c.setBlendMode(cg::kBlendModePlusLighter);
    c.setRGBFillColor(0.5f, 0, 0, 1);
    c.fillRect(makeRect(0, 0, 4, 4));
    // The second fill adds to the first: 128 + 128 exceeds a byte and must stop at 255, not wrap
    // around.
    c.fillRect(makeRect(0, 0, 4, 4));
    EXPECT_EQ(bmp.at(1, 1)[0], 255);

    RGBABitmap atop(4, 4);
    atop.context->setRGBFillColor(0, 0, 1, 1);
    atop.context->fillRect(makeRect(0, 0, 2, 4)); // left half has content
    // Source-atop paints only where the destination already has alpha, so the right half must stay
    // empty although the red rectangle covers it.
    atop.context->setBlendMode(cg::kBlendModeSourceAtop);
    atop.context->setRGBFillColor(1, 0, 0, 1);
    atop.context->fillRect(makeRect(0, 0, 4, 4));
    EXPECT_EQ(atop.at(0, 0), rgba(255, 0, 0, 255));
    EXPECT_EQ(atop.at(3, 0), rgba(0, 0, 0, 0)); // nothing underneath: nothing drawn
}

TEST(CGContext, ShadowFallsAtItsOffsetInBaseSpace)
{
    RGBABitmap bmp(20, 20);
    Context& c = *bmp.context;
    const cg::Color black{0, 0, 0, 1};
    // Base space has y pointing up, so -6 moves the shadow down. The shape occupies columns 2 to 5
    // and memory rows 4 to 7; its shadow occupies columns 8 to 11 and rows 10 to 13, which
    // contains (9, 11).
    c.setShadowWithColor({6, -6}, 0, &black); // right and down
    c.setRGBFillColor(1, 1, 1, 1);
    c.fillRect(makeRect(2, 12, 4, 4)); // top-left area (memory rows 4..7)
    EXPECT_EQ(bmp.at(3, 5), rgba(255, 255, 255, 255));
    EXPECT_EQ(bmp.at(9, 11), rgba(0, 0, 0, 255)); // the shadow
    EXPECT_EQ(bmp.at(15, 15)[3], 0);

    c.setShadowWithColor({0, 0}, 6, &black); // blurred: soft edges around a shape
    c.setRGBFillColor(1, 1, 1, 1);
    // Removes the first shape and its shadow, so that what is measured below comes from the second
    // fill alone.
    c.clearRect(makeRect(0, 0, 20, 20));
    c.fillRect(makeRect(8, 8, 4, 4));
    // Column 7 is just left of the shape, which starts at x = 8. With no offset, only the blur can
    // give it a partial alpha.
    const int nearEdge = bmp.at(7, 10)[3];
    EXPECT_GT(nearEdge, 0);
    EXPECT_LT(nearEdge, 255);
}

TEST(CGContext, ImagesDrawUprightInYUpSpaceAndTile)
{
    // 2x2 image: top row red, green; bottom row blue, white.
    const uint8_t src[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto image =
        cg::Image::createWithPremultipliedRGBA(src, 2, 2, cg::ColorSpace::DeviceRGB, cg::kImageAlphaPremultipliedLast);
    ASSERT_TRUE(image);
    RGBABitmap bmp(2, 2);
    // The image's first row must end up at the top of the picture, although y grows upwards in the
    // context.
    bmp.context->drawImage(makeRect(0, 0, 2, 2), image.get());
    EXPECT_EQ(bmp.at(0, 0), rgba(255, 0, 0, 255));
    EXPECT_EQ(bmp.at(1, 1), rgba(255, 255, 255, 255));

    // A flipped CTM (as views use) turns it upside down.
    RGBABitmap flipped(2, 2);
    // Together the two calls map y to 2 - y. The translation has to come first; after the scale it
    // would move the other way and push the image out of the bitmap.
    flipped.context->translateCTM(0, 2);
    flipped.context->scaleCTM(1, -1);
    flipped.context->drawImage(makeRect(0, 0, 2, 2), image.get());
    EXPECT_EQ(flipped.at(0, 1), rgba(255, 0, 0, 255));

    RGBABitmap tiled(8, 8);
    // The rectangle is one tile, repeated from there over the whole 8x8 context. Every tile must
    // have red at its top left and white at its bottom right, so each is upright and aligned to
    // the 2-pixel grid.
    tiled.context->drawTiledImage(makeRect(0, 0, 2, 2), image.get());
    for (int ty = 0; ty < 8; ty += 2)
        for (int tx = 0; tx < 8; tx += 2) {
            EXPECT_EQ(tiled.at(tx, ty), rgba(255, 0, 0, 255)) << tx << "," << ty;
            EXPECT_EQ(tiled.at(tx + 1, ty + 1), rgba(255, 255, 255, 255));
        }
}

TEST(CGContext, PNGRoundTripKeepsPixelsAndSourceLayout)
{
    const auto dir = std::filesystem::temp_directory_path() / ("quelm_cg_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    RGBABitmap bmp(3, 2);
    bmp.context->setRGBFillColor(1, 0, 0, 0.5f);
    bmp.context->fillRect(makeRect(0, 0, 3, 2));
    bmp.context->setRGBFillColor(0, 0, 1, 1);
    // This rectangle is the third pixel of the top row, bytes 8 to 11 of the pixels read back.
    bmp.context->fillRect(makeRect(2, 1, 1, 1)); // top-right
    auto snapshot = bmp.context->createImage();
    const std::string path = (dir / "shot.png").string();
    ASSERT_TRUE(snapshot->writePNG(path));

    auto read = cg::Image::createWithPNGFile(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->width(), 3);
    EXPECT_EQ(read->height(), 2);
    EXPECT_EQ(read->colorSpace(), cg::ColorSpace::DeviceRGB);
    EXPECT_TRUE(read->hasAlpha());
    EXPECT_EQ(read->bitsPerPixel(), 32);
    // PNG stores colour that is not premultiplied, so writing divides by alpha and reading
    // multiplies again. Half-transparent red must come back as about 128 with alpha 128; the
    // tolerance of 1 allows for rounding on the way.
    auto px = read->copyPremultipliedRGBA();
    EXPECT_EQ((std::array<int, 4>{px[8], px[9], px[10], px[11]}), rgba(0, 0, 255, 255));
    EXPECT_NEAR(px[0], 128, 1);
    EXPECT_NEAR(px[3], 128, 1);

    EXPECT_FALSE(cg::Image::createWithPNGFile((dir / "missing.png").string()));
    // Seven bytes, one fewer than a PNG signature, so the data ends before any chunk.
    const uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(cg::Image::createWithPNGData(junk, sizeof junk));
    std::filesystem::remove_all(dir);
}

// A chunk announcing a gigabyte in an 88-byte image is refused before any room is made for it.
TEST(CGContext, APNGChunkLongerThanItsDataIsRefusedWithoutReservingItsLength)
{
    const uint8_t image[] = {0x89, 'P',  'N',  'G',  0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 'I',  'H',  'D',
                             'R',  0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x03, 0x00, 0x00, 0x00, 0xc3,
                             0xfc, 0x8f, 0xb8, 0x40, 0x00, 0x00, 0x06, 's',  'P',  'L',  'T',  'E',  0x25, 0x00, 0x00,
                             0x00, 0x00, 0xff, 0x6c, 0xa1, 0xfd, 0x8e, 0x00, 0x00, 0x00, 0x01, 't',  'R',  'N',  'S',
                             0x80, 0xad, 0x5e, 0x5b, 0x46, 0x00, 0xfd, 0x00, 0x0b, 'I',  'D',  'A',  0x54, 0x78, 0x9c,
                             0x63, 0x60, 0x60, 0x04, 0x00, 0x00, 0x04, 0x00, 0x02, 0xbf, 0x7a, 0x3f, 0x4a};
    // Reads the process's peak resident memory in KiB from the VmHWM line, skipping the 6
    // characters of the label. Gives 0 where the file or the line is missing.
    auto peakKiB = [] {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0)
                return std::atol(line.c_str() + 6);
        return 0L;
    };
    // Writing 5 to clear_refs sets the recorded peak back to the current use. Without that, a
    // higher peak from an earlier test would hide any growth here, so the memory check is skipped
    // if the file cannot be opened.
    const bool reset = bool(std::ofstream("/proc/self/clear_refs") << "5");
    const long before = peakKiB();
    EXPECT_FALSE(cg::Image::createWithPNGData(image, sizeof image));
    if (reset && before > 0) {
        // The limit is 64 MiB, far above what a failed read of a tiny image needs and far below
        // the announced length.
        EXPECT_LT(peakKiB() - before, 64L * 1024);
    }
}

// A Cairo context that has once met an error ignores all later drawing, so one bad number passed
// through would silence everything after it. The final white fill shows that none got through.
TEST(CGContext, BadNumbersAreIgnoredAndLaterDrawingStillWorks)
{
    RGBABitmap bmp(4, 4);
    Context& c = *bmp.context;
    const float nan = std::nanf("");
    c.moveToPoint(nan, 1);
    c.addArc(2, 2, -1, 0, 1, 0);
    c.fillRect(makeRect(0, 0, nan, 4));
    c.drawRadialGradient(cg::Gradient::create({{0, 0, 0, 1}}).get(), {2, 2}, -3, {2, 2}, 1, 0);
    // If this matrix were accepted, every later coordinate would become NaN and the last fill
    // would draw nothing.
    c.concatCTM({nan, 0, 0, 1, 0, 0});
    // The save and restore confine the zero scale, which cannot be undone by scaling back.
    c.saveGState();
    c.scaleCTM(0, 1); // singular: draws nothing
    c.fillRect(makeRect(0, 0, 4, 4));
    c.restoreGState();
    // The default fill colour is opaque black, so any of the calls above that had painted here
    // would have left alpha behind.
    EXPECT_EQ(bmp.at(1, 1)[3], 0);
    c.setRGBFillColor(1, 1, 1, 1);
    c.fillRect(makeRect(0, 0, 4, 4));
    EXPECT_EQ(bmp.at(1, 1), rgba(255, 255, 255, 255));
}

TEST(CGContext, ContextStackIsPerThread)
{
    auto a = Context::createBitmap(nullptr, 2, 2, 8, 0, cg::ColorSpace::DeviceRGB, kRGBA);
    auto b = Context::createBitmap(nullptr, 2, 2, 8, 0, cg::ColorSpace::DeviceRGB, kRGBA);
    // This expects an empty stack, so every test on this thread must pop what it pushes.
    EXPECT_EQ(cg::currentContext(), nullptr);
    cg::pushContext(a.get());
    cg::pushContext(b.get());
    EXPECT_EQ(cg::currentContext(), b.get());
    // Starts out non-null, so the null checked afterwards can only have come from the other
    // thread. The join makes sure it was written before it is read.
    Context* seenElsewhere = a.get();
    std::thread([&] { seenElsewhere = cg::currentContext(); }).join();
    EXPECT_EQ(seenElsewhere, nullptr);
    cg::popContext();
    EXPECT_EQ(cg::currentContext(), a.get());
    cg::popContext();
    cg::popContext(); // popping an empty stack is harmless
    EXPECT_EQ(cg::currentContext(), nullptr);
}

} // namespace
