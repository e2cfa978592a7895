#pragma once
// The sorcerer's power: starts the tap-to-pop mini-game for a time read from the named
// level-bound parameter (nothing when the parameter is absent).

#include "Common/onSdbmHashedString.h"
#include "Game/Block/BlockBehaviors/BlockBehavior.h"

class BehaviorTapToPopMiniGame : public BlockBehavior
{
public:
    explicit BehaviorTapToPopMiniGame(onSdbmHashedString const& durationKey) : mDurationKey(durationKey) {}

    void onExecute(MatchedBlocks& matches, std::vector<BlockInstanceDescriptor>& affected,
                   onPointer<BlockGameData> data, onPointer<BlockGameView> view, int column, int row,
                   onPointer<CharacterDescriptor> character, int level) const override;

    onSdbmHashedString const& getDurationKey() const { return mDurationKey; }

private:
    onSdbmHashedString mDurationKey;
};
