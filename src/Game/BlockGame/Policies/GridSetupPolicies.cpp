/*
 * Fills the board at the start of a game, either with random blocks or from a stored layout. Both
 * ways write the type first, then set the status to movable, and then tell the view, if there is
 * one, about the cell.
 */
#include "Game/BlockGame/Policies/GridSetupPolicies.h"

#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"

void RandomGridSetupPolicy::startGame(onPointer<BlockGameData> data, onPointer<BlockGameView> view)
{
    int const columns = data->getNumBoardColumns();
    int const rows = data->getNumBoardRows();
    // Integer division gives the extra row of an odd board to the random part: 9 rows make 4 empty
    // and 5 filled.
    int const half = rows / 2;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < half; ++r) {
            data->setBlockTypeAtLocationToEmpty(c, r);
            data->setBlockStatusAtLocationToMovable(c, r);
            if (view)
                view->onBlockStateChanged(c, r, false);
        }
    }
    for (int c = 0; c < columns; ++c) {
        for (int r = half; r < rows; ++r) {
            data->setBlockTypeAtLocationRandomlyWithoutThrees(c, r, true);
            data->setBlockStatusAtLocationToMovable(c, r);
            if (view)
                view->onBlockStateChanged(c, r, false);
        }
    }
}

// Cells the layout does not cover keep the contents they had.
void PredefinedSetupPolicy::startGame(onPointer<BlockGameData> data, onPointer<BlockGameView> view)
{
    // An empty layout has no first column, so front() below would be undefined.
    if (mLayout.empty())
        return;
    BlockSetRepository* catalogue = BlockSetRepository::Instance();
    std::size_t const rows = mLayout.front().size();
    // Only what fits the board and the first column's length is placed; an id nobody knows is
    // the empty type.
    for (std::size_t c = 0; c < mLayout.size() && int(c) < data->getNumBoardColumns(); ++c) {
        for (std::size_t r = 0; r < rows && r < mLayout[c].size() && int(r) < data->getNumBoardRows(); ++r) {
            int const id = mLayout[c][r];
            // Negative ids are ruled out before the cast, which would turn -1 into a huge unsigned
            // id.
            onPointer<BlockData const> type =
                (catalogue && id >= 0) ? catalogue->getBlockWithID(static_cast<unsigned int>(id)) : nullptr;
            data->setBlockTypeAtLocation(int(c), int(r), type ? type : data->getEmptyType());
            data->setBlockStatusAtLocationToMovable(int(c), int(r));
            if (view)
                view->onBlockStateChanged(int(c), int(r), false);
        }
    }
}
