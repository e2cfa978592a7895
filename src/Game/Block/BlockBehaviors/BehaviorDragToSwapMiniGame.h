#pragma once
// The illusionist's power: starts the drag-to-swap mini-game for a time read from the named
// level-bound parameter (nothing when the parameter is absent).

#include "Common/onSdbmHashedString.h"
#include "Game/Block/BlockBehaviors/BlockBehavior.h"

class BehaviorDragToSwapMiniGame : public BlockBehavior
{
public:
    explicit BehaviorDragToSwapMiniGame(onSdbmHashedString const& durationKey) : mDurationKey(durationKey) {}

    void onExecute(MatchedBlocks& matches, std::vector<BlockInstanceDescriptor>& affected,
                   onPointer<BlockGameData> data, onPointer<BlockGameView> view, int column, int row,
                   onPointer<CharacterDescriptor> character, int level) const override;

    onSdbmHashedString const& getDurationKey() const { return mDurationKey; }

private:
    onSdbmHashedString mDurationKey;
};
