// The ticker strip's timing, scrolling, fading and red flash with worked numbers (a 320-point
// strip, 8 points a character, 320 / 6 points a second), the exact drawing of one frame, and
// the order in which it shows the ticker's items.

#include "TickerTestSupport.h"

#include "Game/Ticker/TickerViewCompact.h"

#include <gtest/gtest.h>

namespace {

using tickertest::RecordingRenderer;
using tickertest::TickerWorld;

class TickerStripTest : public ::testing::Test
{
protected:
    TickerStripTest() { strip->setRenderer(renderer.get()); }
    // A news item whose whole message ("H: " and the body) is `characters` long.
    onPointer<TickerItem> messageOf(int characters, char const* type = "comment_posted")
    {
        return world.tickerItem(nextId++, 100, "H", std::string(size_t(characters - 3), 'x'), type);
    }

    TickerWorld world;
    onPointer<RecordingRenderer> renderer{new RecordingRenderer()};
    onPointer<TickerViewCompact> strip{new TickerViewCompact()};
    unsigned int nextId = 1;
};

TEST_F(TickerStripTest, ShowTimesFollowTheMessageWidth)
{
    struct Case
    {
        int characters;
        float width;
        float timeLeft;
    } const cases[] = {
        {7, 56, 7},         // short: clamped up to the shortest time
        {40, 320, 7},       // as wide as the strip: 0.375 + 2 + 3 rest, clamped to 7
        {75, 600, 10.625f}, // 2 s still, 300 / 53.3 = 5.625 s moving, 3 s rest
        {125, 1000, 15},    // would need 18.125 s: replaced after 15
    };
    for (Case const& c : cases) {
        strip->pushItem(messageOf(c.characters));
        EXPECT_FLOAT_EQ(strip->textWidth(), c.width) << c.characters;
        EXPECT_NEAR(strip->timeLeft(), c.timeLeft, 1e-4) << c.characters;
        EXPECT_NEAR(strip->textPosition(), 320 - 320.0f / 6 * 2, 1e-4) << c.characters;
    }
}

TEST_F(TickerStripTest, LongTextHoldsThenScrollsToTwentyPointsFromTheRightEdge)
{
    strip->pushItem(messageOf(75)); // 600 points
    strip->tick(1.0f);
    EXPECT_NEAR(strip->textPosition(), 320 - 320.0f / 6, 1e-3); // still standing
    strip->tick(1.0f);
    EXPECT_NEAR(strip->textPosition(), 320, 1e-3); // starts to move now
    strip->tick(3.0f);
    EXPECT_NEAR(strip->textPosition(), 320 + 160, 1e-3);
    strip->tick(4.0f);
    EXPECT_FLOAT_EQ(strip->textPosition(), 620); // stopped: its end 20 points from the edge

    // A text as wide as the strip never moves.
    strip->pushItem(messageOf(40));
    strip->tick(5.0f);
    EXPECT_NEAR(strip->textPosition(), 320 - 320.0f / 6 * 2, 1e-3);
}

TEST_F(TickerStripTest, PriorityItemsFlashRedTwiceInTheirFirstSecond)
{
    struct Case
    {
        float at;
        float red;
    } const flash[] = {{0, 0.4f}, {0.125f, 0}, {0.25f, 0}, {0.5f, 0.4f}, {0.75f, 0}, {1.0f, 0}, {2.0f, 0}};
    for (Case const& c : flash) {
        strip->pushItem(messageOf(10));
        strip->tick(c.at);
        EXPECT_NEAR(strip->barRed(), c.red, 1e-4) << "news at " << c.at;
    }
    for (Case const& c : flash) {
        strip->pushItem(messageOf(10, "global_comment_posted"));
        strip->tick(c.at);
        EXPECT_EQ(strip->barRed(), 0) << "comment to everyone at " << c.at;
    }
    strip->pushItem(onPointer<TickerItem>());
    EXPECT_EQ(strip->barRed(), 0);
}

TEST_F(TickerStripTest, TextFadesInOverATenthAndOutDuringItsLastSecond)
{
    strip->pushItem(messageOf(10));
    EXPECT_FLOAT_EQ(strip->textOpacity(), 0);
    strip->tick(0.05f);
    EXPECT_NEAR(strip->textOpacity(), 0.5f, 1e-4);
    strip->tick(0.05f);
    EXPECT_NEAR(strip->textOpacity(), 1, 1e-4);
    strip->tick(6.4f); // 0.5 s left
    EXPECT_NEAR(strip->textOpacity(), 0.5f, 1e-4);
}

TEST_F(TickerStripTest, OneFrameIsOneBarAndTwoStrings)
{
    onPointer<TickerItem> item = world.tickerItem(1, 100, "Ann", "hi", "global_comment_posted");
    strip->pushItem(item);
    strip->tick(0.05f);
    renderer->ops.clear();
    strip->render();
    std::vector<std::string> const expected = {
        "texture 0",
        "color 0.00 0.00 0.00 1.00",
        "rect 0.00 465.00 320.00 15.00",
        "push",
        "translate 0.00 465.00 0.00",
        "color 1.00 1.00 1.00 0.50",
        "string Ann: hi",
        "color 0.24 0.35 0.67 0.50",
        "string Ann:",
        "pop",
    };
    EXPECT_EQ(renderer->ops, expected);

    // No item: the black bar alone.
    strip->pushItem(onPointer<TickerItem>());
    renderer->ops.clear();
    strip->render();
    EXPECT_EQ(renderer->ops,
              (std::vector<std::string>{"texture 0", "color 0.00 0.00 0.00 1.00", "rect 0.00 465.00 320.00 15.00"}));
}

TEST_F(TickerStripTest, ShowsTheTickersItemsInListOrderThenAsksAgainEveryHalfSecond)
{
    Ticker::Instance()->addItems({world.tickerItem(1, 101, "A", "one"), world.tickerItem(2, 102, "B", "two"),
                                  world.tickerItem(3, 103, "C", "three")});
    std::string shown;
    auto header = [&] { return strip->currentItem() ? strip->currentItem()->getHeaderText() : std::string("-"); };
    strip->tick(0.05f); // nothing shown yet: the first tick asks
    shown += header();
    for (int i = 0; i < 3; ++i) {
        strip->tick(7.0f);
        shown += header();
    }
    EXPECT_EQ(shown, "A:B:C:-");
    EXPECT_FLOAT_EQ(strip->timeLeft(), 0.5f);

    // A new item is picked up within half a second of the bar being empty.
    Ticker::Instance()->addItems({world.tickerItem(4, 104, "D", "four")});
    strip->tick(0.5f);
    EXPECT_EQ(header(), "D:");
}

TEST_F(TickerStripTest, AStillStripSleepsUntilItsNextChange)
{
    EXPECT_FLOAT_EQ(strip->secondsUntilNextChange(), 0); // empty: asks at once
    strip->pushItem(onPointer<TickerItem>());
    EXPECT_FLOAT_EQ(strip->secondsUntilNextChange(), 0.5f);

    strip->pushItem(messageOf(10, "global_comment_posted"));
    EXPECT_FLOAT_EQ(strip->secondsUntilNextChange(), 0); // fading in
    strip->tick(0.2f);
    EXPECT_NEAR(strip->secondsUntilNextChange(), 7 - 0.2f - 1, 1e-4); // still until the fade-out

    strip->pushItem(messageOf(10));
    strip->tick(0.2f);
    EXPECT_FLOAT_EQ(strip->secondsUntilNextChange(), 0); // flashing
    strip->tick(1.0f);
    EXPECT_NEAR(strip->secondsUntilNextChange(), 7 - 1.2f - 1, 1e-4);

    strip->pushItem(messageOf(75));
    strip->tick(0.5f);
    EXPECT_FLOAT_EQ(strip->secondsUntilNextChange(), 0); // flashing
    strip->pushItem(messageOf(75, "global_comment_posted"));
    strip->tick(0.5f);
    EXPECT_NEAR(strip->secondsUntilNextChange(), 1.5f, 1e-4); // holding, moves at 2 s
    strip->tick(2.0f);
    EXPECT_FLOAT_EQ(strip->secondsUntilNextChange(), 0); // moving
}

} // namespace
