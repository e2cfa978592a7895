// The class-power wiring: the pop behaviours, filters and buffs of the six class types.
#include "Game/Block/BlockSetRepository.h"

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

// Behaviours sit on the shared block types, reached here through pointers to const, so clearing
// them affects each set that holds those types. This covers the whole catalogue, while
// enableCraftingBehaviors clears the wild blocks only.
void BlockSetRepository::clearAllBlockBehaviors()
{
    for (auto const& [id, type] : mBlocksById)
        type->clearBehaviors();
}

// Works in two steps: clear the wild blocks, then add powers by name. The order matters, since
// clearing afterwards would wipe what was just added. The catalogue must hold all six names,
// because each lookup result is used without a test.
void BlockSetRepository::enableCraftingBehaviors()
{
    using Behavior = onPointer<BlockBehavior const>;

    // Each class type ends up with exactly one set of powers, even when a mode wires them without
    // clearing first or two modes are built one after the other.
    for (onPointer<BlockData const> const& wild : getWildBlocks())
        wild->clearBehaviors();

    getBlockWithName("sorcerer")
        ->addPopBehavior(Behavior(new BehaviorTapToPopMiniGame(GameParameterKeys::sSorcererDurationParams)));

    getBlockWithName("strategist")
        ->addPopBehavior(Behavior(new BehaviorSetBlockChainAdjustment(new BlockFilterByType())));

    getBlockWithName("illusionist")
        ->addPopBehavior(Behavior(new BehaviorDragToSwapMiniGame(GameParameterKeys::sIllusionistDurationParams)));

    // The chain-length buffs keep the block level of the moment the game is built.
    {
        onPointer<BlockData const> dreameater = getBlockWithName("dreameater");
        onPointer<IBlockGameBuff> chainBuff(new BlockBuffAdjustChainLength(
            GameParameterKeys::sDreamEaterChainParams, dreameater->getBlockLevel(), "", false, nullptr));
        chainBuff->setInstanceTypeHash(onSdbmHashedString("dreameater_multiplier_buff"));
        // Set on this buff only; the alchemist's chain buff below keeps its default.
        chainBuff->setRemoveOnceBlockSettles(true);
        onPointer<CellBuffNoFallZone> noFallZone(new CellBuffNoFallZone(10.0f));
        // The chain buff is attached to the zone instead of being given a behaviour of its own, so
        // it reaches blocks through the zone's deactivation.
        noFallZone->addBuffThatAppliesToBlockedBlocksWhenDeactivated(chainBuff);
        // A second counted pointer is built from the raw address while noFallZone still holds the
        // first, which relies on the count being kept in the object itself. The two dreameater
        // behaviours each get their own filter built with the same argument, so a change to one
        // filter has to be repeated in the other if they are to keep matching.
        dreameater->addPopBehavior(Behavior(new BehaviorSetCellBuff(new BlockFilterByMatchDirection(true),
                                                                    onPointer<IBlockGameBuff>(noFallZone.get()))));
        dreameater->addPopBehavior(
            Behavior(new BehaviorDreameaterPopped(new BlockFilterByMatchDirection(true), 0.25f, 10.0f)));
    }

    {
        onPointer<BlockData const> alchemist = getBlockWithName("alchemist");
        onPointer<IBlockGameBuff> chainBuff(new BlockBuffAdjustChainLength(
            GameParameterKeys::sAlchemistChainParams, alchemist->getBlockLevel(), "", false, nullptr));
        chainBuff->setInstanceTypeHash(onSdbmHashedString("alchemist_multiplier_buff"));
        // Here the buff is handed to the behaviour directly, with no cell buff in between.
        alchemist->addPopBehavior(Behavior(new BehaviorSetBlockBuff(new BlockFilterByType(), chainBuff)));
        alchemist->addPopBehavior(Behavior(new BehaviorAlchemistPopped(new BlockFilterByType(), 1.0f, 0.0f, 2.5f)));
    }

    getBlockWithName("timestopper")->addPopBehavior(Behavior(new BehaviorStopTime(10.0f, 1.0f, 0.2f, 0.5f, 1.0f)));
}
