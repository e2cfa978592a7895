// The Tower's screens with worked numbers: the location screen's lock rule, attention flag,
// selection and start (whole-number payment, one more attempt), the sales page address, and
// the texts and sizes of the paused page and the two game-over screens.

#include "TowerTestSupport.h"

#include "Config/Config.h"
#include "Game/InGameMenu/Alchemy/AlchemyGameOverViews.h"
#include "Game/InGameMenu/Alchemy/AlchemyPausedView.h"
#include "Game/InGameMenu/Alchemy/AlchemyStartupView.h"
#include "Game/InGameMenu/Alchemy/TowerSalesPage.h"
#include "Platform/Controls/UIDialogBoxController.h"

using namespace towertest;

namespace {

// Drives the Tower's screens without a window, partly through static functions and constants and
// partly through screens built over a real hero. The fixture takes one resource id from the block
// catalogue, and its helpers put water and magicbooks on the hero, which the location screen then
// reads. Water and books are therefore given before a screen is constructed, or followed by
// refreshData. The last test plays one swap in a real game and asks its turn policy for a new
// snapshot per menu screen, because a screen empties the pointer it is given.
ResourceInventory amountsOf(int type, float amount)
{
    ResourceInventory amounts;
    amounts.adjustResource(type, amount);
    return amounts;
}

} // namespace

class TowerScreensTest : public TowerTest
{
protected:
    void SetUp() override
    {
        TowerTest::SetUp();
        // The base set-up has to come first, because it prepares the repositories this lookup
        // uses. The 1 is a position in the list of resource blocks; the identifier found there is
        // what the inventory calls take.
        water = BlockSetRepository::Instance()->getResourceBlocks()[1]->getUniqueBlockTypeIdentifier();
    }
    // A magicbook of the catalogue costing `cost` water, owned by the hero.
    onPointer<Magicbook const> ownedBook(char const* name, float cost)
    {
        // The book needs a grid, but these tests look only at its cost and name, so all 6 rows of
        // 7 cells hold the empty block.
        int const empty = BlockSetRepository::Instance()->getEmptyBlock()->getUniqueBlockTypeIdentifier();
        onPointer<Magicbook> book(new Magicbook(
            amountsOf(water, cost), 4, Magicbook::Grid(6, std::vector<int>(7, empty)), 0, 0, "b.png", name, "", 0));
        // This pointer and the two below are each made afresh from the raw address, which relies
        // on the reference count living in the object and not in the pointer.
        InventoryItemRepository::Instance()->registerItem(onPointer<IInventoryItem>(book.get()));
        hero->addMagicbookToInventory(onPointer<Magicbook const>(book.get()));
        return onPointer<Magicbook const>(book.get());
    }
    // Adds to what the hero holds and does not replace it: 9.2 followed by 0.3 leaves 9.5.
    void giveWater(float amount) { hero->updateInventory(amountsOf(water, amount), 0); }

    int water = 1;
};

TEST_F(TowerScreensTest, AMagicbookIsLockedWhenAWholeAmountIsBelowTheWholeCost)
{
    std::vector<onPointer<BlockData const>> const& resources = BlockSetRepository::Instance()->getResourceBlocks();
    struct Case
    {
        float held, cost;
        bool locked;
    };
    // Both sides lose their fractions before they are compared. 9.99 counts as 9 against 10 and is
    // locked, while 9.2 and 9.5 both count as 9 and are open. A cost of 0.5 counts as 0, so even
    // an empty inventory opens it; a cost of 1.0 is the smallest that locks it.
    for (Case c : {Case{9.99f, 10.0f, true}, Case{9.2f, 9.5f, false}, Case{10.0f, 10.0f, false},
                   Case{0.0f, 0.5f, false}, Case{0.0f, 1.0f, true}}) {
        SCOPED_TRACE(std::to_string(c.held) + " of " + std::to_string(c.cost));
        EXPECT_EQ(AlchemyStartupView::isLocked(amountsOf(water, c.held), amountsOf(water, c.cost), resources),
                  c.locked);
    }
}

TEST_F(TowerScreensTest, TheListHoldsOpenMagicbooksWithTheirLocksAndTheAttentionUsesExactAmounts)
{
    giveWater(9.2f);
    onPointer<Magicbook const> cheap = ownedBook("Cheap", 9.5f); // 9 >= 9: open, but 9.2 < 9.5 exactly
    onPointer<Magicbook const> dear = ownedBook("Dear", 10.0f);  // 9 < 10: locked
    onPointer<Magicbook const> done = ownedBook("Done", 1.0f);
    // Solving the third book takes it off the list although 9.2 water would cover its cost of 1,
    // which is why two rows are expected below.
    hero->setMagicbookToSolved(done);
    ns::Ref<AlchemyStartupView> screen = ns::make<AlchemyStartupView>();
    // A fatal check, since the next lines index both rows.
    ASSERT_EQ(screen->magicbooks().size(), 2u);
    // Rows follow the order in which the books were given to the hero, and the lock flags below
    // use the same positions.
    EXPECT_EQ(screen->magicbooks()[0]->getMagicbook().get(), cheap.get());
    EXPECT_EQ(screen->magicbooks()[1]->getMagicbook().get(), dear.get());
    EXPECT_EQ(screen->areMagicbooksLocked(), (std::vector<bool>{false, true}));
    EXPECT_EQ(screen->selectedMagicbookID(), AlchemyStartupView::kNoSelection);
    // No open book is covered exactly: 9.2 is below 9.5 and below 10. The solved book would be
    // covered, but it must not raise the flag.
    EXPECT_FALSE(screen->shouldGetUsersAttention());
    giveWater(0.3f); // 9.5 exactly
    screen->refreshData();
    EXPECT_TRUE(screen->shouldGetUsersAttention());
}

TEST_F(TowerScreensTest, ALockedRowKeepsTheEarlierChoiceAndTheStartPaysTheWholeCostAndCountsAnAttempt)
{
    giveWater(9.2f);
    onPointer<Magicbook const> cheap = ownedBook("Cheap", 9.5f);
    ownedBook("Dear", 10.0f);
    ns::Ref<AlchemyStartupView> screen = ns::make<AlchemyStartupView>();
    // Nothing chosen: the pop-up, no payment.
    screen->onStartGame(nullptr);
    EXPECT_TRUE(screen->lastPopUp());
    EXPECT_FLOAT_EQ(hero->getResourceInventory().getByIndex(water), 9.2f);
    // Section 1 holds the magicbooks and section 0 the resources, so this picks the first book,
    // the one whose lock is open.
    screen->itemSelectedInSection(1, 0);
    EXPECT_EQ(screen->selectedMagicbookID(), unsigned(cheap->getUniqueId()));
    screen->itemSelectedInSection(1, 1); // locked: the pop-up, the choice stays
    EXPECT_EQ(screen->selectedMagicbookID(), unsigned(cheap->getUniqueId()));
    screen->itemSelectedInSection(0, 0); // the resources row does nothing
    EXPECT_EQ(screen->selectedMagicbookID(), unsigned(cheap->getUniqueId()));
    screen->onStartGame(nullptr);
    // The tolerance is needed because 9.2f minus 9 gives about 0.1999998, roughly 13 float steps
    // from 0.2f, and EXPECT_FLOAT_EQ accepts only 4.
    EXPECT_NEAR(hero->getResourceInventory().getByIndex(water), 0.2f, 1e-5f); // 9 of 9.5 taken
    // The attempt is counted at the start, before any game has ended. The earlier start without a
    // choice added none, so the total is 1.
    EXPECT_EQ(hero->getMagicbookHistory(cheap)->getNumTimesAttempted(), 1);
    // Every refresh empties the choice.
    screen->refreshData();
    EXPECT_EQ(screen->selectedMagicbookID(), AlchemyStartupView::kNoSelection);
}

TEST_F(TowerScreensTest, TheSalesPageIsOnlyUnderAConfiguredBaseTheGameTalksTo)
{
    // The page name is appended to the base as it stands, so a path such as /api/ is kept.
    EXPECT_EQ(TowerSalesPage::addressFor("https://quelm.example/api/"), "https://quelm.example/api/buy_tower.html");
    EXPECT_EQ(TowerSalesPage::addressFor("http://127.0.0.1:8080/"), "http://127.0.0.1:8080/buy_tower.html");
    for (char const* base :
         {"http://quelm.example/", "http://localhost/", "file:///etc/", "", "https://", "javascript:alert(1)//", "HTTPS-not://x/"})
        EXPECT_FALSE(TowerSalesPage::addressFor(base)) << base;
    std::vector<std::string> opened;
    // The opener records the address in place of showing a page, and its true result is what lets
    // open() report success.
    TowerSalesPage::setOpener([&](std::string const& address) {
        opened.push_back(address);
        return true;
    });
    // Set before Config starts, so that the configured base is this one when open() asks for it.
    // The last argument replaces a value the caller may have set.
    setenv("QUELM_SERVICE_URL", "https://127.0.0.1:9/", 1);
    Config::Initialize();
    EXPECT_TRUE(TowerSalesPage::open());
    Config::Shutdown();
    // The opener holds a reference to the local vector, so it is taken out before the vector goes
    // away.
    TowerSalesPage::setOpener({});
    EXPECT_EQ(opened, std::vector<std::string>{"https://127.0.0.1:9/buy_tower.html"});
}

TEST_F(TowerScreensTest, ThePausedPageAndTheGameOverScreensTexts)
{
    // The noun follows the turns left and not the total: exactly 1 gives "turn", while 0 and 7
    // give "turns".
    EXPECT_EQ(AlchemyPausedView::turnsLeftText(7, 10), "7 of 10 turns left");
    EXPECT_EQ(AlchemyPausedView::turnsLeftText(1, 10), "1 of 10 turn left");
    EXPECT_EQ(AlchemyPausedView::turnsLeftText(0, 10), "0 of 10 turns left");
    EXPECT_EQ(AlchemyGameOverViewNegative::triesText(3), "3 tries so far");
    EXPECT_STREQ(AlchemyGameOverViewPositive::kTitle, "Magicbook Learned");
    EXPECT_STREQ(AlchemyGameOverViewNegative::kTitle, "Magicbook Not Learned");
    // Below the banner (72 + 80 = 152) each element starts 15 points further down.
    EXPECT_EQ(AlchemyGameOverViewPositive::kLevelUpFrame.y(), 167.0f);
    // The gaps fix the heights: the level-up element is 242 - 15 - 167 = 60 high, and the return
    // button is 287 - 15 - 242 = 30.
    EXPECT_EQ(AlchemyGameOverViewPositive::kReturnFrame.y(), 242.0f);
    EXPECT_EQ(AlchemyGameOverViewPositive::kPlayAgainFrame.y(), 287.0f);
    EXPECT_EQ(AlchemyGameOverViewPositive::kCaptionFrame.y(), 332.0f);
    EXPECT_EQ(AlchemyGameOverViewPositive::kHeaderSize.height(), 367.0f);
    // Without a level-up element the return button moves up to 167, and everything below it sits
    // 60 + 15 = 75 higher than on the learned screen, for example 287 - 75 = 212.
    EXPECT_EQ(AlchemyGameOverViewNegative::kReturnFrame.y(), 167.0f);
    EXPECT_EQ(AlchemyGameOverViewNegative::kPlayAgainFrame.y(), 212.0f);
    EXPECT_EQ(AlchemyGameOverViewNegative::kCaptionFrame.y(), 257.0f);
    EXPECT_EQ(AlchemyGameOverViewNegative::kHeaderSize.height(), 277.0f);
}

TEST_F(TowerScreensTest, TheScreensTakeTheSnapshotAndBuildOneSection)
{
    onPointer<Magicbook const> ember = ownedMagicbook("fire", 1);
    TowerGame game(unsigned(ember->getUniqueId()));
    game.startPlaying();
    // One counted swap uses one turn, which gives the 4 of 5 checked below.
    game.swap(4, 6, 3, 6);
    std::unique_ptr<SpecialGameStateForAlchemyMenu> snapshot = game.turn->makeMenuState(*game.data);
    EXPECT_EQ(snapshot->mTotalTurns, 5);
    EXPECT_EQ(snapshot->mTurnsLeft, 4);
    EXPECT_EQ(snapshot->mBlockSet.size(), game.data->getBlockSet().size());
    // The screen takes the pointer by reference and empties it, so the snapshot's values have to
    // be checked before this line.
    ns::Ref<AlchemyPausedView> paused = ns::make<AlchemyPausedView>(snapshot);
    EXPECT_FALSE(snapshot); // taken over
    // The table is built here, so its controller and sections are looked at only after this call.
    paused->loadView();
    ASSERT_TRUE(paused->statsTableViewController());
    ASSERT_EQ(paused->statsTableViewController()->sections().size(), 1u);
    UILiteTableViewSection* section = paused->statsTableViewController()->getSection(0);
    EXPECT_EQ(section->header()->frame().size.height, 160.0f);
    EXPECT_EQ(section->contentCount(), 1);

    // The learned screen offers another attempt while an owned magicbook is open.
    std::unique_ptr<SpecialGameStateForAlchemyMenu> learned = game.turn->makeMenuState(*game.data);
    // The same unfinished game serves every screen. What decides the button is whether the hero
    // still has an unsolved book, and ember is one.
    ns::Ref<AlchemyGameOverViewPositive> positive = ns::make<AlchemyGameOverViewPositive>(learned);
    positive->loadView();
    ASSERT_TRUE(positive->playAgainButton());
    EXPECT_TRUE(positive->playAgainButton()->isEnabled());
    // Ember is the hero's only book, so solving it leaves nothing to play again.
    hero->setMagicbookToSolved(ember);
    std::unique_ptr<SpecialGameStateForAlchemyMenu> last = game.turn->makeMenuState(*game.data);
    ns::Ref<AlchemyGameOverViewPositive> allDone = ns::make<AlchemyGameOverViewPositive>(last);
    allDone->loadView();
    // The button stays on the page, disabled and faded to 0.4, so the layout below it does not
    // move.
    EXPECT_FALSE(allDone->playAgainButton()->isEnabled());
    EXPECT_FLOAT_EQ(allDone->playAgainButton()->alpha(), 0.4f);
    UILiteTableViewSection* learnedSection = allDone->statsTableViewController()->getSection(0);
    EXPECT_EQ(learnedSection->header()->frame().size.height, 367.0f);
    EXPECT_EQ(learnedSection->footer()->frame().size.height, 60.0f);

    std::unique_ptr<SpecialGameStateForAlchemyMenu> failed = game.turn->makeMenuState(*game.data);
    ns::Ref<AlchemyGameOverViewNegative> negative = ns::make<AlchemyGameOverViewNegative>(failed);
    negative->loadView();
    EXPECT_EQ(negative->statsTableViewController()->getSection(0)->header()->frame().size.height, 277.0f);
}
