/*
 * Moves a mini-game through the phases in mPhase: tick raises the overlay, then passes each frame
 * to the subclass's nviTickPlaying, and after fadeOut lowers the overlay and names a new playing
 * state as successor. Deactivation reads mChainCells, so the emptied cells must be in that list by
 * then.
 */
#include "Game/BlockGame/States/IBlockGameStateMiniGame.h"

#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/BlockGame/States/BlockGameStatePlaying.h"
#include "Kernel/IO/ISerializer.h"

#include <cassert>

ON_IMPLEMENT_RTTI(IBlockGameStateMiniGame, IBlockGameState);

IBlockGameStateMiniGame::IBlockGameStateMiniGame(BlockGameModelPolicies const& policies, onPointer<BlockGameData> data)
    : IBlockGameState(policies, data)
{}

// Inside a constructor the virtual call resolves to this class's serialize, so a subclass has to
// read its own fields itself.
IBlockGameStateMiniGame::IBlockGameStateMiniGame(ISerializer* s) { serialize(s); }

float IBlockGameStateMiniGame::getOverlayAlpha(BlockGameView* view) const
{
    return view ? view->getOverlayAlpha() : mOwnAlpha;
}

void IBlockGameStateMiniGame::setOverlayAlpha(BlockGameView* view, float alpha)
{
    mOwnAlpha = alpha;
    if (view)
        view->setOverlayAlpha(alpha);
}

void IBlockGameStateMiniGame::tick(float dt, onPointer<BlockGameView> view, onPointer<CharacterDescriptor> character)
{
    switch (mPhase) {
    case kMiniGameFadingIn: {
        float alpha = getOverlayAlpha(view.get()) + 2.0f * dt;
        // The clamp makes the exact comparison below dependable: 0.9 with a dt of 0.1 gives 1.1,
        // which becomes 1.0 and starts the play phase.
        if (alpha > 1.0f)
            alpha = 1.0f;
        setOverlayAlpha(view.get(), alpha);
        if (alpha == 1.0f)
            mPhase = kMiniGameRunning;
        break;
    }
    case kMiniGameRunning:
        nviTickPlaying(dt, view, character);
        break;
    case kMiniGameFadingOut: {
        float alpha = getOverlayAlpha(view.get()) - 2.0f * dt;
        if (alpha < 0.0f)
            alpha = 0.0f;
        setOverlayAlpha(view.get(), alpha);
        if (alpha == 0.0f)
            changeTo(new BlockGameStatePlaying(mPolicies, mData));
        break;
    }
    default:
        assert(false && "mini-game phase");
        break;
    }
}

void IBlockGameStateMiniGame::onStateActivated(onPointer<BlockGameView> view)
{
    mPhase = kMiniGameFadingIn;
    // Takes over the alpha already on screen, so the fade continues from there instead of jumping.
    if (view)
        mOwnAlpha = view->getOverlayAlpha();
    nviOnActivated(view);
}

void IBlockGameStateMiniGame::onStateDeactivated(onPointer<BlockGameView> view)
{
    tagBlocksFallingIntoCellsAsChainStarters(mChainCells, view);
    nviOnDeactivated(view);
}

void IBlockGameStateMiniGame::tagBlocksFallingIntoCellsAsChainStarters(std::vector<onVector2> const& cells,
                                                                       onPointer<BlockGameView> view)
{
    if (!mData)
        return;
    std::vector<onVector2> inside;
    for (onVector2 const& cell : cells)
        if (mData->isBlockCoordinateInGrid(cell))
            inside.push_back(cell);
    // Adding and removing walk the same filtered list, so the counts balance even if a cell is
    // listed twice, and the marks last only for the collapse tick between the loops.
    for (onVector2 const& cell : inside)
        mData->getCellAtLocation(int(cell.x), int(cell.y)).addRefCellCausesChaining();
    if (mPolicies.mCollapse)
        mPolicies.mCollapse->tick(0.001f, mData, view);
    for (onVector2 const& cell : inside)
        mData->getCellAtLocation(int(cell.x), int(cell.y)).removeRefCellCausesChaining();
}

// Phase and alpha are not saved, because restoring runs onStateActivated, which begins again with
// the fade-in.
void IBlockGameStateMiniGame::serialize(ISerializer* s) { s->serialize("chain_cells", "cell", mChainCells); }
