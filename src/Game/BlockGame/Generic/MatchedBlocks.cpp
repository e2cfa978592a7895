/*
 * Scans the board for blocks that must pop, groups them into matches and marks them on the board.
 * Found cells go into one flat list, while the match index kept on each block decides whether a
 * new group joins an existing match or opens another. The passes depend on their order: first
 * every cell, then the neighbours of what was found, then the popping marks.
 */
#include "Game/BlockGame/Generic/MatchedBlocks.h"

#include "Game/BlockGame/BlockGameData.h"

namespace {

// Steps are (column, row) and rows grow downwards, so up is -1.
const onVector2 kMatchUp(0.0f, -1.0f);
const onVector2 kRight(1.0f, 0.0f);
const onVector2 kMatchDown(0.0f, 1.0f);
const onVector2 kLeft(-1.0f, 0.0f);

} // namespace

MatchedBlocks::MatchedBlocks(onPointer<BlockGameData> data) : mBoard(data) {}

MatchedBlocks::~MatchedBlocks() { cleanupAllMatches(); }

bool MatchedBlocks::isPartOfThreeSome(int x, int y, onVector2* outA, onVector2* outB) const
{
    return mBoard->causesAThreeSome(mBoard->getCellAtLocation(x, y).getBlockType(), x, y, true, outA, outB);
}

void MatchedBlocks::discoverMatches()
{
    int const columns = mBoard->getNumBoardColumns();
    int const rows = mBoard->getNumBoardRows();
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            if (mBoard->isBlockEmpty(x, y) || !mBoard->isBlockMovable(x, y))
                continue;
            BlockInstance& block = mBoard->getBlockAtLocation(x, y);
            onPointer<BlockData const> type = mBoard->getBlockTypeAtLocation(x, y);
            // The request is cleared as it is read, so it fires once, and skipping the run test
            // keeps the block from being listed a second time.
            if (block.shouldPopNextTick()) {
                float multiplier = 1.0f;
                float delay = -1.0f;
                block.getAndClearInstantPopData(multiplier, delay);
                addBlock(BlockInstanceDescriptor(unsigned(x), unsigned(y), type, multiplier, delay), 1, -1);
                continue;
            }
            onVector2 a;
            onVector2 b;
            if (isPartOfThreeSome(x, y, &a, &b)) {
                // Only this cell is listed; its two partners get their own turn in the scan. The
                // match itself is built from all three cells.
                mBlocks.emplace_back(unsigned(x), unsigned(y), type, 1.0f, -1.0f);
                buildMatchFromBlocks({onVector2(float(x), float(y)), a, b});
            }
        }
    }
    // Neighbours of the blocks found so far; blocks added here are not looked at in turn.
    std::size_t const found = mBlocks.size();
    // The list grows inside this loop: with three blocks found, i stops at 2 even if a fourth is
    // appended. The position is copied out first because appending may move the list's storage.
    for (std::size_t i = 0; i < found; ++i) {
        onVector2 const p{float(mBlocks[i].mColumn), float(mBlocks[i].mRow)};
        checkIfNeighborShouldPop(p + kMatchUp);
        checkIfNeighborShouldPop(p + kRight);
        checkIfNeighborShouldPop(p + kMatchDown);
        checkIfNeighborShouldPop(p + kLeft);
    }
    // Blocks that came through addBlock are marked already; for run members this is the first
    // marking.
    for (BlockInstanceDescriptor const& block : mBlocks)
        mBoard->setBlockStatusAtLocationToPoppingThisFrame(int(block.mColumn), int(block.mRow));
}

void MatchedBlocks::addBlock(BlockInstanceDescriptor const& descriptor, unsigned int, int matchIndex)
{
    int const x = int(descriptor.mColumn);
    int const y = int(descriptor.mRow);
    // Set before the match is built, since the lookup there reads it. An index of -1 survives the
    // trip through unsigned as -1, which opens a new match.
    mBoard->getBlockAtLocation(x, y).setMatchIndex(static_cast<unsigned int>(matchIndex));
    mBlocks.push_back(descriptor);
    buildMatchFromBlocks({onVector2(float(x), float(y))});
    mBoard->setBlockStatusAtLocationToPoppingThisFrame(x, y);
}

void MatchedBlocks::checkIfNeighborShouldPop(onVector2 const& pos)
{
    if (!mBoard->isBlockCoordinateInGrid(pos))
        return;
    int const x = int(pos.x);
    int const y = int(pos.y);
    // addBlock marks its block at once, so a block touching two popping ones is added for the
    // first and skipped for the second.
    if (mBoard->isBlockPoppingThisFrame(x, y))
        return;
    onPointer<BlockData const> type = mBoard->getBlockTypeAtLocation(x, y);
    if (!type || !type->shouldPopWhenNeighborPops())
        return;
    addBlock(BlockInstanceDescriptor(unsigned(x), unsigned(y), type, 1.0f, -1.0f), 1, -1);
}

// The first position that carries an index decides, even if later ones carry another; -1 means
// none does.
int MatchedBlocks::discoverMatchIndex(std::vector<onVector2> const& positions) const
{
    for (onVector2 const& p : positions) {
        unsigned int const index = mBoard->getBlockAtLocation(int(p.x), int(p.y)).getMatchIndex();
        if (index != BlockInstance::kNoMatch)
            return static_cast<int>(index);
    }
    return -1;
}

void MatchedBlocks::buildMatchFromBlocks(std::vector<onVector2> const& positions)
{
    std::vector<BlockInstance*> blocks;
    blocks.reserve(positions.size());
    for (onVector2 const& p : positions)
        blocks.push_back(&mBoard->getBlockAtLocation(int(p.x), int(p.y)));
    int index = discoverMatchIndex(positions);
    // Stale indexes open a new match too: with two matches, 0 and 1 are joined, while -1 or 2
    // creates match 2. A match's number must equal its place in the list.
    if (index < 0 || static_cast<unsigned int>(index) >= mMatches.size()) {
        index = static_cast<int>(mMatches.size());
        mMatches.emplace_back(static_cast<unsigned int>(index));
    }
    mMatches[static_cast<std::size_t>(index)].populateFrom(positions, blocks, mBoard.get());
}

void MatchedBlocks::eraseAllMatches()
{
    for (BlockInstanceDescriptor const& d : mBlocks) {
        BlockInstance& block = mBoard->getBlockAtLocation(int(d.mColumn), int(d.mRow));
        block.setStatus(BlockInstance::Movable);
        block.resetMatchIndex();
    }
    // With the list empty, the later cleanup in the destructor has nothing left to reset.
    mBlocks.clear();
    mMatches.clear();
}

void MatchedBlocks::cleanupAllMatches()
{
    if (!mBoard)
        return;
    // Goes by cell, not by block, so it resets whatever block stands in a listed cell at that
    // time.
    for (BlockInstanceDescriptor const& d : mBlocks)
        mBoard->getBlockAtLocation(int(d.mColumn), int(d.mRow)).resetMatchIndex();
}
