/*
 * Keeps a grid of sprites in step with the sibling model. The constructor fills two descriptor
 * tables indexed by block type, and onBlockStateChanged picks from them what a cell plays. nviTick
 * advances the sprites; a finished loop comes back through onAnimationHasLooped, which tells the
 * model and then refreshes that cell. The sprite grid is indexed column first, although
 * onBlockStateChanged takes the row first.
 */
#include "Game/PuzzleAttackState/PuzzleAttackViewBoard.h"

#include "Game/PuzzleAttackState/FindSibling.h"
#include "Graphics/OpenGL/Setup2DRenderingState.h"

ON_IMPLEMENT_RTTI(PuzzleAttackViewBoard, IPuzzleAttackView);

namespace {

struct BlockSheets
{
    char const* idle;
    char const* popping;
};

// By block type 0 to 5; the empty cell uses one picture for both.
constexpr BlockSheets cgBlockSheets[PuzzleAttackViewBoard::kNumBlockTypes] = {
    {"yellow_small.png", "yellow_animated.png"}, {"orange_small.png", "orange_animated.png"},
    {"red_small.png", "red_animated.png"},       {"blue_small.png", "blue_animated.png"},
    {"green_small.png", "green_animated.png"},   {"empty_set.png", "empty_set.png"},
};

} // namespace

PuzzleAttackViewBoard::PuzzleAttackViewBoard()
{
    for (int type = 0; type < kNumBlockTypes; ++type) {
        mIdleDescriptors[type] =
            onPointer<AnimationDescriptor const>(new AnimationDescriptor(cgBlockSheets[type].idle, 1, 100.0f, false));
        mPoppingDescriptors[type] =
            onPointer<AnimationDescriptor const>(new AnimationDescriptor(cgBlockSheets[type].popping, 8, 0.5f, false));
    }
}

// Looked up afresh on each call and may be null, so callers check the result before using it.
PuzzleAttackModel* PuzzleAttackViewBoard::model() const { return findSibling<PuzzleAttackModel>(*this); }

void PuzzleAttackViewBoard::initializeWithComponents()
{
    for (auto& column : mCellSprites)
        for (AnimatedSprite& sprite : column) {
            // Without an observer no loop would be reported back here. The user data stays null
            // because the handler finds the cell by the sprite's address.
            sprite.mObserver = this;
            sprite.mUserData = nullptr;
        }
}

bool PuzzleAttackViewBoard::nviTick(float dt)
{
    for (auto& column : mCellSprites)
        for (AnimatedSprite& sprite : column)
            sprite.tick(dt);
    return true;
}

void PuzzleAttackViewBoard::render()
{
    PuzzleAttackModel* board = model();
    if (!board)
        return;
    Setup2DRenderingState landscape(true);
    int const chosenColumn = board->getChoosenBlockColumn();
    int const chosenRow = board->getChoosenBlockRow();
    // With a chosen column or row of -1 the test below holds for every cell, so this pass draws
    // the whole grid and the last draw is skipped.
    for (int c = 0; c < PuzzleAttackModel::kNumColumns; ++c)
        for (int r = 0; r < PuzzleAttackModel::kNumRows; ++r)
            if (c != chosenColumn || r != chosenRow)
                mCellSprites[c][r].render(board->getGridCellLocation(c, r), 1.0f, 0);
    if (chosenColumn >= 0 && chosenRow >= 0)
        mCellSprites[chosenColumn][chosenRow].render(board->getGridCellLocation(chosenColumn, chosenRow), 1.0f, 0);
}

void PuzzleAttackViewBoard::onBlockStateChanged(int row, int column, bool popping)
{
    PuzzleAttackModel* board = model();
    if (!board || column < 0 || column >= PuzzleAttackModel::kNumColumns || row < 0 ||
        row >= PuzzleAttackModel::kNumRows)
        return;
    int const type = board->getGridCellType(column, row);
    // A type outside 0 to 5 has no table entry, so the sprite keeps what it shows. Type 3 with
    // popping true gives blue_animated.png.
    if (type < 0 || type >= kNumBlockTypes)
        return;
    mCellSprites[column][row].changeDescriptor(popping ? mPoppingDescriptors[type] : mIdleDescriptors[type], 1.0f,
                                               AnimatedSprite::kForward);
}

void PuzzleAttackViewBoard::onAnimationHasLooped(AnimatedSprite& sprite, AnimationDescriptor const&, void*)
{
    for (int c = 0; c < PuzzleAttackModel::kNumColumns; ++c)
        for (int r = 0; r < PuzzleAttackModel::kNumRows; ++r) {
            if (&mCellSprites[c][r] != &sprite)
                continue;
            // The model goes first: the refresh reads the cell's type again, and in the other
            // order it would bring back the idle picture of the block that just popped.
            if (PuzzleAttackModel* board = model())
                board->cellFinishedAnimating(c, r);
            onBlockStateChanged(r, c, false);
            return;
        }
}
