// Bitmapped-font metrics: both kinds, duplicates and malformed text.

#include "Graphics/Font/OCIMetrics.h"

#include <gtest/gtest.h>

namespace {

TEST(OCIMetrics, RangeKindStoresSpaceThenConsecutiveWidths)
{
    OCIMetrics m;
    ASSERT_TRUE(parseOCIMetrics("1 16 20\n48 99 7\n10 11 12\n", m));
    EXPECT_EQ(m.kind, 1);
    EXPECT_EQ(m.cellWidth, 16);
    EXPECT_EQ(m.cellHeight, 20);
    EXPECT_EQ(m.firstCharacter, 48);
    EXPECT_EQ(m.widths[32], 7);
    EXPECT_EQ(m.widths[48], 10);
    EXPECT_EQ(m.widths[49], 11);
    EXPECT_EQ(m.widths[50], 12);
    EXPECT_EQ(m.widths[51], 0);
    EXPECT_TRUE(m.glyphs.empty());
}

TEST(OCIMetrics, ListedKindKeepsFirstPairButCountsCells)
{
    OCIMetrics m;
    ASSERT_TRUE(parseOCIMetrics("10 32 32  65 20  66 21  65 99  67 22", m));
    ASSERT_EQ(m.glyphs.size(), 3u);
    EXPECT_EQ(m.glyphs.at('A').width, 20);
    EXPECT_EQ(m.glyphs.at('A').cell, 0);
    EXPECT_EQ(m.glyphs.at('B').cell, 1);
    EXPECT_EQ(m.glyphs.at('C').cell, 3); // the duplicate took cell 2
    EXPECT_EQ(m.firstCharacter, 0);
}

TEST(OCIMetrics, MalformedTextStopsReadingWithoutHarm)
{
    OCIMetrics m;
    EXPECT_FALSE(parseOCIMetrics("", m));
    EXPECT_FALSE(parseOCIMetrics("10 x 3", m));
    ASSERT_TRUE(parseOCIMetrics("1 8 8 30 0 4 5 6 junk 7", m));
    EXPECT_EQ(m.widths[30], 5);
    EXPECT_EQ(m.widths[31], 6);
    EXPECT_EQ(m.widths[32], 4); // the space width, not overwritten: reading stopped at "junk"
    // Ranges running past the table, negative first characters and huge numbers stay bounded.
    ASSERT_TRUE(parseOCIMetrics("1 8 8 510 0 1 2 3 4 5", m));
    EXPECT_EQ(m.widths[510], 2);
    EXPECT_EQ(m.widths[511], 3);
    ASSERT_TRUE(parseOCIMetrics("1 8 8 -3 0 1 2 3 4 5", m));
    EXPECT_EQ(m.widths[0], 5);
    ASSERT_TRUE(parseOCIMetrics("99999999999999 8 8", m));
    EXPECT_EQ(m.kind, 2147483647);
}

} // namespace
