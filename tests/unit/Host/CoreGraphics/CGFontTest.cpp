// Fonts by file and by name, character mapping, glyph drawing in the text drawing modes and
// measuring through the text position.

#include "Host/CoreGraphics/Context.h"
#include "Host/CoreGraphics/Font.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The bundle is found once per process, so its folder is set before any test runs: it holds
// a copy of a free font under the game font's file name.
class FontBundle : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The process id in the name gives each test process its own folder, so two runs at the
        // same time neither overwrite nor delete each other's font.
        dir = fs::temp_directory_path() / ("quelm_cg_fonts_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const std::string regular = cg::Font::pathForName("ArialMT");
        if (!regular.empty())
            fs::copy_file(regular, dir / "itcblkad.ttf", fs::copy_options::overwrite_existing);
        ::setenv("QUELM_RESOURCES", dir.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};
// Registered while globals are initialised, so it is in place before the test run starts.
// GoogleTest takes ownership and deletes the object; it must not be deleted here.
const auto* const gBundle = ::testing::AddGlobalTestEnvironment(new FontBundle);

std::string fileName(const std::string& path) { return fs::path(path).filename().string(); }

TEST(CGFont, PlatformNamesResolveToLiberationAndOtherNamesToTheBundle)
{
    EXPECT_EQ(fileName(cg::Font::pathForName("ArialMT")), "LiberationSans-Regular.ttf");
    EXPECT_EQ(fileName(cg::Font::pathForName("Arial")), "LiberationSans-Regular.ttf");
    EXPECT_EQ(fileName(cg::Font::pathForName("Helvetica-Bold")), "LiberationSans-Bold.ttf");
    auto system = cg::Font::systemFont();
    auto bold = cg::Font::systemFont(true);
    ASSERT_TRUE(system && bold);
    EXPECT_EQ(system->postScriptName(), "LiberationSans");
    EXPECT_EQ(bold->postScriptName(), "LiberationSans-Bold");

    auto bundled = cg::Font::createWithName("itcblkad");
    ASSERT_TRUE(bundled);
    // The file name is compared, not the PostScript name: the bundled file is a copy of the
    // ArialMT substitute, so its contents could not tell the two apart.
    EXPECT_EQ(fs::path(bundled->path()).filename(), "itcblkad.ttf");
    EXPECT_FALSE(cg::Font::createWithName("NoSuchFontAnywhere"));
    EXPECT_FALSE(cg::Font::createWithFile("/nonexistent/font.ttf"));
}

TEST(CGFont, CharactersMapThroughTheFontsCharacterMap)
{
    auto font = cg::Font::createWithName("ArialMT");
    ASSERT_TRUE(font);
    // Glyph 0 is the missing-glyph box in TrueType fonts, so a nonzero index proves a real
    // mapping.
    const cg::Glyph a = font->glyphForCharacter('A');
    EXPECT_NE(a, 0);
    // The input is UTF-8: four bytes, but C3 A9 decodes to one character, which gives three
    // glyphs.
    auto glyphs = font->glyphsForString("Ab\xC3\xA9"); // "Abé"
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0], a);
    EXPECT_EQ(glyphs[2], font->glyphForCharacter(U'\u00e9'));
    EXPECT_NE(glyphs[2], 0);
    EXPECT_EQ(font->glyphsForString("\xFF").size(), 1u); // a bad byte still counts once
    EXPECT_EQ(font->unitsPerEm(), 2048);
    EXPECT_GT(font->xHeight(), 0);
    EXPECT_LT(font->xHeight(), font->capHeight());
    EXPECT_GT(font->advance(a), 0);
}

// Grey 8-bit context like the text textures use; counts inked pixels in rows [y0, y1).
struct GreyCanvas
{
    GreyCanvas() : pixels(64 * 32, 0)
    {
        // One byte per pixel and 64 bytes per row, so pixel (x, y) is at y * 64 + x. The context
        // draws straight into the vector's storage, which must not be resized afterwards.
        context =
            cg::Context::createBitmap(pixels.data(), 64, 32, 8, 64, cg::ColorSpace::DeviceGray, cg::kImageAlphaNone);
    }
    // Rows count from the top of memory, the opposite of the context's y axis. The threshold of 64
    // out of 255 drops faint antialiased edges.
    int ink(int y0 = 0, int y1 = 32) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 64; ++x)
                n += pixels[size_t(y * 64 + x)] > 64;
        return n;
    }
    // Declared before the context so that it is destroyed after it, keeping the drawing memory
    // valid for the context's whole life.
    std::vector<uint8_t> pixels;
    ns::Ref<cg::Context> context;
};

TEST(CGFont, GlyphsDrawInFillAndStrokeModesAndInvisibleModeOnlyMeasures)
{
    auto font = cg::Font::createWithName("ArialMT");
    ASSERT_TRUE(font);
    const auto glyphs = font->glyphsForString("HHH");
    const float expectedWidth = font->widthOfGlyphs(glyphs, 16);
    EXPECT_GT(expectedWidth, 20);

    for (cg::TextDrawingMode mode : {cg::kTextInvisible, cg::kTextFill, cg::kTextStroke}) {
        // A fresh canvas for each mode, so ink from one mode cannot satisfy or spoil the checks of
        // the next.
        GreyCanvas canvas;
        cg::Context& c = *canvas.context;
        c.setFont(font.get());
        c.setFontSize(16);
        c.setGrayFillColor(1, 1);
        c.setGrayStrokeColor(1, 1);
        c.setLineWidth(1);
        c.setTextDrawingMode(mode);
        c.showGlyphsAtPoint(4, 8, glyphs.data(), glyphs.size());
        // The text position moves by the full width in each of the three modes, invisible
        // included, which is what lets callers measure text without drawing it.
        EXPECT_NEAR(c.getTextPosition().x, 4 + expectedWidth, 0.01) << mode;
        EXPECT_FLOAT_EQ(c.getTextPosition().y, 8) << mode;
        if (mode == cg::kTextInvisible) {
            EXPECT_EQ(canvas.ink(), 0);
            continue;
        }
        // Upright in y-up space: ink above the baseline (memory rows above row 24).
        EXPECT_GT(canvas.ink(0, 24), 30) << mode;
        // Row 24 is in neither range: a stroke one unit wide straddles the baseline and may spill
        // half a pixel below it.
        EXPECT_EQ(canvas.ink(25, 32), 0) << mode;
    }
}

TEST(CGFont, FlippedTextMatrixDrawsBelowTheBaselineForFlippedContexts)
{
    auto font = cg::Font::createWithName("itcblkad");
    ASSERT_TRUE(font);
    GreyCanvas canvas;
    cg::Context& c = *canvas.context;
    c.setFont(font.get());
    c.setFontSize(16);
    c.setGrayFillColor(1, 1);
    // Negating the y scale turns glyphs downwards from the baseline. The x scale stays 1, so the
    // advance checked at the end is still the plain width.
    c.setTextMatrix({1, 0, 0, -1, 0, 0});
    const auto glyphs = font->glyphsForString("HI");
    // A baseline at y 24 is memory row 32 - 24 = 8. Rows 7 and 8 touch it and are left out of both
    // checks.
    c.showGlyphsAtPoint(4, 24, glyphs.data(), glyphs.size()); // baseline at memory row 8
    EXPECT_EQ(canvas.ink(0, 7), 0);
    EXPECT_GT(canvas.ink(9, 32), 20);
    EXPECT_NEAR(c.getTextPosition().x, 4 + font->widthOfGlyphs(glyphs, 16), 0.01);
}

} // namespace
