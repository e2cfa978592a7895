// The start-up message window's picture: title and message drawn in the game's own text, a long
// message wrapped inside the margins, on the dark background.

#include "Host/UIKit/MessageWindow.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct Picture
{
    ns::Ref<cg::Context> context;
    // Native ARGB: bytes B, G, R, A.
    bool isText(int x, int y) const
    {
        auto const* p =
            static_cast<uint8_t const*>(context->data()) + size_t(y) * context->bytesPerRow() + size_t(x) * 4;
        return p[0] > 150 && p[1] > 150 && p[2] > 150;
    }
    int textPixels(int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += isText(x, y);
        return n;
    }
    // Rows from y0 to y1 holding any text.
    int textRows(int y0, int y1) const
    {
        int rows = 0;
        for (int y = y0; y < y1; ++y)
            rows += textPixels(0, y, ui::kMessageWindowWidth, y + 1) > 0;
        return rows;
    }
};

TEST(MessageWindow, ThePictureShowsTheTitleAndTheWrappedMessageInsideItsMargins)
{
    std::string const message = "cannot create the folder /home/player/.local/share/quelm/Documents: Permission "
                                "denied: the game cannot keep its saves (set QUELM_HOME to a writable folder)";
    Picture const picture{ui::drawMessagePicture("Quelm cannot start", message)};
    ASSERT_TRUE(picture.context);
    ASSERT_EQ(picture.context->width(), ui::kMessageWindowWidth);
    ASSERT_EQ(picture.context->height(), ui::kMessageWindowHeight);
    // The title near the top, the message below it over several lines, the closing hint at
    // the bottom; nothing in the side margins.
    EXPECT_GT(picture.textPixels(0, 30, 320, 80), 100);
    EXPECT_GT(picture.textRows(90, 400), 60);
    EXPECT_GT(picture.textPixels(0, 420, 320, 450), 20);
    EXPECT_EQ(picture.textPixels(0, 0, 14, 480), 0);
    EXPECT_EQ(picture.textPixels(306, 0, 320, 480), 0);
    // The background is the dark blue everywhere else.
    auto const* corner = static_cast<uint8_t const*>(picture.context->data());
    EXPECT_NEAR(corner[0], 77, 2);
    EXPECT_NEAR(corner[1], 26, 2);
    EXPECT_NEAR(corner[2], 26, 2);
}

} // namespace
