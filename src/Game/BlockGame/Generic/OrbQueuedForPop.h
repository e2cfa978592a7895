#pragma once
// STAND-IN: replaced by the puzzle engine's popping and matching.
// An orb waiting on a block until the block pops; a plain value copied in and out whole.
// Stand-in until the board engine is built: what the orb carries is not modelled yet.

struct OrbQueuedForPop
{
    int mKind = 0;
    float mAmount = 0.0f;
};
