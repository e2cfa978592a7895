// The extended duel card, the two-column duel row and the two tables: the worked column numbers
// of a 300-point card and a 320-point row, which side stands left, the taps reporting the right
// party, the tables merging pages without repeats and handing the selected row's record over,
// and the sales page opened only under an https address.

#include "ArenaTestSupport.h"

#include "Game/InGameMenu/Arena/Advertisements/AdvertisementView.h"
#include "Game/InGameMenu/Arena/Advertisements/ArenaSalesPage.h"
#include "Game/InGameMenu/Arena/DuelResults/DuelResultExtendedSummaryView.h"
#include "Game/InGameMenu/Arena/DuelResults/DuelResultTableViewController.h"
#include "Game/InGameMenu/Arena/DuelResults/DuelResultView.h"
#include "Game/InGameMenu/Arena/Ghosts/GhostSummaryTableViewController.h"
#include "Game/InGameMenu/Arena/Ghosts/WildBlockIconsView.h"
#include "Game/Menus/CustomUI/UILiteImageView.h"
#include "Host/UIKit/Button.h"
#include "Kernel/Resource/onOCResourcePtr.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using arenatest::textHeight;

// Records what a card or table hands over.
class Picks final : public ns::Object, public Callbackable
{
public:
    bool canReceiveCallbacksNow() override { return true; }
    // Also serves as the selection target of both tables, so after a table test `ghosts` holds
    // duel numbers or ghost numbers, depending on which table called it.
    void ghost(ns::Object* box) { ghosts.push_back(unbox(box)); }
    void challenger(ns::Object* box) { challengers.push_back(unbox(box)); }
    // The boxed record's server number (0 for none).
    static unsigned int unbox(ns::Object* box)
    {
        // The cast gives null both for a null box and for an object of another kind, so either one
        // is recorded as 0 instead of crashing the test.
        auto* b = dynamic_cast<onOCResourcePtr*>(box);
        return b ? b->get().getCurrentId().getRemoteId() : 0;
    }
    // Kept in call order with repeats, so a test can check how often a callback came as well as
    // which record it carried.
    std::vector<unsigned int> ghosts, challengers;
};

// A new world is built for every test. Ghost 4 (owner 9, "Ann") and the characters 9 and 7 are in
// memory before the test body runs, so a view over a duel between ghost 4 and challenger 7 fills
// in while it is being made.
class DuelCardsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.ghost(4, 9, "Ann");
        world.character(9, "Ann");
        world.character(7, "Bo");
    }
    arenatest::ArenaWorld world;
};

// Two columns of 145 with 10 points between them fill the card: 145 + 10 + 145 = 300, which puts
// the right column at 155. The ghost goes right only when the challenger won and the ghost was not
// asked for on the left.
TEST_F(DuelCardsTest, ExtendedCardColumnsOf145AndTheSideOnTheLeft)
{
    struct Case
    {
        char const* what;
        bool challengerWon;
        bool ghostOnLeft;
        // Left edge of the ghost's column; the challenger is expected in the other one, at 155
        // when this is 0 and at 0 when it is 155.
        float ghostX;
    };
    Case const cases[] = {
        {"challenger won, winner left", true, false, 155},
        {"ghost won", false, false, 0},
        {"ghost asked on the left", true, true, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // The fractions show that scores are cut, not rounded: 1234.9 must read 1234 and 99.5 must
        // read 99.
        onResourcePtr<ArenaDuelResult> duel = world.duel(12, 4, "Ann", 7, "Bo", c.challengerWon, "1234.9", "99.5");
        auto card = ns::make<DuelResultExtendedSummaryView>(300, duel, c.ghostOnLeft);
        EXPECT_EQ(DuelResultExtendedSummaryView::columnWidth(300), 145);
        // The index names the party, not the side: 0 is the ghost and 1 the challenger in all
        // three cases. Only `x` tells where the column stands.
        auto const& ghost = card->column(0);
        auto const& challenger = card->column(1);
        // No waiting is needed because every record is in memory. If the card was not filled, this
        // stops the test before the null labels are read.
        ASSERT_NE(ghost.name, nullptr);
        EXPECT_EQ(ghost.x, c.ghostX);
        EXPECT_EQ(challenger.x, c.ghostX == 0 ? 155 : 0);
        EXPECT_EQ(ghost.name->text(), "Ann");
        EXPECT_EQ(challenger.name->text(), "Bo");
        // The name starts after the 20-point icon and a gap of 5, which leaves 145 - 25 = 120
        // points for it. In the right column it starts at 155 + 25 = 180.
        EXPECT_EQ(ghost.name->frame().origin, ui::Point(ghost.x + 25, 0));
        EXPECT_EQ(ghost.name->frame().width(), 120);
        EXPECT_EQ(ghost.role->text(), "Ghost");
        EXPECT_EQ(challenger.role->text(), "Challenger");
        EXPECT_EQ(challenger.score->text(), "Final Score: 1234");
        EXPECT_EQ(ghost.score->text(), "Final Score: 99");
        EXPECT_EQ(ghost.resultIcon->frame(), ui::Rect(ghost.x, 0, 20, 20));
        // A name shorter than 20 points still starts the role line at 23.
        int const name = textHeight("Ann", ui::Font::systemFontOfSize(18), 120);
        EXPECT_EQ(ghost.role->frame().y(), float(std::max(name, 20) + 3));
        // No tool blocks: 23 empty points under the score.
        EXPECT_EQ(ghost.tools->frame(), ui::Rect(ghost.x, float(ghost.bottom - 23), 0, 0));
        EXPECT_EQ(card->frame(), ui::Rect(0, 0, 300, float(std::max(ghost.bottom, challenger.bottom))));
        // The tap targets halve the card at 150 and do not follow the 145-point columns, so the
        // gap between the columns also answers taps, 5 points to each side.
        EXPECT_EQ(card->leftTapTarget()->frame(), ui::Rect(0, 0, 150, card->frame().height()));
        EXPECT_EQ(card->rightTapTarget()->frame(), ui::Rect(150, 0, 150, card->frame().height()));

        auto picks = ns::make<Picks>();
        // A new recorder is used in each round, so the counts below start from zero and belong to
        // one touch only.
        card->setupSelectionCallbacks(picks.get(), &Picks::ghost, &Picks::challenger);
        // A touch on the left half, in the card's parent's coordinates.
        EXPECT_TRUE(card->touchBeganAtPoint({10, 10}, ui::Rect(0, 0, 300, 480)));
        bool const ghostLeft = c.ghostX == 0;
        // The touch at x = 10 must report whoever stands left, exactly once, and nothing for the
        // other side. In the first case that is the challenger; in the other two it is the ghost.
        EXPECT_EQ(picks->ghosts.size(), ghostLeft ? 1u : 0u);
        EXPECT_EQ(picks->challengers.size(), ghostLeft ? 0u : 1u);
    }
}

TEST_F(DuelCardsTest, ExtendedCardIs20HighWhileLoadingAndFailsWithItsText)
{
    // Duel 55 is neither cached nor given a route, so the load has to go to the service and fail
    // there.
    onResourcePtr<ArenaDuelResult> missing(ResourceId<ArenaDuelResult>(55, IResourceId::kRemote));
    auto card = ns::make<DuelResultExtendedSummaryView>(300, missing, false);
    EXPECT_EQ(card->frame(), ui::Rect(0, 0, 300, 20));
    // The failure arrives later, through the run loop, so the 20-point loading frame has to be
    // checked before this wait.
    ASSERT_TRUE(webtest::runUntil([&] { return card->loadFailedLabel() != nullptr; }));
    EXPECT_EQ(card->loadFailedLabel()->text(), "Failed to Load Duel Result");
    EXPECT_EQ(card->leftTapTarget(), nullptr);
}

TEST_F(DuelCardsTest, DuelRowOf320PointsPutsThePlayersSideLeft)
{
    onResourcePtr<ArenaDuelResult> duel = world.duel(12, 4, "Ann", 7, "Bo", true, "50.7", "20");
    // No local account is made in this test, so the challenger "Bo" is not the player and the
    // ghost's column is expected on the left.
    auto row = ns::make<DuelResultView>(ui::Rect(0, 0, 320, 100), duel, "Not loaded", nullptr);
    ASSERT_NE(row->ghostColumn(), nullptr);
    EXPECT_FALSE(row->playerIsChallenger());
    // cw = 96: the columns centred on a quarter and three quarters of the width.
    EXPECT_EQ(row->ghostColumn()->frame(), ui::Rect(32, 0, 96, 100));
    EXPECT_EQ(row->challengerColumn()->frame(), ui::Rect(192, 0, 96, 100));
    // Centred both ways: (320 - 50) / 2 = 135 and (100 - 20) / 2 = 40.
    EXPECT_EQ(row->versus()->frame(), ui::Rect(135, 40, 50, 20));
    // The cast is unchecked, so pass only the index of a child that is a label. The ones read here
    // are 0 for the result, 1 for the name and 3 for the score.
    auto text = [](UILiteView* column, int line) {
        return static_cast<UILiteLabel*>(column->children()[std::size_t(line)].get())->text();
    };
    EXPECT_EQ(text(row->challengerColumn(), 0), "Winner");
    EXPECT_EQ(text(row->challengerColumn(), 1), "Bo");
    EXPECT_EQ(text(row->challengerColumn(), 3), "Score: 50");
    EXPECT_EQ(text(row->ghostColumn(), 0), "Loser");
    // Lines are placed relative to their column: x is 0 here although the column itself starts at
    // 192.
    EXPECT_EQ(row->challengerColumn()->children()[3]->frame(), ui::Rect(0, 60, 96, 15));
    // Without a navigation controller a tap does nothing.
    row->onGhostSelected();
    row->onChallengerSelected();
}

TEST_F(DuelCardsTest, DuelRowShowsYouForTheLocalChallenger)
{
    world.community.makeLocalAccount("Me");
    PlayerAccount* account = AccountRepository::Instance()->getLocalAccount();
    onResourcePtr<CharacterSummary>& own = account->getCharacterSummary();
    onResourcePtr<ArenaDuelResult> duel = world.duel(12, 4, "Ann", 7, "Bo", true, "5", "2");
    // The reply XML named character 7. The account's own handle replaces it inside the record in
    // memory, and this must happen before the row is made, because the row picks its sides while
    // being built.
    duel.getOrLoadFromInMemoryCache()->getChallenger() = own;
    auto row = ns::make<DuelResultView>(ui::Rect(0, 0, 320, 100), duel, "Not loaded", nullptr);
    ASSERT_NE(row->challengerColumn(), nullptr);
    EXPECT_TRUE(row->playerIsChallenger());
    EXPECT_EQ(row->challengerColumn()->frame().x(), 32);
    // The duel still carries the name "Bo"; being the local player takes precedence over it.
    EXPECT_EQ(static_cast<UILiteLabel*>(row->challengerColumn()->children()[1].get())->text(), "You");
}

TEST_F(DuelCardsTest, DuelTableMergesWithoutRepeatsAndHandsOverTheSelectedDuel)
{
    for (int id : {11, 12, 13})
        world.duel(unsigned(id), 4, "Ann", 7, "Bo", true, "1", "2");
    // Makes a handle from the number alone. Handles made separately for the same number compare
    // equal, which the checks below rely on.
    auto duel = [](int id) {
        return onResourcePtr<ArenaDuelResult>(ResourceId<ArenaDuelResult>(id, IResourceId::kRemote));
    };
    auto table = ns::make<DuelResultTableViewController>(ui::Rect(0, 0, 320, 480),
                                                         DuelResultTableViewController::DuelResults{duel(11), duel(12)},
                                                         nullptr, nullptr, nullptr);
    // 12 and 11 are already listed, so only 13 is added and the order becomes 11, 12, 13.
    table->appendDuelResultsToEnd({duel(12), duel(13), duel(11)});
    ASSERT_EQ(table->duelResults().size(), 3u);
    EXPECT_EQ(table->duelResults()[2], duel(13));
    EXPECT_EQ(table->onlySection()->contentCount(), 3);
    // A page of repeats only changes nothing.
    table->appendDuelResultsToBeginning({duel(13), duel(12)});
    EXPECT_EQ(table->duelResults().size(), 3u);
    // The section builds views by row index, not content index, so the index is converted first
    // even though no "more" row was set up here.
    auto* row = dynamic_cast<UIResourceBoundLiteView*>(
        table->onlySection()->liteViewForRow(table->onlySection()->contentIndexToRowIndex(0)));
    EXPECT_NE(row, nullptr);

    auto picks = ns::make<Picks>();
    table->itemSelectedInSection(0, 1); // no target yet: nothing
    table->setOnSelectionCallback(picks.get(), &Picks::ghost);
    table->itemSelectedInSection(0, 2);
    // A single entry also shows that the earlier selection, made without a target, was dropped and
    // not delivered later.
    EXPECT_EQ(picks->ghosts, std::vector<unsigned int>{13});
}

TEST_F(DuelCardsTest, GhostTableSkipsGhostsAlreadyListedAndCountsContentRowsOnly)
{
    // None of these ghosts is in memory; merging and selecting need only their numbers.
    auto ghost = [](int id) { return onResourcePtr<ArenaGhost>(ResourceId<ArenaGhost>(id, IResourceId::kRemote)); };
    auto table = ns::make<GhostSummaryTableViewController>(
        ui::Rect(0, 0, 320, 480), GhostSummaryTableViewController::Ghosts{ghost(1), ghost(2), ghost(3)}, nullptr,
        nullptr, nullptr);
    auto picks = ns::make<Picks>();
    table->setupPagination<Picks>(std::string("Newer"), std::string("Older"), picks.get(), nullptr, nullptr);
    // Two adjacent repeats in the incoming page both go.
    table->appendGhostsToEnd({ghost(2), ghost(3), ghost(5), ghost(4)});
    ASSERT_EQ(table->ghosts().size(), 5u);
    // New ghosts keep the order of the incoming page and are not sorted by number: 1, 2, 3, 5, 4.
    EXPECT_EQ(table->ghosts()[3], ghost(5));
    EXPECT_EQ(table->ghosts()[4], ghost(4));
    table->appendGhostsToBeginning({ghost(1)});
    EXPECT_EQ(table->ghosts().size(), 5u);
    table->setOnSelectionCallback(picks.get(), &Picks::ghost);
    // The third card with a "more" row above it is content row 2.
    UILiteTableViewSection* section = table->onlySection();
    // Without this row the content and row indexes could agree, and the selection below would not
    // show that the "more" row is left out of the count.
    ASSERT_NE(section->topMoreCell(), nullptr);
    section->rowSelected(section->contentIndexToRowIndex(2));
    EXPECT_EQ(picks->ghosts, std::vector<unsigned int>{3});
    table->disableBottomPagination();
    EXPECT_FALSE(section->isBottomMoreEnabled());
}

TEST(ArenaSalesPageTest, OpensOnlyAnAddressTheGameTalksToWithThePageName)
{
    // The page name is appended straight after the closing slash. The same host under http, an
    // https address with no host and a file address all give no value.
    EXPECT_EQ(ArenaSalesPage::addressFor("https://quelm.example/"),
              std::optional<std::string>("https://quelm.example/buy_arena.html"));
    EXPECT_EQ(ArenaSalesPage::addressFor("http://quelm.example/"), std::nullopt);
    EXPECT_EQ(ArenaSalesPage::addressFor("https://"), std::nullopt);
    EXPECT_EQ(ArenaSalesPage::addressFor("file:///etc/"), std::nullopt);
    EXPECT_EQ(AdvertisementView::buttonFrame(), ui::Rect(0, 118, 320, 298));
}

} // namespace
