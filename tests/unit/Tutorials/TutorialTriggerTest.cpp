// The trigger kinds on the snapshot and the local character: zones compared as text, menu
// screens by class, the payable-item test with whole units, and the catalogue's order.

#include "unit/GameModes/Tower/TowerTestSupport.h"

#include "Game/InGameMenu/Alchemy/AlchemyStartupView.h"
#include "Game/InGameMenu/Smithing/SmithingStartupView.h"
#include "Game/Accounts/CharacterSummary/CharacterSummaryRepository.h"
#include "Game/InventoryItemRepository.h"
#include "Game/MapState/MapZones.h"
#include "Game/Tutorials/TutorialCatalogue.h"
#include "Game/Tutorials/TutorialFlowController.h"
#include "Game/Tutorials/TutorialKinds.h"
#include "Game/Tutorials/TutorialRepository.h"
#include "Kernel/Resource/ResourceCache.h"
#include "Kernel/Resource/ResourceIdRepository.h"

#include <gtest/gtest.h>

namespace {

// Triggers are asked directly through shouldExecute(), without ticking a flow. Their input is the
// snapshot, written by see(), and the local character, changed through hero and give().
class TutorialTriggerTest : public towertest::TowerTest
{
protected:
    void SetUp() override
    {
        // The id issuer first: the local account's summary handle takes its id when the account
        // is made.
        ResourceIdRepository::Initialize();
        ResourceCache::Initialize();
        CharacterSummaryRepository::Initialize();
        TowerTest::SetUp();
        unsetenv("QUELM_NO_TUTORIALS");
        TutorialRepository::Initialize();
        // Comes last because binding the summary needs the local account, which the base SetUp()
        // makes.
        TutorialRepository::Instance()->createTutorials(nullptr);
    }
    void TearDown() override
    {
        // The reverse of SetUp(): each repository is shut down before the ones that were
        // initialised ahead of it.
        TutorialRepository::Shutdown();
        TowerTest::TearDown();
        CharacterSummaryRepository::Shutdown();
        ResourceCache::Shutdown();
        ResourceIdRepository::Shutdown();
    }
    // Overwrites all three snapshot values at once, so a null screen or zone clears what an
    // earlier call left. In these cases the zone triggers hold in mode 2 and the screen trigger in
    // mode 1.
    static void see(std::type_info const* screen, onRetainedPtr<NSString> zone, int mode)
    {
        TutorialRepository::Instance()->momento()->syncWith(screen, std::move(zone), mode);
    }
    // Adds the same amount of every resource type, so a test need not know which types a book
    // costs. The amounts are added to what the hero already has, which FractionsOfAUnitDoNotPay
    // relies on.
    void give(float amount)
    {
        ResourceInventory purse;
        for (onPointer<BlockData const> const& type : BlockSetRepository::Instance()->getResourceBlocks())
            purse.adjustResource(type->getUniqueBlockTypeIdentifier(), amount);
        hero->updateInventory(purse, 0);
    }
};

TEST_F(TutorialTriggerTest, TheLocalSummaryIsBoundAtOnceAndTheAccountsHandleFindsIt)
{
    EXPECT_TRUE(TutorialRepository::Instance()->isSummaryBound());
    // The welcome text reads the level from a copy of the account's handle.
    onResourcePtr<CharacterSummary> copy = AccountRepository::Instance()->getLocalAccount()->getCharacterSummary();
    // Compares addresses: the copied handle must lead to the same object that the tutorial
    // repository holds, not to one with equal contents.
    EXPECT_EQ(copy.getOrLoadFromInMemoryCache(), TutorialRepository::Instance()->summary().get());
}

TEST_F(TutorialTriggerTest, ZonesAreComparedAsTextAndOnlyOnTheUncoveredMap)
{
    MapZonePopupTutorial arena("t", "Continue", 0, MapZones::ArenaZone);
    // The first case builds its own string, so comparing pointers would fail it. The others each
    // break one condition: the mode, the zone, or a zone being there at all, where nil simply does
    // not match.
    struct Case
    {
        onRetainedPtr<NSString> zone;
        int mode;
        bool holds;
    } const cases[] = {
        {onRetainedPtr<NSString>(std::string("ArenaZone")), 2, true}, // another string object, same text
        {MapZones::ArenaZone, 1, false},
        {MapZones::WorldZone, 2, false},
        {nullptr, 2, false},
    };
    for (Case const& c : cases) {
        see(nullptr, c.zone, c.mode);
        EXPECT_EQ(arena.shouldExecute(), c.holds) << c.zone.str() << " mode " << c.mode;
    }
}

TEST_F(TutorialTriggerTest, TheWelcomeNeedsAClassAndAName)
{
    WelcomeWorldTutorial welcome("w", "Continue", 1);
    see(nullptr, MapZones::WorldZone, 2);
    EXPECT_TRUE(welcome.shouldExecute());
    // Each refusal lacks one thing only. Here the class is still there and the name is empty; the
    // next character has a name but a null class record.
    hero->setCharacterName("");
    EXPECT_FALSE(welcome.shouldExecute());
    // Replaces the local character under the existing tutorial. The trigger looks the character up
    // on each call, so it must not keep the hero it saw before.
    enterLocalAccount(onPointer<CharacterDescriptor>(new CharacterDescriptor("Named", nullptr)));
    EXPECT_FALSE(welcome.shouldExecute()) << "no class record counts as no class";
}

TEST_F(TutorialTriggerTest, TheTowerScreenTutorialWantsAPayableUncompletedMagicbook)
{
    // The screen that counts for this trigger is AlchemyStartupView. The steps below change one
    // condition at a time: first the purse, then the screen class, then the mode.
    TowerDetailsTutorial tower("t", "Continue", 1);
    onPointer<Magicbook const> book = ownedMagicbook("fire", 1);
    ASSERT_TRUE(book);
    see(&typeid(AlchemyStartupView), nullptr, 1);
    EXPECT_FALSE(tower.shouldExecute()) << "nothing to pay with";
    give(1000);
    EXPECT_TRUE(tower.shouldExecute());
    see(&typeid(SmithingStartupView), nullptr, 1);
    EXPECT_FALSE(tower.shouldExecute()) << "another screen class";
    see(&typeid(AlchemyStartupView), nullptr, 3);
    EXPECT_FALSE(tower.shouldExecute()) << "the screen is not covering a game";
}

TEST_F(TutorialTriggerTest, FractionsOfAUnitDoNotPay)
{
    onPointer<Magicbook const> book = ownedMagicbook("fire", 1);
    ASSERT_TRUE(book);
    ResourceInventory const& cost = book->getResourceCost();
    ResourceInventory purse;
    for (onPointer<BlockData const> const& type : BlockSetRepository::Instance()->getResourceBlocks()) {
        // Both sides are counted in whole units, so the cast drops the fraction of the cost as the
        // trigger does.
        int const index = type->getUniqueBlockTypeIdentifier();
        // A whole unit short of every cost above zero, with 0.99 of a unit on top.
        float const whole = float(long(cost[index]));
        // For a cost of 50 the purse gets 50 - 1 + 0.99 = 49.99, which counts as 49 whole units
        // and does not pay. Types that cost nothing get 0, which avoids a negative amount.
        purse.adjustResource(index, whole > 0 ? whole - 1 + 0.99f : 0.0f);
    }
    hero->updateInventory(purse, 0);
    EXPECT_FALSE(TutorialTriggers::ownsPayableMagicbook(*hero));
    // The missing hundredth, added on top of the first purse: 49.99 + 0.01 brings the example back
    // to 50 whole units, and the same book becomes payable.
    ResourceInventory cent;
    for (onPointer<BlockData const> const& type : BlockSetRepository::Instance()->getResourceBlocks())
        cent.adjustResource(type->getUniqueBlockTypeIdentifier(), 0.01f);
    hero->updateInventory(cent, 0);
    EXPECT_TRUE(TutorialTriggers::ownsPayableMagicbook(*hero));
}

TEST_F(TutorialTriggerTest, AMagicbookThatDoesNotResolveIsSkipped)
{
    // The book is owned and the purse is full, so the unresolved entry is the only reason left for
    // the trigger to refuse.
    ASSERT_TRUE(ownedMagicbook("fire", 1));
    give(1000);
    // The catalogue loses every item: the owned entry no longer resolves.
    InventoryItemRepository::Shutdown();
    InventoryItemRepository::Initialize();
    // Confirms the precondition: the entry is still in the inventory but its lookup gives null,
    // which the trigger has to check before it reads a cost.
    ASSERT_FALSE(hero->getMagicbookInventory().getItems().front()->getMagicbook());
    EXPECT_FALSE(TutorialTriggers::ownsPayableMagicbook(*hero));
    EXPECT_FALSE(TutorialTriggers::ownsPayableBlueprint(*hero));
}

TEST_F(TutorialTriggerTest, GameModeTutorialsHoldOnlyInTheirUncoveredMode)
{
    GameModePopupTutorial mine("m", "Continue", 0, 3);
    // Covers the values on both sides of 3, so a trigger that compared with "at least" or "at
    // most" would be caught.
    for (int mode : {0, 1, 2, 4, 5}) {
        see(nullptr, nullptr, mode);
        EXPECT_FALSE(mine.shouldExecute()) << mode;
    }
    see(nullptr, nullptr, 3);
    EXPECT_TRUE(mine.shouldExecute());
    // The snapshot already shows the right mode here, so the mode is necessary but not sufficient:
    // this trigger also needs a block game to look at.
    BlocksNearTopTutorial nearTop("n", "Continue", 0, 3);
    EXPECT_FALSE(nearTop.shouldExecute()) << "no running block game";
}

TEST_F(TutorialTriggerTest, TheBattlegroundsTutorialWaitsForHint23)
{
    GoToBattleGroundsTutorial battlegrounds("b", "Continue", 1);
    see(nullptr, MapZones::ArenaZone, 2);
    EXPECT_FALSE(battlegrounds.shouldExecute());
    // The snapshot stays the same between the two checks. Only the viewed state of hint 23, read
    // from the repository at the time of the call, changes the answer.
    TutorialRepository::Instance()->setHintViewed(23);
    EXPECT_TRUE(battlegrounds.shouldExecute());
}

TEST_F(TutorialTriggerTest, TheCatalogueRegistersFourteenTutorialsInOrder)
{
    onPointer<TutorialFlowController> flow = createTutorials();
    // The order is part of the contract, because the flow lets the earlier entry win when two are
    // due. Hint 15 is listed twice on purpose of this table: dismissing either of those tutorials
    // drops both.
    struct Expected
    {
        int hint;
        float delay;
    } const expected[] = {{0, 1.0f},  {6, 0.0f},  {7, 0.0f},  {8, 1.0f},  {24, 1.0f}, {29, 2.0f},  {30, 20.0f},
                          {13, 1.0f}, {14, 1.0f}, {15, 1.0f}, {31, 0.5f}, {32, 0.5f}, {33, 10.0f}, {15, 1.0f}};
    // Fatal, because the loop indexes the entries by the size of the expected table.
    ASSERT_EQ(flow->entries().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(flow->entries()[i].hintId, expected[i].hint) << i;
        EXPECT_EQ(flow->entries()[i].delay, expected[i].delay) << i;
    }
    auto* welcome = dynamic_cast<WelcomeWorldTutorial*>(flow->entries()[0].tutorial.get());
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->text(), TutorialTexts::WelcomeNew) << "a level-1 character is greeted as new";
    ASSERT_EQ(welcome->anchorPoints().size(), 1u);
    EXPECT_EQ(welcome->anchorPoints()[0].x, 198);
    EXPECT_EQ(welcome->buttonText(), "Continue");
}

} // namespace
