// The compact duel card: which side stands first, where the win and lose icons go, the column
// arithmetic of a 300-point card, the lines moving down under a wrapped name, scores shown as
// their whole part, and the creator's failure text when the ghost cannot be loaded.

#include "ArenaTestSupport.h"

#include "Game/InGameMenu/Arena/DuelResults/DuelResultSummaryView.h"
#include "Game/Menus/CustomUI/UILiteImageView.h"

#include <gtest/gtest.h>

namespace {

using arenatest::textHeight;

// Starts with no game records of its own; each test caches what its card needs, so a test can
// leave one out to get a pending or failed load.
class DuelResultSummaryViewTest : public ::testing::Test
{
protected:
    // Caches the ghost, the challenger and the duel before making the card, so the card comes back
    // already filled and callers can read its parts without waiting. The challenger's name goes
    // into both the character and the duel record.
    ns::Ref<DuelResultSummaryView> card(bool challengerWon, bool prioritizeWinner, int width = 300,
                                        std::string const& challengerName = "Bo")
    {
        world.ghost(4, 9, "Ann");
        world.character(7, challengerName);
        onResourcePtr<ArenaDuelResult> duel =
            world.duel(12, 4, "Ann", 7, challengerName, challengerWon, "1234.9", "99.25");
        return ns::make<DuelResultSummaryView>(width, duel, "Duel Result Did Not Load", prioritizeWinner);
    }

    arenatest::ArenaWorld world;
};

// The order of the columns and the place of the icons are separate choices. The challenger comes
// first only if he won and the winner is asked for first; the win icon always goes to the winner's
// side, whichever column that is.
TEST_F(DuelResultSummaryViewTest, ColumnsAndIconsFollowTheWinnerAndTheFlag)
{
    struct Case
    {
        char const* what;
        bool challengerWon;
        bool prioritizeWinner;
        char const* first;
        char const* firstRole;
        char const* firstScore;
        char const* second;
        char const* secondRole;
        // Left edges of the two icons: 0 is the first column's side, and 280 = 300 - 20 is the
        // second's.
        float winX;
        float loseX;
    };
    // In the last case the ghost stays first although it lost, so the win icon moves to 280 and
    // the lose icon to 0.
    Case const cases[] = {
        {"challenger won, winner first", true, true, "Bo", "Challenger", "1234", "Ann", "Ghost", 0, 280},
        {"ghost won, winner first", false, true, "Ann", "Ghost", "99", "Bo", "Challenger", 0, 280},
        {"ghost won, ghost first anyway", false, false, "Ann", "Ghost", "99", "Bo", "Challenger", 0, 280},
        {"challenger won, ghost stays first", true, false, "Ann", "Ghost", "99", "Bo", "Challenger", 280, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ns::Ref<DuelResultSummaryView> view = card(c.challengerWon, c.prioritizeWinner);
        DuelResultSummaryView::Parts const& parts = view->parts();
        ASSERT_NE(parts.firstName, nullptr);
        EXPECT_EQ(parts.firstName->text(), c.first);
        EXPECT_EQ(parts.firstRole->text(), c.firstRole);
        EXPECT_EQ(parts.firstScore->text(), c.firstScore);
        EXPECT_EQ(parts.secondName->text(), c.second);
        EXPECT_EQ(parts.secondRole->text(), c.secondRole);
        EXPECT_EQ(parts.firstName->textAlignment(), 0);
        EXPECT_EQ(parts.secondName->textAlignment(), 2);
        EXPECT_EQ(parts.secondRole->textAlignment(), 2);
        EXPECT_EQ(parts.secondScore->textAlignment(), 2);
        EXPECT_EQ(parts.winIcon->frame(), ui::Rect(c.winX, 0, 20, 20));
        EXPECT_EQ(parts.loseIcon->frame(), ui::Rect(c.loseX, 0, 20, 20));
        EXPECT_EQ(view->loadingLabel(), nullptr);
    }
}

TEST_F(DuelResultSummaryViewTest, ThreeHundredPointCardHasColumnsOf110)
{
    ns::Ref<DuelResultSummaryView> view = card(true, true);
    DuelResultSummaryView::Parts const& parts = view->parts();
    // 80 points go to everything but the names: 30 at each edge and 20 for the middle label. (300
    // - 80) / 2 = 110, and 30 + 110 + 20 + 110 + 30 = 300.
    EXPECT_EQ(DuelResultSummaryView::columnWidth(300), 110);
    // An odd width: (301 - 80) / 2 = 110.5, truncated.
    EXPECT_EQ(DuelResultSummaryView::columnWidth(301), 110);
    EXPECT_EQ(parts.firstName->frame().origin, ui::Point(30, 3));
    EXPECT_EQ(parts.firstName->frame().width(), 110);
    EXPECT_EQ(parts.versus->frame().origin, ui::Point(140, 3));
    EXPECT_EQ(parts.versus->frame().width(), 20);
    EXPECT_EQ(parts.secondName->frame().origin, ui::Point(160, 3));
    EXPECT_EQ(parts.secondName->frame().width(), 110);

    // Line heights are measured with the card's own font and width, not written as numbers, so the
    // checks do not depend on the metrics of the fonts at hand.
    int const line = textHeight("Bo", ui::Font::boldSystemFontOfSize(12), 110);
    int const roleLine = textHeight("Challenger", ui::Font::systemFontOfSize(12), 110);
    // Each line starts where the one above ends. With lines of 15 points, y2 = 18, y3 = 33 and the
    // card is 15 + 10 + 33 = 58 high.
    int const y2 = line + 3;
    int const y3 = roleLine + y2;
    EXPECT_EQ(parts.firstRole->frame().origin, ui::Point(30, float(y2)));
    EXPECT_EQ(parts.secondRole->frame().origin, ui::Point(160, float(y2)));
    EXPECT_EQ(parts.firstScore->frame().origin, ui::Point(30, float(y3)));
    EXPECT_EQ(parts.secondScore->frame().origin, ui::Point(160, float(y3)));
    // The score line is taken to be as high as the role line, and 10 points stay free under it.
    EXPECT_EQ(view->frame(), ui::Rect(0, 0, 300, float(roleLine + 10 + y3)));
}

TEST_F(DuelResultSummaryViewTest, LongNameWrapsAndPushesTheLinesDown)
{
    std::string const longName = "Bartholomew of the Very Long Western Marches";
    ns::Ref<DuelResultSummaryView> shortCard = card(true, true);
    // This caches character 7 again under the long name. The short card was filled before that, so
    // its height can still be compared.
    ns::Ref<DuelResultSummaryView> longCard = card(true, true, 300, longName);
    int const wrapped = textHeight(longName, ui::Font::boldSystemFontOfSize(12), 110);
    // Guards the test itself: if the name fitted on one line, the checks below would say nothing
    // about wrapping.
    ASSERT_GT(wrapped, textHeight("Bo", ui::Font::boldSystemFontOfSize(12), 110));
    EXPECT_EQ(longCard->parts().firstRole->frame().y(), float(wrapped + 3));
    EXPECT_GT(longCard->frame().height(), shortCard->frame().height());
}

TEST_F(DuelResultSummaryViewTest, BuildingSetsTheWholeFrame)
{
    // With the ghost and the challenger in memory, the duel result is the only record the card has
    // to wait for.
    world.ghost(4, 9, "Ann");
    world.character(7, "Bo");
    onResourcePtr<ArenaDuelResult> duel = world.duel(12, 4, "Ann", 7, "Bo", true, "1", "2");
    // A card whose duel result is not at hand waits on the service; moved meanwhile, it is put
    // back at (0, 0) when its content is built.
    onResourcePtr<ArenaDuelResult> later(ResourceId<ArenaDuelResult>(13, IResourceId::kRemote));
    // The route has to stand before the card is made, because making the card sends the request.
    world.service.route("GET", "duel_results/13.xml", [](quelm::testing::RecordedRequest const&) {
        return quelm::testing::Reply::xml(
            "<duel_result><id>13</id><ghost_name>Ann</ghost_name><ghost><id>4</id></ghost><character_name>Bo"
            "</character_name><character><id>7</id></character><did_challenger_win>0</did_challenger_win>"
            "<final_challenger_score>5</final_challenger_score><final_ghost_score>6</final_ghost_score>"
            "</duel_result>");
    });
    ns::Ref<DuelResultSummaryView> view = ns::make<DuelResultSummaryView>(300, later, "Duel Not Loaded", true);
    EXPECT_NE(view->loadingLabel(), nullptr);
    EXPECT_EQ(view->loadingLabel()->text(), "Downloading...");
    // The size is set to zero as well as the origin moved, so the width of 300 checked below shows
    // that the whole frame is written again.
    view->setFrame(ui::Rect(40, 50, 0, 0));
    ASSERT_TRUE(webtest::runUntil([&] { return view->parts().firstName != nullptr; }));
    EXPECT_EQ(view->frame().origin, ui::Point(0, 0));
    EXPECT_EQ(view->frame().width(), 300);
    // The reply says the challenger did not win, so with the winner first the ghost's "Ann" leads.
    EXPECT_EQ(view->parts().firstName->text(), "Ann");
}

TEST_F(DuelResultSummaryViewTest, MissingGhostShowsTheCreatorsText)
{
    // Ghost 4 is left out on purpose; caching it here would let the card fill and the failure
    // would never come.
    world.character(7, "Bo");
    // The duel result is at hand; its ghost (4) is neither cached nor served.
    onResourcePtr<ArenaDuelResult> duel = world.duel(12, 4, "Ann", 7, "Bo", true, "1", "2");
    ns::Ref<DuelResultSummaryView> view = ns::make<DuelResultSummaryView>(300, duel, "Duel Not Loaded", false);
    ASSERT_TRUE(webtest::runUntil([&] { return view->loadFailedLabel() != nullptr; }));
    // The text given for the duel result is also shown when the ghost is what failed. No columns
    // are left half built and the loading label is gone.
    EXPECT_EQ(view->loadFailedLabel()->text(), "Duel Not Loaded");
    EXPECT_EQ(view->parts().firstName, nullptr);
    EXPECT_EQ(view->loadingLabel(), nullptr);
}

} // namespace
