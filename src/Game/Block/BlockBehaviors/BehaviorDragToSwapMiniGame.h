#pragma once
// STAND-IN: replaced by the class powers.
// Stand-in until the class powers are built: keeps its settings.

#include "Common/onSdbmHashedString.h"
#include "Game/Block/BlockBehaviors/BlockBehavior.h"

// Starts the illusionist's drag-to-swap mini-game for a time tuned by the named parameter.
class BehaviorDragToSwapMiniGame : public BlockBehavior
{
public:
    explicit BehaviorDragToSwapMiniGame(onSdbmHashedString const& durationKey) : mDurationKey(durationKey) {}
    onSdbmHashedString const& getDurationKey() const { return mDurationKey; }

private:
    onSdbmHashedString mDurationKey;
};
