/*
 * Plays the opening in which the board rises into place, driven by a row offset and one countdown.
 * Activation sets the offset and places the blocks; tick() then lowers the offset step by step,
 * and the same countdown times the slide, the landing and the shake between two steps. When the
 * offset is zero, the countdown has run out and the view shows no more effects, it changes to
 * BlockGameStatePlaying. Only the drawn positions move: the blocks keep their cells in mData.
 */
#include "Game/BlockGame/States/BlockGameStateIntro.h"

#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/BlockGame/Controllers/IBlockGameController.h"
#include "Game/BlockGame/States/BlockGameStatePlaying.h"
#include "Kernel/IO/ISerializer.h"

ON_IMPLEMENT_RTTI_DESERIALIZABLE(BlockGameStateIntro, IBlockGameState);

namespace {

constexpr unsigned int kStartRows = 4;
constexpr float kPushInterval = 0.4f;
constexpr float kSlideTime = 0.2f;
constexpr float kShakeEnd = 0.1f;

} // namespace

BlockGameStateIntro::BlockGameStateIntro(BlockGameModelPolicies const& policies, onPointer<BlockGameData> data)
    : IBlockGameState(policies, data)
{}

onPointer<IBlockGameController> BlockGameStateIntro::createController() const { return {}; }

// Draws each block at the place of the cell that many rows further on: with an offset of 3, the
// block in row 2 goes to the position of row 5. An offset of 0 puts the blocks on their own cells.
// A duration of exactly 0 moves them at once.
void BlockGameStateIntro::setBlockPositionsOffsetByRows(onPointer<BlockGameView> const& view, unsigned int rows,
                                                        float duration)
{
    if (!mData)
        return;
    for (int r = 0; r < mData->getNumBoardRows(); ++r) {
        for (int c = 0; c < mData->getNumBoardColumns(); ++c) {
            if (view) {
                onVector2 const target = view->getGridCellStaticPosition(c, r + int(rows));
                onVector2 const cell{float(c), float(r)};
                if (duration == 0.0f)
                    view->teleportBlockVisualPosition(cell, target);
                else
                    view->interpolateBlockToPosition(cell, target, duration);
            }
            // Also ends a shake still running, which matters when a long frame skips the tick that
            // would have stopped it.
            mData->getBlockAtLocation(c, r).needsAttention(false, false);
        }
    }
}

void BlockGameStateIntro::setAttention(bool need)
{
    for (int c = 0; c < mData->getNumBoardColumns(); ++c)
        for (int r = 0; r < mData->getNumBoardRows(); ++r)
            mData->getBlockAtLocation(c, r).needsAttention(need, false);
}

void BlockGameStateIntro::onStateActivated(onPointer<BlockGameView> view)
{
    mRowsToOffset = kStartRows;
    mHaveBlocksLanded = false;
    // At zero, the first tick with a positive dt already makes the first push.
    mTimeTilNextPush = 0.0f;
    setBlockPositionsOffsetByRows(view, kStartRows, 0.0f);
    std::vector<std::string> texts;
    if (mPolicies.mTurn)
        mPolicies.mTurn->getIntroductoryText(texts);
    if (view)
        for (std::string const& text : texts)
            view->queueFullscreenTextNotice(text, false);
}

void BlockGameStateIntro::tick(float dt, onPointer<BlockGameView> view, onPointer<CharacterDescriptor>)
{
    if (mRowsToOffset == 0 && !mStateToChangeTo && mTimeTilNextPush < 0.0f) {
        if (!view || !view->areAnyEffectsPlaying())
            changeTo(new BlockGameStatePlaying(mPolicies, mData));
        return;
    }
    // After a push the countdown starts at 0.4. Below 0.2 the 0.2 s slide is over and the shake
    // starts, below 0.1 it stops, and below 0 the next row follows. Four pushes take about 1.6 s.
    mTimeTilNextPush -= dt;
    if (mTimeTilNextPush < 0.0f && mRowsToOffset > 0) {
        mTimeTilNextPush = kPushInterval;
        --mRowsToOffset;
        mHaveBlocksLanded = false;
        setBlockPositionsOffsetByRows(view, mRowsToOffset, kSlideTime);
    } else if (mTimeTilNextPush < kSlideTime) {
        if (!mHaveBlocksLanded) {
            mHaveBlocksLanded = true;
            setAttention(true);
        } else if (mTimeTilNextPush < kShakeEnd) {
            setAttention(false);
        }
    }
}

void BlockGameStateIntro::serialize(ISerializer* s)
{
    s->io("rows_to_offset", mRowsToOffset);
    s->io("time_til_next_push", mTimeTilNextPush);
    s->io("have_blocks_landed", mHaveBlocksLanded);
    // A damaged count would draw the board far below the screen for minutes.
    if (mRowsToOffset > kStartRows)
        mRowsToOffset = kStartRows;
}
