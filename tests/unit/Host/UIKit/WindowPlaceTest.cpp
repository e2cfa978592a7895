/*
 * Checks that a window place survives the trip to text and back, and that reading is strict. A
 * table of texts goes through parseWindowPlace, where only the presence of a result counts; then
 * one place is formatted, compared with its exact text and read back field by field.
 */
#include "Host/UIKit/WindowPlace.h"

#include <gtest/gtest.h>

namespace {

// The settings file is outside input: only the form the program writes is read back.
TEST(WindowPlace, OnlyFourWholeNumbersWithAPositiveSizeAreRead)
{
    struct Case
    {
        const char* text;
        bool read;
    };
    // Position may be negative and use the whole 32-bit int range, so 2147483647 is read and
    // 2147483648 is not.
    for (Case c : {Case{"100 80 320 480", true}, Case{"-20 -5 640 960", true}, Case{"0 0 1 1", true},
                   Case{"2147483647 -2147483648 320 480", true}, Case{"2147483648 0 320 480", false},
                   Case{"0 0 0 480", false}, Case{"0 0 320 -480", false}, Case{"1 2 3", false},
                   Case{"1 2 3 4 5", false}, Case{"1  2 3 4", false}, Case{" 1 2 3 4", false},
                   Case{"1 2 3 4 ", false}, Case{"1 2 3 4\n", false}, Case{"1 2 3 +4", false},
                   Case{"1 2 3 4.5", false}, Case{"0x10 2 3 4", false}, Case{"", false}}) {
        EXPECT_EQ(ui::parseWindowPlace(c.text).has_value(), c.read) << '"' << c.text << '"';
    }
    ui::WindowPlace const place{-20, 5, 640, 960};
    EXPECT_EQ(ui::formatWindowPlace(place), "-20 5 640 960");
    std::optional<ui::WindowPlace> const read = ui::parseWindowPlace(ui::formatWindowPlace(place));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->x, -20);
    EXPECT_EQ(read->y, 5);
    EXPECT_EQ(read->width, 640);
    EXPECT_EQ(read->height, 960);
}

} // namespace
