/*
 * Swaps a tapped block for one of the tools chosen for the game and remembers which tools were
 * used. A double tap changes nothing on the board; it only hands the cell to sPresenter, and the
 * swap happens when chooseToolBlockToReplaceWith receives the choice. mToolUsage runs parallel to
 * mTools, so it is brought to the same length at the start, after serializing and before a flag is
 * set.
 */
#include "Game/BlockGame/Policies/InsertToolTurnPolicy.h"

#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameModel.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/World/World.h"
#include "Graphics/CurrentGame.h"
#include "Kernel/Game.h"
#include "Kernel/IO/ISerializer.h"

#include <mutex>

ON_IMPLEMENT_RTTI(InsertToolTurnPolicy, ITurnPolicy);

InsertToolTurnPolicy::InsertToolTurnPolicy(IScorePolicy* scorePolicy, std::vector<onPointer<BlockData const>>& tools,
                                           Asset<SoundEffect> insertSound)
    : ITurnPolicy(scorePolicy), mTools(tools), mInsertSound(insertSound)
{}

void InsertToolTurnPolicy::startGame(onPointer<BlockGameData> data)
{
    // resize fills only the slots it adds, so flags that are already there keep their value.
    mToolUsage.resize(mTools.size(), false);
    nviStartGame(data);
}

void InsertToolTurnPolicy::serialize(ISerializer* s, onPointer<BlockGameData> data)
{
    s->serialize("wild_blocks_usage", "block_id", mToolUsage);
    // One flag per chosen tool, whatever the stream held.
    mToolUsage.resize(mTools.size(), false);
    nviSerialize(s, data);
}

void InsertToolTurnPolicy::doubleTapBlock(onPointer<BlockGameData> data, int column, int row,
                                          onPointer<BlockGameView> view)
{
    // The grid test comes first, so isBlockMovable is only asked about a cell on the board.
    if (!data->isBlockCoordinateInGrid(column, row) || !data->isBlockMovable(column, row))
        return;
    for (onPointer<BlockData const> const& tool : mTools)
        if (tool)
            tool->queueLoadPoppingAssets(false);
    if (sPresenter)
        sPresenter(mTools, mToolUsage, unsigned(column), unsigned(row), data, view, this);
}

void InsertToolTurnPolicy::chooseToolBlockToReplaceWith(unsigned int toolIndex, unsigned int column, unsigned int row,
                                                        onPointer<BlockGameData> data, onPointer<BlockGameView> view)
{
    // The choice arrives separately from the tap, so the index, the tool and the cell are checked
    // again.
    if (!data || toolIndex >= mTools.size() || !mTools[toolIndex] ||
        !data->isBlockCoordinateInGrid(int(column), int(row)))
        return;
    onPointer<BlockGameModel> model;
    if (Game* game = CurrentGame::get())
        model = game->findComponentByType<BlockGameModel>();
    // Declared outside the if so that the lock, once taken, lasts until the function returns. It
    // comes after model and is therefore destroyed first, unlocking while the model pointer is
    // still held.
    std::unique_lock<std::recursive_mutex> hold;
    if (model)
        hold = std::unique_lock<std::recursive_mutex>(model->getLock());
    mToolUsage.resize(mTools.size(), false);
    mToolUsage[toolIndex] = true;
    data->setBlockTypeAtLocation(int(column), int(row), mTools[toolIndex]);
    if (view)
        view->onBlockStateChanged(int(column), int(row), false);
    if (ns::Ref<SoundEffect> sound = mInsertSound.get())
        sound->play();
}
