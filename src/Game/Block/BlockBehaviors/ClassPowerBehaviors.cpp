// The trigger behaviours of the class powers.
#include "Game/Block/BlockBehaviors/BehaviorDragToSwapMiniGame.h"
#include "Game/Block/BlockBehaviors/BehaviorSetBlockBuff.h"
#include "Game/Block/BlockBehaviors/BehaviorSetBlockChainAdjustment.h"
#include "Game/Block/BlockBehaviors/BehaviorSetCellBuff.h"
#include "Game/Block/BlockBehaviors/BehaviorStopTime.h"
#include "Game/Block/BlockBehaviors/BehaviorTapToPopMiniGame.h"
#include "Game/Block/CustomBlockEffects/Strategist/StrategistEffect.h"
#include "Game/Block/CustomBlockEffects/Timestopper/TimestopperEffect.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/GameParameters/GameParametersRepository.h"

#include <cassert>

namespace {

// The level-bound time under the key, or nothing when the parameters hold no such record.
bool miniGameTime(onSdbmHashedString const& key, int level, float& time)
{
    // A missing repository is treated like a missing record, so callers have a single failure to
    // handle.
    GameParametersRepository* parameters = GameParametersRepository::Instance();
    onPointer<LevelBoundFloatParam const> record =
        parameters ? parameters->getParameters<LevelBoundFloatParam>(key) : onPointer<LevelBoundFloatParam const>();
    // On failure `time` is left untouched, so callers must test the result before using it.
    if (!record)
        return false;
    time = record->getValueForLevel(level);
    return true;
}

} // namespace

// Uses neither the matches nor the affected list. Data and view are handled separately, so a game
// without a view is still slowed.
void BehaviorStopTime::onExecute(MatchedBlocks&, std::vector<BlockInstanceDescriptor>&, onPointer<BlockGameData> data,
                                 onPointer<BlockGameView> view, int, int, onPointer<CharacterDescriptor>,
                                 int level) const
{
    // With a base of 2 seconds and 0.5 per level, level 4 lasts 2 + 4 × 0.5 = 4 seconds. The slow
    // motion, the pop delay and the effect all get this one value, which keeps them ending
    // together.
    float const duration = getDurationForLevel(level);
    if (data) {
        data->startSlowMotion(mGameTimeScale, mViewTimeScale, duration);
        data->setAdditionalPopDelay(mAdditionalPopDelay, duration);
    }
    if (view) {
        // The effect is given its view before it is added, so it is complete when the layer
        // receives it.
        onPointer<TimestopperEffect> effect(new TimestopperEffect(duration));
        effect->setView(view.get());
        view->addEffectComponent(onPointer<IGameComponent>(effect.get()), BlockGameView::kParticleLayerEffects);
    }
}

// Passes over the filter's list and works from block types instead, because the effect marks
// blocks later, as its ring spreads.
void BehaviorSetBlockChainAdjustment::onExecute(MatchedBlocks& matches, std::vector<BlockInstanceDescriptor>&,
                                                onPointer<BlockGameData> data, onPointer<BlockGameView> view,
                                                int column, int row, onPointer<CharacterDescriptor>, int level) const
{
    std::vector<onPointer<BlockData const>> types;
    // The types have to be read now, while the step's matches still hold the popped cell.
    BlockBehaviorFilter::getBlockTypesInMatchesWithInstigator(matches, column, row, types);
    if (!view)
        return;
    // The cell is passed both as grid coordinates and as a screen position, the latter read from
    // the view, hence the check above.
    onPointer<StrategistEffect> effect(
        new StrategistEffect(level, column, row, view->getGridCellStaticPosition(column, row), types, kEffectDuration));
    effect->setView(view.get());
    effect->setData(data.get());
    view->addEffectComponent(onPointer<IGameComponent>(effect.get()), BlockGameView::kParticleLayerBoard);
}

void BehaviorTapToPopMiniGame::onExecute(MatchedBlocks&, std::vector<BlockInstanceDescriptor>&,
                                         onPointer<BlockGameData> data, onPointer<BlockGameView>, int, int,
                                         onPointer<CharacterDescriptor>, int level) const
{
    float time = 0.0f;
    // The data test comes first, so without data the parameters are not looked up at all. A
    // missing record leaves a mini-game that is already running as it is.
    if (!data || !miniGameTime(mDurationKey, level, time))
        return;
    // Remaining and total get the same value, so the mini-game starts with its full time. Whatever
    // was left of an earlier run is not added in.
    data->setRemainingTapToPopMiniGameTime(time);
    data->setTotalTapToPopMiniGameTime(time);
}

void BehaviorDragToSwapMiniGame::onExecute(MatchedBlocks&, std::vector<BlockInstanceDescriptor>&,
                                           onPointer<BlockGameData> data, onPointer<BlockGameView>, int, int,
                                           onPointer<CharacterDescriptor>, int level) const
{
    float time = 0.0f;
    // As with the tap-to-pop power, both setters below are skipped together, so remaining and
    // total cannot drift apart here.
    if (!data || !miniGameTime(mDurationKey, level, time))
        return;
    data->setRemainingDragToSwapMiniGameTime(time);
    data->setTotalDragToSwapMiniGameTime(time);
}

void BehaviorSetCellBuff::onExecute(MatchedBlocks&, std::vector<BlockInstanceDescriptor>& affected,
                                    onPointer<BlockGameData> data, onPointer<BlockGameView>, int, int,
                                    onPointer<CharacterDescriptor>, int) const
{
    // The assert stops a debug build; with NDEBUG defined the test below turns a missing buff into
    // no action.
    assert(mCellBuff && "the wiring always gives the behaviour its buff");
    if (!mCellBuff || !data)
        return;
    // Each cell gets its own clone, because the prototype is shared by every run of this behaviour
    // and a buff keeps state of its own, such as its remaining time. Entries off the grid are
    // skipped.
    for (BlockInstanceDescriptor const& entry : affected) {
        int const c = int(entry.mColumn);
        int const r = int(entry.mRow);
        if (data->isBlockCoordinateInGrid(c, r))
            data->getCellAtLocation(c, r).getBuffs().addBuff(mCellBuff->clone(), data, c, r);
    }
}

void BehaviorSetBlockBuff::onExecute(MatchedBlocks&, std::vector<BlockInstanceDescriptor>& affected,
                                     onPointer<BlockGameData> data, onPointer<BlockGameView>, int, int,
                                     onPointer<CharacterDescriptor>, int) const
{
    assert(mBlockBuff && "the wiring always gives the behaviour its buff");
    if (!mBlockBuff || !data)
        return;
    // Differs from the cell version in the container used: the clone goes to the block standing in
    // the cell, not to the cell itself.
    for (BlockInstanceDescriptor const& entry : affected) {
        int const c = int(entry.mColumn);
        int const r = int(entry.mRow);
        if (data->isBlockCoordinateInGrid(c, r))
            data->getBlockAtLocation(c, r).getBuffs().addBuff(mBlockBuff->clone(), data, c, r);
    }
}
