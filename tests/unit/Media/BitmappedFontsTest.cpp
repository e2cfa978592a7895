// Bitmapped fonts without drawing: ids, shared sheets, and measuring with integer pen steps.

#include "Graphics/Font/onBitmappedFonts.h"
#include "unit/Media/MediaTestBundle.h"

#include <gtest/gtest.h>

namespace {

using quelm::test::MediaTestBundle;

class BitmappedFontsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Range font: cells 16 x 20, characters from '0' (48); space 5; '0' 13, '1' 10, '2' 7.
        MediaTestBundle::write("range_font.oci", "1 16 20 48 0 5 13 10 7");
        // Listed font: 'A' 9 in cell 0, 'B' 11 in cell 1.
        MediaTestBundle::write("listed_font.oci", "10 16 16 65 9 66 11");
        onBitmappedFonts::Initialize();
        fonts = onBitmappedFonts::Instance();
    }
    void TearDown() override { onBitmappedFonts::Shutdown(); }

    onBitmappedFonts* fonts = nullptr;
};

TEST_F(BitmappedFontsTest, IdsOnlyIncreaseAndSheetsAreShared)
{
    const int a = fonts->LoadFont("range_font.png", "range_font", 0);
    EXPECT_EQ(fonts->LoadFont("range_font.png", "range_font", 0), a);
    const int b = fonts->LoadFont("listed_font.png", "listed_font", 0);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(fonts->getUseCount(a), 2);

    // The sheet loaded by two owners survives the first release.
    fonts->UnloadFont(a);
    EXPECT_NE(fonts->getFontById(a), nullptr);
    fonts->UnloadFont(a);
    EXPECT_EQ(fonts->getFontById(a), nullptr);
    // Never reused.
    EXPECT_EQ(fonts->LoadFont("range_font.png", "range_font", 0), b + 1);
}

TEST_F(BitmappedFontsTest, MeasuresLinesWithIntegerPenSteps)
{
    const int id = fonts->LoadFont("range_font.png", "range_font", 0);
    // "01\n210": lines 23 and 30 wide, two lines of 20.
    onVector2 size = fonts->GetDimensions(id, 1.0f, "%s", "01\n210");
    EXPECT_FLOAT_EQ(size.x, 30);
    EXPECT_FLOAT_EQ(size.y, 40);
    // At scale 0.5 the 13-pixel glyph advances 6, the 10-pixel one 5.
    size = fonts->GetDimensions(id, 0.5f, "01");
    EXPECT_FLOAT_EQ(size.x, 11);
    EXPECT_FLOAT_EQ(size.y, 10);
    // printf-style, with the space width from the metrics.
    EXPECT_FLOAT_EQ(fonts->GetDimensions(id, 1.0f, "%d %d", 0, 2).x, 13 + 5 + 7);
    // Extra width is added to every glyph.
    const int wide = fonts->LoadFont("range_font2.png", "range_font", 2);
    EXPECT_FLOAT_EQ(fonts->GetDimensions(wide, 1.0f, "01").x, 27);
}

TEST_F(BitmappedFontsTest, UnknownGlyphsHaveNoWidth)
{
    const int listed = fonts->LoadFont("listed_font.png", "listed_font", 3);
    EXPECT_FLOAT_EQ(fonts->GetDimensions(listed, 1.0f, "AB").x, 9 + 3 + 11 + 3);
    EXPECT_FLOAT_EQ(fonts->GetDimensions(listed, 1.0f, "AzB").x, 9 + 3 + 11 + 3);
    // Bytes above 127 (server text in the ticker) have no glyph in a 7-bit font.
    const int range = fonts->LoadFont("range_font.png", "range_font", 0);
    EXPECT_FLOAT_EQ(fonts
                        ->GetDimensions(range, 1.0f,
                                        "0\xC3\xA9\xFF"
                                        "1")
                        .x,
                    23);
}

TEST_F(BitmappedFontsTest, LongTextsAreCutTo511Characters)
{
    const int id = fonts->LoadFont("range_font.png", "range_font", 0);
    const std::string text(600, '2');
    EXPECT_FLOAT_EQ(fonts->GetDimensions(id, 1.0f, "%s", text.c_str()).x, 511 * 7);
}

TEST_F(BitmappedFontsTest, UnknownIdMeasuresNothing)
{
    EXPECT_EQ(fonts->getFontById(42), nullptr);
    EXPECT_FLOAT_EQ(fonts->GetDimensions(42, 1.0f, "12").x, 0);
}

} // namespace
