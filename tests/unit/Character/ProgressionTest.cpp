// The progression rules: experience and level-ups, the mastery gate, the overall level, crystals
// and resources, owning items and their histories, equipment, best records and the reset.
#include "CharacterTestSupport.h"

#include "Game/Blueprint.h"
#include "Game/Equipment.h"
#include "Game/Magicbook.h"
#include "Game/Scroll.h"
#include "Game/Skill.h"

using namespace chartest;

namespace {

// Looks the item up at the moment of the call, so the id must come from definitions already read.
// Ids do not restart when a test reads a second document: after 4 to 15 here, the next award gets
// 16.
template <typename T> onPointer<T const> progressionItem(int id)
{
    return InventoryItemRepository::Instance()->findItem<T>(id);
}

// Ids: scrolls 1-3; "Low" awards/blueprints 4/5, 6/7, 8/9 (levels 1, 5, 6); "High" 10/11 (level 3),
// 12/13 (level 4), 14/15 (level 5).
std::string twoMasteries()
{
    // The levels are chosen to block early: at L = 1 just "L1" can be taken, and at L = 2 "Low"
    // asks for 5 and "High" for 3, so both refuse. Tests that need a higher L restore it from XML.
    return document({group("Low", "sorcerer",
                           {level(1, blueprint("L1"), equipment("L1w")), level(5, blueprint("L2"), equipment("L2w")),
                            level(6, blueprint("L3"), equipment("L3w"))}),
                     group("High", "alchemist",
                           {level(3, blueprint("H1"), equipment("H1w")), level(4, blueprint("H2"), equipment("H2w")),
                            level(5, blueprint("H3"), equipment("H3w"))})});
}

// Fixture with a hero in the local account and the two masteries above read. Group 0 is "Low" and
// group 1 is "High".
class ProgressionTest : public CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        readDefinitions(twoMasteries());
        hero = newCharacter();
        enterLocalAccount(hero);
    }
    unsigned int levelsEarned() { return AccountRepository::Instance()->getLocalAccount()->stats().mLevelsEarned; }
    // Sets the group levels by reading a saved character, without the checks of
    // increaseUnlockableLevel. It leaves out next_unlockable_level, so a test that depends on L
    // reads a second, partial document afterwards; that reading keeps the levels and equipment set
    // here.
    void setLevels(unsigned int low, unsigned int high, std::vector<int> ownedEquipment = {})
    {
        std::string xml = "<character><specification><num_unlockable_levels>2</num_unlockable_levels>"
                          "<unlockable_level_0>" +
                          std::to_string(low) + "</unlockable_level_0><unlockable_level_1>" + std::to_string(high) +
                          "</unlockable_level_1></specification><equipments><num_elements>" +
                          std::to_string(ownedEquipment.size()) + "</num_elements>";
        for (int id : ownedEquipment)
            xml += "<equipment><unique_id>" + std::to_string(id) + "</unique_id></equipment>";
        readXml(*hero, xml + "</equipments></character>");
    }

    onPointer<CharacterDescriptor> hero;
};

} // namespace

// Progress is reported as a share of the quota, capped at 1, while the raw sum is not capped:
// 25.25 / 50.5 = 0.5, then 80 / 50.5 is about 1.58 and reads as 1.
TEST_F(ProgressionTest, ExperienceFillsTheQuotaOfTheNextLevel)
{
    EXPECT_FLOAT_EQ(hero->getNextUnlockablePercentageComplete(), 0.0f);
    hero->addXPTowardsNextUnlockable(25.25f);
    EXPECT_TRUE(accountMarked());
    EXPECT_FLOAT_EQ(hero->getNextUnlockablePercentageComplete(), 0.5f); // quota 50.5 at level 1
    hero->addXPTowardsNextUnlockable(54.75f);
    EXPECT_EQ(hero->getNextUnlockablePercentageComplete(), 1.0f);
    EXPECT_FLOAT_EQ(hero->getXPTowardsNextUnlockable(), 80.0f); // keeps gathering past the quota
}

// Taking a level raises L, adds to the account's count and sets the experience to zero. The 80
// gathered is 29.5 over the quota of 50.5, and that surplus is not carried over.
TEST_F(ProgressionTest, ALevelUpStartsTheNextQuota)
{
    hero->addXPTowardsNextUnlockable(80.0f);
    clearMark();
    hero->increaseUnlockableLevel(0);
    EXPECT_EQ(hero->getUnlockableGroupLevels(), (std::vector<unsigned int>{1, 0}));
    EXPECT_FLOAT_EQ(hero->getXPTowardsNextUnlockable(), 0.0f);
    EXPECT_EQ(hero->getNextUnlockableLevel(), 2u);
    EXPECT_EQ(levelsEarned(), 1u);
    EXPECT_TRUE(accountMarked());
    // Zero-based index of the last level taken: one level taken gives 0, and -1 means none, so
    // check the sign before using it as an index.
    EXPECT_EQ(hero->getCurrentLevelForGroup(0), 0);
    EXPECT_EQ(hero->getCurrentLevelForGroup(1), -1);
    // Refused: nothing changes and nothing is marked.
    clearMark();
    hero->increaseUnlockableLevel(0); // the first weapon is not forged yet
    EXPECT_EQ(hero->getUnlockableGroupLevels(), (std::vector<unsigned int>{1, 0}));
    EXPECT_FALSE(accountMarked());
    EXPECT_EQ(levelsEarned(), 1u);
}

TEST_F(ProgressionTest, AMasteryWaitsForTheRequiredLevel)
{
    // "High" asks for level 3 at its first unlockable.
    EXPECT_FALSE(hero->canUnlockNextLevel(1));
    EXPECT_FALSE(hero->hasEnoughLevelsToUpgrade(1));
    // No experience was added first: increaseUnlockableLevel does not ask for a full quota, as L
    // still rises to 2.
    hero->increaseUnlockableLevel(0); // L = 2
    EXPECT_FALSE(hero->canUnlockNextLevel(1));
    hero->addItemToInventory(progressionItem<Equipment>(4));
    hero->increaseUnlockableLevel(0); // refused: "L2" asks for level 5
    EXPECT_EQ(hero->getNextUnlockableLevel(), 2u);
    setLevels(2, 0, {4, 6}); // as restored: two levels taken, L is what was saved
    readXml(*hero, "<character><specification><next_unlockable_level>3</next_unlockable_level></specification>"
                   "</character>");
    // "High" has no level taken yet, so there is no earlier award to own, and L = 3 meets the
    // required 3 exactly. "Low" asks for 6 at its third level, so the answer below comes from
    // "High".
    EXPECT_TRUE(hero->canUnlockNextLevel(1));
    EXPECT_TRUE(hero->canUpgradeAtLeastOneUnlockable());
}

// The level test looks at the unlockable about to be unlocked, not at the last one unlocked.
TEST_F(ProgressionTest, TheGateIsTheNextUnlockable)
{
    // One level is taken and its weapon owned, so the level is the one condition left. "L1",
    // already taken, asks for 1 and would pass at L = 4; "L2" asks for 5 and does not.
    setLevels(1, 0, {4});
    readXml(*hero, "<character><specification><next_unlockable_level>4</next_unlockable_level></specification>"
                   "</character>");
    // "L2" asks for level 5: with L = 4 the award is owned but the level is not enough.
    EXPECT_FALSE(hero->hasEnoughLevelsToUpgrade(0));
    EXPECT_FALSE(hero->canUnlockNextLevel(0));
    readXml(*hero, "<character><specification><next_unlockable_level>5</next_unlockable_level></specification>"
                   "</character>");
    EXPECT_TRUE(hero->canUnlockNextLevel(0));
}

TEST_F(ProgressionTest, ALevelWaitsForTheLastAwardToBeOwned)
{
    // No equipment is restored, and L = 9 is well over the 5 that "L2" asks for, so the missing
    // weapon 4 alone decides.
    setLevels(1, 0);
    readXml(*hero, "<character><specification><next_unlockable_level>9</next_unlockable_level></specification>"
                   "</character>");
    // hasEnoughLevelsToUpgrade compares levels alone; canUnlockNextLevel also wants the last award
    // in the inventory.
    EXPECT_TRUE(hero->hasEnoughLevelsToUpgrade(0));
    EXPECT_FALSE(hero->canUnlockNextLevel(0)); // the blueprint's weapon is not forged
    hero->addItemToInventory(progressionItem<Equipment>(4));
    EXPECT_TRUE(hero->canUnlockNextLevel(0));
}

TEST_F(ProgressionTest, OverallLevelCountsLevelsAndCompleteMasteries)
{
    struct Case
    {
        unsigned int low, high, overall;
    };
    // The sum of the levels, plus one for each complete mastery, plus one more when both are
    // complete: 3 + 1 + 1 = 5 for {3, 1}, and 3 + 3 + 2 + 1 = 9 for {3, 3}.
    for (Case c : {Case{0, 0, 0}, Case{3, 1, 5}, Case{1, 3, 5}, Case{3, 3, 9}}) {
        setLevels(c.low, c.high);
        EXPECT_EQ(hero->numericLevelBasedOnUnlockableGroupLevels(), c.overall) << c.low << " " << c.high;
    }
    setLevels(3, 3);
    EXPECT_TRUE(hero->hasUnlockedAllLevels(0));
    EXPECT_FALSE(hero->canUnlockNextLevel(0));
    EXPECT_FALSE(hero->canUpgradeAtLeastOneUnlockable());
    EXPECT_FLOAT_EQ(hero->getMaximumPossibleOverallLevel(), 100.0f);
}

TEST_F(ProgressionTest, CrystalsAndResources)
{
    ResourceInventory gains;
    gains.adjustResource(1, 6.0f);
    // Both arguments are changes, not new totals: the same call earns with positive amounts and
    // spends with negative ones, as further down.
    hero->updateInventory(gains, 300);
    EXPECT_TRUE(accountMarked());
    EXPECT_TRUE(hero->hasCrystals(300));
    EXPECT_FALSE(hero->hasCrystals(301));
    hero->decreaseNumCrystalsBy(120);
    EXPECT_EQ(hero->getNumCrystals(), 180u);
    ResourceInventory cost;
    cost.adjustResource(1, 6.0f);
    EXPECT_TRUE(hero->hasResources(cost));
    cost.adjustResource(2, 0.5f);
    EXPECT_FALSE(hero->hasResources(cost));
    ResourceInventory spend;
    spend.adjustResource(1, -6.0f);
    hero->updateInventory(spend, -200); // crystals never wrap below zero
    EXPECT_EQ(hero->getNumCrystals(), 0u);
    EXPECT_FLOAT_EQ(hero->getResourceInventory()[1], 0.0f);
    hero->decreaseNumCrystalsBy(5);
    EXPECT_EQ(hero->getNumCrystals(), 0u);
}

TEST_F(ProgressionTest, OwningItems)
{
    clearMark();
    hero->addItemToInventory(progressionItem<Scroll>(2));
    EXPECT_TRUE(accountMarked());
    clearMark();
    hero->addItemToInventory(progressionItem<Scroll>(2));
    EXPECT_TRUE(accountMarked()); // marked again, though nothing was added
    EXPECT_EQ(hero->getInventoryOfType(&Scroll::s_RTTI)->size(), 1u);
    EXPECT_TRUE(hero->ownsItem(progressionItem<Scroll>(2).get()));
    EXPECT_FALSE(hero->ownsItem(progressionItem<Scroll>(3).get()));
    EXPECT_FALSE(hero->ownsItem(nullptr));

    hero->addItemToInventory(progressionItem<Blueprint>(5));
    hero->addBlueprintToInventory(progressionItem<Blueprint>(5));
    EXPECT_EQ(hero->getBlueprintInventory().size(), 1u);
    EXPECT_TRUE(hero->ownsItem(progressionItem<Blueprint>(5).get()));
    EXPECT_FALSE(hero->ownsItem(progressionItem<Blueprint>(7).get()));
    // A blueprint that is not owned has no history, so the handle is null and must be tested
    // before use.
    EXPECT_FALSE(hero->getBlueprintHistory(progressionItem<Blueprint>(7)));

    // Tries and solving change the history without marking the account, unlike adding an item, so
    // a caller must not count on these two calls for the mark.
    clearMark();
    hero->incrementBlueprintTries(progressionItem<Blueprint>(5));
    hero->setBlueprintToSolved(progressionItem<Blueprint>(5));
    EXPECT_FALSE(accountMarked());
    EXPECT_TRUE(hero->getBlueprintHistory(progressionItem<Blueprint>(5))->hasBeenCompleted());
    EXPECT_EQ(hero->getBlueprintHistory(progressionItem<Blueprint>(5))->getNumTimesAttempted(), 1u);
    hero->incrementBlueprintTries(progressionItem<Blueprint>(7)); // not owned: nothing
    EXPECT_EQ(hero->getBlueprintInventory().size(), 1u);
}

TEST_F(ProgressionTest, SolvingAMagicbookThatIsNotOwned)
{
    readDefinitions(document({group("Book", "water", {level(1, magicbook("M"), skill("S"))})}));
    onPointer<Magicbook const> book = progressionItem<Magicbook>(17);
    ASSERT_TRUE(book);
    clearMark();
    // Solving marks the account even when the book is not owned, but does not add it. After a
    // second solve, made once the book is owned, the count of completed challenges is 1, not 2.
    hero->setMagicbookToSolved(book);
    EXPECT_TRUE(accountMarked());
    EXPECT_EQ(hero->getMagicbookInventory().size(), 0u);
    hero->addItemToInventory(book);
    hero->setMagicbookToSolved(book);
    EXPECT_EQ(hero->getNumCompletedChallenges(), 1u);
}

TEST_F(ProgressionTest, EquipmentSkipsItemsTheDefinitionsNoLongerHold)
{
    readDefinitions(document({group("Gear", "timestopper",
                                    {level(1, blueprint("G"),
                                           "<EquipmentDescriptor><multipliers><num_elements>1</num_elements><block>"
                                           "<type>timestopper</type><amount>0.5</amount></block></multipliers>"
                                           "<equipment_type>0</equipment_type></EquipmentDescriptor>")})}));
    // A save naming equipment 16 (real) and 999 (retired) and a scroll.
    readXml(*hero, "<character><equipments><num_elements>2</num_elements><equipment><unique_id>999</unique_id>"
                   "</equipment><equipment><unique_id>16</unique_id></equipment></equipments><scrolls>"
                   "<num_elements>1</num_elements><scroll><unique_id>1</unique_id></scroll></scrolls></character>");
    // Key 11 is the block id of "timestopper". The missing 999 comes first in the save and must
    // not stop the rest: 16 still raises the entry by 0.5, from 1.0 to 1.5. The whole map is
    // compared, so an extra key would fail too.
    std::map<int, float> multipliers{{11, 1.0f}};
    hero->applyEquipment(multipliers);
    EXPECT_EQ(multipliers, (std::map<int, float>{{11, 1.5f}}));
}

// Each record is judged on its own, not the game as a whole: the multiplier stays 4 against 3
// while the combo goes from 2 to 5 in the same call.
TEST_F(ProgressionTest, BestRecordsKeepTheLargerValues)
{
    BlockGameStats first;
    first.mHighestMultiplier = 4;
    first.mLargestCombo = 2;
    hero->updateBlockGameStatsIfBetter(first);
    BlockGameStats second;
    second.mHighestMultiplier = 3;
    second.mLargestCombo = 5;
    second.mMostBlocksPoppedInChain = 7;
    hero->updateBlockGameStatsIfBetter(second);
    EXPECT_EQ(hero->getBestBlockGameStats().mHighestMultiplier, 4u);
    EXPECT_EQ(hero->getBestBlockGameStats().mLargestCombo, 5u);
    EXPECT_EQ(hero->getBestBlockGameStats().mMostBlocksPoppedInChain, 7u);
}

TEST_F(ProgressionTest, ResetKeepsOnlyNameClassAndHints)
{
    hero->updateInventory(ResourceInventory(), 50);
    hero->addXPTowardsNextUnlockable(10.0f);
    hero->increaseUnlockableLevel(0);
    hero->addItemToInventory(progressionItem<Blueprint>(5));
    hero->addItemToInventory(progressionItem<Equipment>(4));
    hero->addItemToInventory(progressionItem<Scroll>(1));
    hero->setHintViewed(4);
    BlockGameStats best;
    best.mLargestCombo = 9;
    hero->updateBlockGameStatsIfBetter(best);
    hero->resetCharacterLevels();
    EXPECT_EQ(*hero->getCharacterName(), "Hero");
    EXPECT_EQ(hero->getCharacterClassification()->getUniqueID(), 0);
    EXPECT_EQ(hero->getNumCrystals(), 0u);
    EXPECT_FLOAT_EQ(hero->getXPTowardsNextUnlockable(), 0.0f);
    EXPECT_EQ(hero->getNextUnlockableLevel(), 1u);
    // The list keeps one entry per group, set to zero, rather than becoming empty.
    EXPECT_EQ(hero->getUnlockableGroupLevels(), (std::vector<unsigned int>{0, 0}));
    EXPECT_TRUE(hero->getBlueprintInventory().empty());
    EXPECT_TRUE(hero->getInventoryOfType(&Equipment::s_RTTI)->empty());
    EXPECT_TRUE(hero->getInventoryOfType(&Scroll::s_RTTI)->empty());
    EXPECT_EQ(hero->getBestBlockGameStats().mLargestCombo, 0u);
    EXPECT_EQ(hero->getViewedHints(), std::vector<int>{4});
}
