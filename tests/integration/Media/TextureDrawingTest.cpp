// Textures on the software renderer: every pixel format, the own texture file of every
// format code, PNG conversion to the 16-bit formats, sizes, lookup order and text.

#include "Graphics/OpenGL/Setup2DRenderingState.h"
#include "Graphics/OpenGL/Texture2D.h"
#include "integration/Media/GLSceneFixture.h"

#include <cstring>

namespace {

using namespace quelm::test;

// Builds textures from raw bytes, from files or from text, checks the format and size they report,
// then draws many of them and compares the pixels read back with colours worked out by hand. One
// table of sample pixels serves both the raw-byte test and the texture-file test, so an entry
// there changes what both expect. Files have to be written into the test bundle before the texture
// is asked for by name. Tests that draw several textures to the same place run SetUp again before
// each one.
class TextureDrawing : public GLScene
{
protected:
    // Draws the texture into (10, 10)-(40, 40) and reads its middle.
    static Pixel drawn(const Texture2D& texture)
    {
        // Stays in force until the function returns, so the pixel is read while the 2D state is
        // still set.
        Setup2DRenderingState portrait(false);
        texture.drawInRect(cg::makeRect(10, 10, 30, 30));
        return pixel(25, 25);
    }
};

std::vector<uint8_t> repeat(std::vector<uint8_t> one, int count)
{
    std::vector<uint8_t> all;
    for (int i = 0; i < count; ++i)
        all.insert(all.end(), one.begin(), one.end());
    return all;
}

// Low byte first: 0xF80F becomes 0x0F, 0xF8.
std::vector<uint8_t> word16(uint16_t w) { return {uint8_t(w), uint8_t(w >> 8)}; }

struct FormatCase
{
    int format;
    std::vector<uint8_t> onePixel;
    Pixel want;
};

const std::vector<FormatCase>& formatCases()
{
    // Being static, the table is one and the same vector on every call, so begin() and end() taken
    // from two separate calls form a valid range. Format 2 reads 0xF80F as four 4-bit channels F,
    // 8, 0, F, and 8 * 17 gives the 136. Format 3 has 5 bits per colour with alpha in the lowest
    // bit, so full red and blue make magenta.
    static const std::vector<FormatCase> cases = {
        {1, {255, 0, 0, 255}, {255, 0, 0, 255}},
        {2, word16(0xF80F), {255, 136, 0, 255}},
        {3, word16(31 << 11 | 31 << 1 | 1), {255, 0, 255, 255}},
        {4, word16(63 << 5), {0, 255, 0, 255}},
        {5, {0, 0, 255}, {0, 0, 255, 255}},
        {6, {128}, {128, 128, 128, 255}},
        {7, {128}, {128, 128, 128, -1}}, // white at alpha 0.5 over transparent black
        {8, {200, 255}, {200, 200, 200, 255}},
    };
    return cases;
}

TEST_F(TextureDrawing, EveryUncompressedPixelFormat)
{
    for (const FormatCase& c : formatCases()) {
        // This comes on top of the SetUp that gtest runs before the body, with no TearDown
        // between. The cases share one rectangle: format 7 expects 128 from half-transparent white
        // on an empty frame, but over the grey 128 of format 6 it would come to about 192.
        SetUp();
        // The repeated bytes are a temporary that dies at the end of this statement, while the
        // texture is drawn later, so the test relies on the pointer not being needed after the
        // call.
        ns::Ref<Texture2D> texture = Texture2D::createWithData(repeat(c.onePixel, 16).data(), c.format, 4, 4, {4, 4});
        ASSERT_TRUE(texture) << c.format;
        EXPECT_EQ(texture->pixelFormat(), c.format);
        EXPECT_EQ(texture->getAssetSize(), int(16 * sizeMultiplier[c.format]));
        EXPECT_TRUE(near(drawn(*texture), c.want)) << "format " << c.format;
    }
}

TEST_F(TextureDrawing, OwnTextureFileOfEveryFormatCode)
{
    // Indexed by the code stored in the file, giving the pixelFormat() expected: code 2 must load
    // as format 5, code 4 as format 3.
    const int formatOfCode[] = {1, 2, 5, 4, 3, 8, 6, 7, 12};
    for (int code = 0; code < 9; ++code) {
        SetUp();
        std::vector<uint8_t> file;
        // The header is five 32-bit numbers, low byte first: content width and height (6, 5),
        // stored width and height (8, 8), then the format code. The pixels follow from byte 20.
        for (uint32_t v : {6u, 5u, 8u, 8u, uint32_t(code)})
            for (int i = 0; i < 4; ++i)
                file.push_back(uint8_t(v >> (8 * i)));
        const int format = formatOfCode[code];
        if (format == 12) {
            file.resize(file.size() + 32, 0); // 8 x 8 at 4 bits per pixel
        } else {
            // The result is dereferenced unchecked, so each format in formatOfCode other than 12
            // needs an entry in formatCases().
            const FormatCase& c = *std::find_if(formatCases().begin(), formatCases().end(),
                                                [&](const FormatCase& fc) { return fc.format == format; });
            const std::vector<uint8_t> pixels = repeat(c.onePixel, 64);
            file.insert(file.end(), pixels.begin(), pixels.end());
        }
        const std::string name = "code" + std::to_string(code);
        MediaTestBundle::write(name + ".vyt", file);
        // The loop writes only the .vyt, so asking for .png also shows that the extension given
        // does not decide which file is loaded.
        ns::Ref<Texture2D> texture = Texture2D::createWithImagePath(name + ".png");
        ASSERT_TRUE(texture) << code;
        EXPECT_EQ(texture->pixelFormat(), format);
        EXPECT_EQ(texture->pixelsWide(), 8u);
        EXPECT_FLOAT_EQ(texture->contentSize().width, 6);
        // Only 5 of the 8 stored rows are content, hence 0.625.
        EXPECT_FLOAT_EQ(texture->maxT(), 5.0f / 8.0f);
        if (format != 12) {
            const FormatCase& c = *std::find_if(formatCases().begin(), formatCases().end(),
                                                [&](const FormatCase& fc) { return fc.format == format; });
            EXPECT_TRUE(near(drawn(*texture), c.want)) << "code " << code;
        } else {
            EXPECT_EQ(texture->getAssetSize(), 32);
        }
    }
    // A file short of its pixels is refused, not read past its end.
    MediaTestBundle::write("short.vyt",
                           std::vector<uint8_t>{8, 0, 0, 0, 8, 0, 0, 0, 8, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 1});
    // The header promises 8 x 8 pixels of code 0, four bytes each, so 256 bytes, and a single one
    // follows.
    EXPECT_FALSE(Texture2D::createWithImagePath("short"));
}

TEST_F(TextureDrawing, PNGConversionsToSixteenBitFormats)
{
    writePNG("orange.png", 4, 4, solid(4, 4, {255, 136, 0, 255}));
    struct Case
    {
        int format;
        Pixel want;
    };
    // The expected values show the rounding of each depth. Green 136 keeps its top 5 bits as 17,
    // and 17 * 255 / 31 is about 140; with 6 bits it is 34, and 34 * 255 / 63 is about 138.
    const Case cases[] = {
        {2, {255, 136, 0, 255}},                            // 4 bits each: 0xF, 0x8, 0x0
        {3, {255, 140, 0, 255}},                            // 5 bits: 31, 17, 0
        {4, {255, 138, 0, 255}},                            // 5-6-5: 31, 34, 0
        {5, {255, 136, 0, 255}}, {8, {255, 255, 255, 255}}, // the red byte as luminance
        {1, {255, 136, 0, 255}},
    };
    for (const Case& c : cases) {
        SetUp();
        ns::Ref<Texture2D> texture = Texture2D::createWithImagePath("orange.png", false, c.format);
        ASSERT_TRUE(texture) << c.format;
        EXPECT_EQ(texture->pixelFormat(), c.format);
        EXPECT_TRUE(near(drawn(*texture), c.want, 2)) << "format " << c.format;
    }
    // Automatic: an opaque colour image (a PNG without alpha channel) becomes 5-6-5, one with
    // alpha keeps 8 bits.
    const std::vector<uint8_t> rgbPNG = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49,
                                         0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x02,
                                         0x00, 0x00, 0x00, 0x26, 0x93, 0x09, 0x29, 0x00, 0x00, 0x00, 0x10, 0x49, 0x44,
                                         0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xdf, 0xc1, 0x00, 0x47, 0x0c, 0xc4, 0x71,
                                         0x00, 0x8b, 0xa2, 0x18, 0x71, 0x47, 0xb7, 0xc6, 0xbf, 0x00, 0x00, 0x00, 0x00,
                                         0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    MediaTestBundle::write("rgb.png", rgbPNG);
    SetUp();
    ns::Ref<Texture2D> rgb = Texture2D::createWithImagePath("rgb");
    EXPECT_EQ(rgb->pixelFormat(), 4);
    EXPECT_TRUE(near(drawn(*rgb), {255, 138, 0, 255}, 2));
    std::vector<uint8_t> translucent = solid(4, 4, {255, 136, 0, 255});
    // Byte 3 is the alpha of the first pixel, so one transparent pixel among 16 is enough here.
    translucent[3] = 0;
    writePNG("translucent.png", 4, 4, translucent);
    EXPECT_EQ(Texture2D::createWithImagePath("translucent")->pixelFormat(), 1);
}

TEST_F(TextureDrawing, SizesLookupAndFailures)
{
    writePNG("wide.png", 100, 30, solid(100, 30, {0, 0, 255, 255}));
    ns::Ref<Texture2D> wide = Texture2D::assetFromFile("wide.png");
    ASSERT_TRUE(wide);
    // The renderer takes any texture size: each side that is not a power of two gets one
    // transparent texel past the image instead of the padding to the next power.
    EXPECT_EQ(wide->pixelsWide(), 101u);
    EXPECT_EQ(wide->pixelsHigh(), 31u);
    EXPECT_FLOAT_EQ(wide->maxS(), 100.0f / 101.0f);
    EXPECT_FLOAT_EQ(wide->maxT(), 30.0f / 31.0f);
    {
        Setup2DRenderingState portrait(false);
        // Covers x 110 to 210 and y 225 to 255. The samples below lie just inside two opposite
        // corners, then two pixels beyond the left and bottom edges.
        wide->drawAtPoint({160, 240}); // 100 x 30 centred
    }
    EXPECT_TRUE(near(pixel(111, 226), {0, 0, 255, 255}));
    EXPECT_TRUE(near(pixel(208, 253), {0, 0, 255, 255}));
    EXPECT_EQ(pixel(108, 240).a, 0);
    EXPECT_EQ(pixel(160, 257).a, 0);

    writePNG("huge.png", 2000, 500, solid(2000, 500, {9, 9, 9, 255}));
    ns::Ref<Texture2D> huge = Texture2D::assetFromFile("huge");
    // Both sides are halved, 2000 x 500 to 1000 x 250, which keeps the proportions. Unlike
    // wide.png, the reduced image is padded to powers of two, 1024 x 256.
    EXPECT_EQ(huge->pixelsWide(), 1024u);
    EXPECT_EQ(huge->pixelsHigh(), 256u);
    EXPECT_FLOAT_EQ(huge->contentSize().width, 1000);
    EXPECT_FLOAT_EQ(huge->contentSize().height, 250);

    // The own texture file wins over the PNG of the same base name.
    writePNG("both.png", 4, 4, solid(4, 4, {255, 0, 0, 255}));
    // A 4 x 4 header with code 7, then one byte per pixel. Format 7 can only come from this file,
    // as the opaque red PNG has no reason to load as alpha alone.
    std::vector<uint8_t> vyt = {4, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 7, 0, 0, 0};
    vyt.resize(vyt.size() + 16, 255);
    MediaTestBundle::write("both.vyt", vyt);
    EXPECT_EQ(Texture2D::createWithImagePath("both.png")->pixelFormat(), 7);

    // Missing: the empty texture; present but broken: null.
    ns::Ref<Texture2D> missing = Texture2D::assetFromFile("nowhere.png");
    // A missing file still gives an object, so a caller has to look at name() being 0 to notice
    // it; a null check is not enough. An empty path does give null.
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->name(), 0u);
    EXPECT_FALSE(Texture2D::assetFromFile(""));
    MediaTestBundle::write("broken.png", std::string("not a png"));
    EXPECT_FALSE(Texture2D::assetFromFile("broken.png"));
}

TEST_F(TextureDrawing, TextTexturesTakeTheDrawingColour)
{
    ns::Ref<Texture2D> text = Texture2D::createWithString("Hi", {50, 30}, 0, "ArialMT", 24);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->pixelFormat(), 7);
    // The 50 x 30 box is rounded up to the next powers of two.
    EXPECT_EQ(text->pixelsWide(), 64u);
    EXPECT_EQ(text->pixelsHigh(), 32u);
    // The cast selects the overload taking a font object instead of a font name.
    EXPECT_FALSE(Texture2D::createWithString("Hi", {50, 30}, 0, static_cast<const cg::Font*>(nullptr), 24));
    {
        Setup2DRenderingState portrait(false);
        vyglColor4f(0, 1, 0, 1);
        text->drawWithTopLeftPoint({100, 100});
        // The current colour outlives the block, so it is put back to white for later drawing.
        vyglColor4f(1, 1, 1, 1);
    }
    int lit = 0;
    // The scan starts 5 pixels outside the 50 x 30 box and runs past its far edges, so glyphs
    // spilling over would be caught.
    for (int y = 95; y < 140; ++y)
        for (int x = 95; x < 160; ++x) {
            const Pixel p = pixel(x, y);
            if (p.a > 0) {
                ++lit;
                EXPECT_EQ(p.r, 0);
                EXPECT_GE(x, 100);
                EXPECT_LT(x, 150);
                EXPECT_GE(y, 100);
                EXPECT_LT(y, 130);
            }
        }
    // Without this an empty frame would pass, since the checks in the loop run only for lit
    // pixels.
    EXPECT_GT(lit, 40);
}

} // namespace
