// The class powers attached to the class types: behaviours, filters, buffs and their settings.
#include "BlocksTestSupport.h"

#include "Game/Block/BehaviorFilters/BlockFilterByMatchDirection.h"
#include "Game/Block/BehaviorFilters/BlockFilterByType.h"
#include "Game/Block/BlockBehaviors/BehaviorAlchemistPopped.h"
#include "Game/Block/BlockBehaviors/BehaviorDragToSwapMiniGame.h"
#include "Game/Block/BlockBehaviors/BehaviorDreameaterPopped.h"
#include "Game/Block/BlockBehaviors/BehaviorSetBlockBuff.h"
#include "Game/Block/BlockBehaviors/BehaviorSetBlockChainAdjustment.h"
#include "Game/Block/BlockBehaviors/BehaviorSetCellBuff.h"
#include "Game/Block/BlockBehaviors/BehaviorStopTime.h"
#include "Game/Block/BlockBehaviors/BehaviorTapToPopMiniGame.h"
#include "Game/Block/BlockBuffs/BlockBuffAdjustChainLength.h"
#include "Game/Block/BlockBuffs/CellBuffNoFallZone.h"
#include "Game/Block/GameParameterKeys.h"
#include "Game/Character/CharacterDescriptor.h"
#include "MasterySupport.h"

namespace {

// Gives null when the behaviour is of another class, so callers assert before using the result.
// The pointer is borrowed: the block type's behaviour list must keep the object alive.
template <typename T> T const* as(onPointer<BlockBehavior const> const& behavior)
{
    return dynamic_cast<T const*>(behavior.get());
}

} // namespace

// Needs no fixture, since the keys are static values. Each key must equal the hash of its exact
// text, so a misspelt text or two swapped keys fail here.
TEST(GameParameterKeys, HashTheirTexts)
{
    EXPECT_EQ(GameParameterKeys::sDreamEaterChainParams, onSdbmHashedString("dream_eater_chain_parameters"));
    EXPECT_EQ(GameParameterKeys::sDreamEaterDamageParams, onSdbmHashedString("dream_eater_damage_parameters"));
    EXPECT_EQ(GameParameterKeys::sTimeStopperParams, onSdbmHashedString("time_stopper_parameters"));
    EXPECT_EQ(GameParameterKeys::sSorcererDamageParams, onSdbmHashedString("sorcerer_damage_parameters"));
    EXPECT_EQ(GameParameterKeys::sSorcererDurationParams, onSdbmHashedString("sorcerer_duration_parameters"));
    EXPECT_EQ(GameParameterKeys::sIllusionistDamageParams, onSdbmHashedString("illusionist_damage_parameters"));
    EXPECT_EQ(GameParameterKeys::sIllusionistChainParams, onSdbmHashedString("illusionist_chain_parameters"));
    EXPECT_EQ(GameParameterKeys::sIllusionistDurationParams, onSdbmHashedString("illusionist_duration_parameters"));
    EXPECT_EQ(GameParameterKeys::sAlchemistDamageParams, onSdbmHashedString("alchemist_damage_parameters"));
    EXPECT_EQ(GameParameterKeys::sAlchemistChainParams, onSdbmHashedString("alchemist_chain_parameters"));
    EXPECT_EQ(GameParameterKeys::sStrategistChainParams, onSdbmHashedString("strategist_chain_parameters"));
}

TEST_F(CatalogueTest, CraftingBehavioursWithTheirSettings)
{
    // Starts from an empty state, so the counts below come from this one wiring.
    catalogue->clearAllBlockBehaviors();
    catalogue->enableCraftingBehaviors();
    for (unsigned int id = 0; id < 18; ++id) {
        // Only the class types 6 to 11 carry behaviours: two each for 9 and 10, one for the
        // others.
        size_t expected = (id == 9 || id == 10) ? 2 : (id >= 6 && id <= 11) ? 1 : 0;
        EXPECT_EQ(type(id)->getPopBehaviors().size(), expected) << id;
    }

    auto tapToPop = as<BehaviorTapToPopMiniGame>(type(6)->getPopBehaviors()[0]);
    ASSERT_TRUE(tapToPop);
    EXPECT_EQ(tapToPop->getDurationKey(), GameParameterKeys::sSorcererDurationParams);
    EXPECT_FALSE(tapToPop->getFilter());

    auto chainAdjustment = as<BehaviorSetBlockChainAdjustment>(type(7)->getPopBehaviors()[0]);
    ASSERT_TRUE(chainAdjustment);
    EXPECT_TRUE(dynamic_cast<BlockFilterByType*>(chainAdjustment->getFilter().get()));

    auto dragToSwap = as<BehaviorDragToSwapMiniGame>(type(8)->getPopBehaviors()[0]);
    ASSERT_TRUE(dragToSwap);
    EXPECT_EQ(dragToSwap->getDurationKey(), GameParameterKeys::sIllusionistDurationParams);

    // The position in the list matters as well: the cell buff comes first and the pop behaviour
    // second. Swapped, both casts would give null.
    auto cellBuff = as<BehaviorSetCellBuff>(type(9)->getPopBehaviors()[0]);
    auto dreameaterPop = as<BehaviorDreameaterPopped>(type(9)->getPopBehaviors()[1]);
    ASSERT_TRUE(cellBuff && dreameaterPop);
    auto cellFilter = dynamic_cast<BlockFilterByMatchDirection*>(cellBuff->getFilter().get());
    auto popFilter = dynamic_cast<BlockFilterByMatchDirection*>(dreameaterPop->getFilter().get());
    ASSERT_TRUE(cellFilter && popFilter);
    EXPECT_NE(cellFilter, popFilter); // every filter is its own object
    EXPECT_TRUE(cellFilter->includesEmptyCells());
    EXPECT_TRUE(popFilter->includesEmptyCells());
    // The chain buff is nested: the behaviour holds the zone buff, and the zone holds the buffs
    // meant for the blocks it stops.
    auto zone = dynamic_cast<CellBuffNoFallZone*>(cellBuff->getBuff().get());
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->getDuration(), 10.0f);
    ASSERT_EQ(zone->getBuffsForBlockedBlocks().size(), 1u);
    auto dreamChain = dynamic_cast<BlockBuffAdjustChainLength*>(zone->getBuffsForBlockedBlocks()[0].get());
    ASSERT_TRUE(dreamChain);
    EXPECT_EQ(dreamChain->getParameterKey(), GameParameterKeys::sDreamEaterChainParams);
    EXPECT_EQ(dreamChain->getBlockLevel(), -1); // no local character
    EXPECT_EQ(dreamChain->getIconAssetName(), "");
    EXPECT_FALSE(dreamChain->isIconBlockMask());
    EXPECT_FALSE(dreamChain->getAnimation());
    EXPECT_EQ(dreamChain->getInstanceTypeHash(), onSdbmHashedString("dreameater_multiplier_buff"));
    // This buff ends once the block settles, while the alchemist's chain buff below, of the same
    // class, stays. The flag is set per wiring, not by the class.
    EXPECT_TRUE(dreamChain->getRemoveOnceBlockSettles());
    EXPECT_EQ(dreameaterPop->getPopDelayPerCell(), 0.25f);
    // Equal to the duration of the no-fall zone above; a change to one of the two values should
    // take the other into account.
    EXPECT_EQ(dreameaterPop->getEffectDuration(), 10.0f);

    auto blockBuff = as<BehaviorSetBlockBuff>(type(10)->getPopBehaviors()[0]);
    auto alchemistPop = as<BehaviorAlchemistPopped>(type(10)->getPopBehaviors()[1]);
    ASSERT_TRUE(blockBuff && alchemistPop);
    EXPECT_TRUE(dynamic_cast<BlockFilterByType*>(blockBuff->getFilter().get()));
    EXPECT_TRUE(dynamic_cast<BlockFilterByType*>(alchemistPop->getFilter().get()));
    // Both filters are of the same class, yet each behaviour must own a separate one.
    EXPECT_NE(blockBuff->getFilter().get(), alchemistPop->getFilter().get());
    auto alchemistChain = dynamic_cast<BlockBuffAdjustChainLength*>(blockBuff->getBuff().get());
    ASSERT_TRUE(alchemistChain);
    EXPECT_EQ(alchemistChain->getParameterKey(), GameParameterKeys::sAlchemistChainParams);
    EXPECT_EQ(alchemistChain->getInstanceTypeHash(), onSdbmHashedString("alchemist_multiplier_buff"));
    EXPECT_FALSE(alchemistChain->getRemoveOnceBlockSettles());
    EXPECT_EQ(alchemistPop->getPopMultiplierBase(), 1.0f);
    // The multiplier has a per-level setting, but it is wired as 0.
    EXPECT_EQ(alchemistPop->getPopMultiplierPerLevel(), 0.0f);
    EXPECT_EQ(alchemistPop->getPopDelay(), 2.5f);

    auto stopTime = as<BehaviorStopTime>(type(11)->getPopBehaviors()[0]);
    ASSERT_TRUE(stopTime);
    EXPECT_EQ(stopTime->getBaseDuration(), 10.0f);
    EXPECT_EQ(stopTime->getDurationPerLevel(), 1.0f);
    // Game and view have separate time scales: the game slows to a fifth, the view only to half.
    EXPECT_EQ(stopTime->getGameTimeScale(), 0.2f);
    EXPECT_EQ(stopTime->getViewTimeScale(), 0.5f);
    EXPECT_EQ(stopTime->getAdditionalPopDelay(), 1.0f);
}

// Wiring replaces the earlier behaviours instead of adding to them, so it may be repeated without
// clearing first.
TEST_F(CatalogueTest, WiringTwiceLeavesOneSetAndClearingRemovesEverything)
{
    catalogue->enableCraftingBehaviors();
    // Holding the pointer keeps the first object alive during the second wiring. Otherwise a new
    // object could land at the same address and spoil the comparison below.
    onPointer<BlockBehavior const> first = type(6)->getPopBehaviors()[0];
    catalogue->enableCraftingBehaviors();
    for (unsigned int id = 0; id < 18; ++id) {
        size_t expected = (id == 9 || id == 10) ? 2 : (id >= 6 && id <= 11) ? 1 : 0;
        EXPECT_EQ(type(id)->getPopBehaviors().size(), expected) << id;
    }
    // The second wiring built its own objects.
    EXPECT_NE(type(6)->getPopBehaviors()[0].get(), first.get());
    catalogue->clearAllBlockBehaviors();
    for (unsigned int id = 0; id < 18; ++id)
        EXPECT_TRUE(type(id)->getPopBehaviors().empty()) << id;
}

// The block level is read once, when the behaviours are wired, and stored in the buffs. Later
// changes to the character do not reach them.
TEST_F(CatalogueTest, ChainBuffsKeepTheLevelOfTheWiring)
{
    masterytest::start();
    // The fixture's TearDown() shuts this repository down again.
    AccountRepository::Initialize();
    masterytest::addMastery(9, 4, false);
    onPointer<CharacterDescriptor> character = masterytest::newCharacter();
    // Must happen before the wiring, which takes the level from the local account's character.
    // Without one the level would be -1, as in the settings test above.
    AccountRepository::Instance()->adoptLocalAccount(onPointer<PlayerAccount>(new PlayerAccount(character)));
    masterytest::restore(*character, {{0, 4}}); // the item is not owned: one level lower
    catalogue->enableCraftingBehaviors();
    // Changes the mastery after the wiring. The buff must still report 2, the level found earlier;
    // picking up the new one would take another enableCraftingBehaviors().
    masterytest::restore(*character, {{0, 1}});
    auto cellBuff = as<BehaviorSetCellBuff>(type(9)->getPopBehaviors()[0]);
    auto zone = dynamic_cast<CellBuffNoFallZone*>(cellBuff->getBuff().get());
    auto chain = dynamic_cast<BlockBuffAdjustChainLength*>(zone->getBuffsForBlockedBlocks()[0].get());
    EXPECT_EQ(chain->getBlockLevel(), 2);
    auto alchemistChain = dynamic_cast<BlockBuffAdjustChainLength*>(
        as<BehaviorSetBlockBuff>(type(10)->getPopBehaviors()[0])->getBuff().get());
    // A character exists here, but the missing mastery gives the same -1 as having no local
    // character.
    EXPECT_EQ(alchemistChain->getBlockLevel(), -1); // no alchemist mastery
}
