/*
 * Keeps the state of one block board: the grid, the chain counters, the timers, the queued drops
 * and the listeners. Queries on the grid tell which blocks match, fall or pop. Cleared matches
 * lengthen the chain in onBlocksCleared, and checkIfGridIsSettled ends it once the whole grid is
 * at rest. tick runs the timers down and feeds queued drops into the top row. Chain changes reach
 * the listeners through notifyDataChanged, and serialize takes one path for both saving and
 * restoring.
 */
#include "Game/BlockGame/BlockGameData.h"

#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/Generic/MatchedBlocks.h"
#include "Game/BlockGame/Policies/IEquipmentPolicy.h"
#include "Kernel/IO/ISerializer.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Rows count downwards from row 0 at the top, so up is negative y.
const onVector2 kUp(0.0f, -1.0f);
const onVector2 kDown(0.0f, 1.0f);

// Redraws of a type that completes no run before the draw gives up on luck (see below).
constexpr int kMaxRandomRedraws = 64;

} // namespace

BlockGameData::BlockGameData(onPointer<BlockSetWithFrequencies> set, int columns, int rows, Statistics::Game& stats,
                             onPointer<IBlockGameExtraData> extra)
    : mBlockSet(*set), mColumns(columns), mRows(rows), mStatistics(stats), mExtraData(extra)
{
    // The counter is static, so it restarts before the cells are built. Instance ids are therefore
    // unique within a board, not between boards.
    BlockInstance::smBlockInstanceIdCounter = 0;
    // Cell by cell, column by column, so every block gets its own instance id.
    mGrid.resize(static_cast<std::size_t>(columns));
    for (std::vector<BlockGridCell>& column : mGrid) {
        column.reserve(static_cast<std::size_t>(rows));
        for (int row = 0; row < rows; ++row)
            column.emplace_back();
    }
    for (onPointer<BlockData const> const& type : mBlockSet.getBlockSet())
        mGlobalMultipliers[type->getUniqueBlockTypeIdentifier()] = 1.0f;
    // The set's own empty type comes first and the catalogue's is the substitute. With neither,
    // mEmptyType stays null.
    mEmptyType = mBlockSet.getEmptyBlock();
    if (!mEmptyType && BlockSetRepository::Instance())
        mEmptyType = BlockSetRepository::Instance()->getEmptyBlock();
    BlockSetRepository* catalogue = BlockSetRepository::Instance();
    std::size_t const resources = catalogue ? catalogue->getResourceBlocks().size() : 0;
    // The first resource expected for chains is random. The test keeps the modulo from dividing by
    // zero when the catalogue is absent or has no resources.
    if (resources > 0)
        mExpectedChainResource = static_cast<int>(static_cast<std::size_t>(std::rand()) % resources);
    // Comes last, so the extra data is handed a board whose grid, empty type and expected resource
    // are already set.
    if (mExtraData)
        mExtraData->setData(this);
}

BlockGameData::~BlockGameData() = default;

// Searches the grid row by row. When no block has the id, x and y keep whatever the caller had in
// them.
BlockInstance* BlockGameData::getBlockWithInstanceId(int id, int& x, int& y)
{
    for (int row = 0; row < mRows; ++row) {
        for (int column = 0; column < mColumns; ++column) {
            BlockInstance& block = getBlockAtLocation(column, row);
            if (block.getUniqueInstanceId() == id) {
                x = column;
                y = row;
                return &block;
            }
        }
    }
    return nullptr;
}

float BlockGameData::getGlobalMultiplier(int typeId) const
{
    // A type from outside the board's set has no entry and counts as the neutral 1.
    auto found = mGlobalMultipliers.find(typeId);
    return found == mGlobalMultipliers.end() ? 1.0f : found->second;
}

void BlockGameData::applyEquipmentPolicy(onPointer<IEquipmentPolicy> policy)
{
    if (policy)
        policy->apply(mBlockSet, mGlobalMultipliers);
    // Runs without a policy too, and after it otherwise, because the policy is given the set and
    // may have changed its frequencies.
    mBlockSet.normalizeAllFrequencies();
}

void BlockGameData::setBlockTypeAtLocation(int x, int y, onPointer<BlockData const> type)
{
    getCellAtLocation(x, y).setBlockType(type);
}

void BlockGameData::changeBlockTypeAtLocation(int x, int y, onPointer<BlockData const> type)
{
    getCellAtLocation(x, y).changeBlockType(type);
}

void BlockGameData::setBlockTypeAtLocationToEmpty(int x, int y) { setBlockTypeAtLocation(x, y, mEmptyType); }

onPointer<BlockData const> BlockGameData::setBlockTypeAtLocationRandomlyWithoutThrees(int x, int y, bool excludeWild)
{
    onVector2 const pos{float(x), float(y)};
    onPointer<BlockData const> type = mBlockSet.getRandomBlockType();
    // Two wild blocks straight above or below would complete a run with any matchable type, so
    // redrawing is pointless and the first draw is placed at once.
    if (isBlockSurroundedByTwoWildBlocksInDirection(pos, kUp) ||
        isBlockSurroundedByTwoWildBlocksInDirection(pos, kDown)) {
        setBlockTypeAtLocation(x, y, type);
        return type;
    }
    auto acceptable = [&](onPointer<BlockData const> const& candidate) {
        if (!candidate)
            return false;
        if (excludeWild && candidate->isBlockWild())
            return false;
        // onlyMovable is false, so neighbours that are popping or falling count as part of a run
        // as well.
        return !causesAThreeSome(candidate, x, y, false, nullptr, nullptr);
    };
    // Bounded redraws: two wild blocks side by side next to the cell (or a set whose every
    // drawable type is excluded) leave no type that avoids a run, and an unbounded loop would
    // hang the game thread.
    for (int draw = 0; draw < kMaxRandomRedraws && !acceptable(type); ++draw)
        type = mBlockSet.getRandomBlockType();
    if (!acceptable(type)) {
        std::vector<onPointer<BlockData const>> const& members = mBlockSet.getBlockSet();
        std::vector<float> const& frequencies = mBlockSet.getFrequencies();
        onPointer<BlockData const> fallback;
        // Reached after the first draw and 64 redraws have all failed. The members are then tried
        // in set order, and a frequency of zero rules a type out, so the fallback cannot bring in
        // one that the set's weights exclude.
        for (std::size_t i = 0; i < members.size() && i < frequencies.size(); ++i) {
            if (frequencies[i] > 0.0f && acceptable(members[i])) {
                fallback = members[i];
                break;
            }
        }
        // No type at all can avoid a run: the last one drawn stays, as in the vertical case.
        if (fallback)
            type = fallback;
    }
    setBlockTypeAtLocation(x, y, type);
    return type;
}

void BlockGameData::clearBlockAtLocation(int x, int y)
{
    setBlockTypeAtLocation(x, y, mEmptyType);
    // The status is reset along with the type because checkIfGridIsSettled accepts only Movable or
    // Disabled; a leftover popping status would keep the board unsettled.
    setBlockStatusAtLocationToMovable(x, y);
}

// Hands over the whole block and its type, not just the status. (x1, y1) is the source and (x2,
// y2) the target.
void BlockGameData::copyBlockStatus(int x1, int y1, int x2, int y2)
{
    BlockGridCell const& from = getCellAtLocation(x1, y1);
    BlockInstance const copy = from.getCurrentBlock();
    getCellAtLocation(x2, y2).setCurrentBlock(copy, from.getBlockType());
}

void BlockGameData::swapBlocks(int x1, int y1, int x2, int y2)
{
    BlockGridCell::swapCellBlocks(getCellAtLocation(x1, y1), getCellAtLocation(x2, y2));
}

void BlockGameData::moveCellTransferableData(int x1, int y1, int x2, int y2)
{
    // The receiver is (x2, y2) and the giver (x1, y1), the reverse of how the call reads.
    getCellAtLocation(x2, y2).takeOwnershipOfTransferableData(getCellAtLocation(x1, y1));
}

void BlockGameData::setGridCellAtLocationToDisallowBlocks(int x, int y)
{
    getCellAtLocation(x, y).setCellStatus(BlockGridCell::ClosedToBlocks);
}

void BlockGameData::setColumnNeedsAttention(int x, bool immediate)
{
    for (int y = 0; y < mRows; ++y)
        getBlockAtLocation(x, y).needsAttention(true, immediate);
}

void BlockGameData::setColumnDoesNotNeedAttention(int x)
{
    for (int y = 0; y < mRows; ++y)
        getBlockAtLocation(x, y).needsAttention(false, false);
}

void BlockGameData::collectBlocksOfType(onPointer<BlockData const> type,
                                        std::vector<BlockInstanceDescriptor>& out) const
{
    for (int x = 0; x < mColumns; ++x) {
        for (int y = 0; y < mRows; ++y) {
            // Types are compared by address, so the caller must pass the shared type object
            // itself, not an equal copy. Blocks of that type which are not in play are left out.
            if (getBlockTypeAtLocation(x, y).get() == type.get() && getBlockAtLocation(x, y).isBlockInPlay())
                out.emplace_back(unsigned(x), unsigned(y), type, 1.0f, -1.0f);
        }
    }
}

// Pops the second row from the top left to right and the second row from the bottom right to left,
// as two waves that start together. With 10 rows these are rows 1 and 8.
void BlockGameData::destroyTwoRowsOfBlocks()
{
    auto popRow = [this](int row, int from, int to, int step) {
        // On a board of one row the two calls ask for rows 1 and -1, and both are turned away
        // here.
        if (row < 0 || row >= mRows)
            return;
        float t = 0.0f;
        for (int x = from; x != to; x += step) {
            if (isBlockEmpty(x, row))
                continue;
            getBlockAtLocation(x, row).startPopping(t, t, t, 0.01f);
            // Only a block that pops moves the delay on, so gaps leave no pause: the fourth block
            // in a row starts at 0.15 however many empty cells lie between.
            t += 0.05f;
        }
    };
    popRow(1, 0, mColumns, 1);
    popRow(mRows - 2, mColumns - 1, -1, -1);
}

// Locked counts as popping as well, so areAnyBlocksPopping stays true while any block is locked.
bool BlockGameData::isBlockPopping(int x, int y) const
{
    BlockInstance::Status const status = statusAt(x, y);
    return status == BlockInstance::Locked || status == BlockInstance::Popping ||
           status == BlockInstance::PoppingThisFrame;
}

bool BlockGameData::isBlockMovableByPlayer(int x, int y) const
{
    onPointer<BlockData const> type = getBlockTypeAtLocation(x, y);
    // Both the block's present state and its type must allow the move; a cell without a type is
    // refused.
    return isBlockMovable(x, y) && type && type->canBeMovedByPlayer();
}

bool BlockGameData::shouldBlockIncreaseChainLengthOnMatch(int x, int y) const
{
    if (!isBlockCoordinateInGrid(x, y) || isBlockEmpty(x, y))
        return false;
    return getBlockAtLocation(x, y).shouldIncreaseChainLengthOnMatch();
}

bool BlockGameData::isBlockFallingInDirection(onVector2 const& pos, onVector2 const& dir) const
{
    if (!isBlockCoordinateInGrid(pos))
        return false;
    onVector2 const& falling = getBlockAtLocation(int(pos.x), int(pos.y)).getDirectionBlockIsFalling();
    // An exact comparison, so dir must equal the stored direction component for component; a
    // nearly equal computed vector would fail.
    return falling.x == dir.x && falling.y == dir.y;
}

namespace {

// An offset to an adjacent cell, paired with the direction a block there must move to enter the
// middle cell. That direction is the offset negated: the cell above lies at (0, -1) and falls
// along (0, 1).
struct Neighbour
{
    int dx;
    int dy;
    onVector2 towards;
};

// Above falling down, below falling up, left falling right, right falling left.
constexpr Neighbour kNeighbours[] = {
    {0, -1, onVector2(0.0f, 1.0f)},
    {0, 1, onVector2(0.0f, -1.0f)},
    {-1, 0, onVector2(1.0f, 0.0f)},
    {1, 0, onVector2(-1.0f, 0.0f)},
};

} // namespace

// ignore is the position of a cell to skip, not a direction. A position that is not one of the
// four neighbours skips nothing.
bool BlockGameData::areBlocksFallingIntoLocation(int x, int y, onVector2 const& ignore) const
{
    for (Neighbour const& n : kNeighbours) {
        int const nx = x + n.dx;
        int const ny = y + n.dy;
        if (!isBlockCoordinateInGrid(nx, ny) || (nx == int(ignore.x) && ny == int(ignore.y)))
            continue;
        if (isBlockFallingInDirection(onVector2(float(nx), float(ny)), n.towards))
            return true;
    }
    return false;
}

// Asks where blocks want to fall, not where they are falling now. If several want the same cell,
// the order above, below, left, right decides. out gets only its column, row and type, and is left
// alone when the answer is false.
bool BlockGameData::getBlockThatWantsToFallIntoLocation(int x, int y, BlockInstanceDescriptor& out) const
{
    for (Neighbour const& n : kNeighbours) {
        int const nx = x + n.dx;
        int const ny = y + n.dy;
        if (!isBlockCoordinateInGrid(nx, ny))
            continue;
        onVector2 const& wants = getBlockAtLocation(nx, ny).getDirectionBlockWantsToFall();
        if (wants.x == n.towards.x && wants.y == n.towards.y) {
            out.mColumn = unsigned(nx);
            out.mRow = unsigned(ny);
            out.mBlockType = getBlockTypeAtLocation(nx, ny);
            return true;
        }
    }
    return false;
}

bool BlockGameData::isWildAt(onVector2 const& p) const
{
    onPointer<BlockData const> type = getBlockTypeAtLocation(p);
    return type && type->isBlockWild();
}

// Both cells lie on the same side: for (3, 5) and up they are (3, 4) and (3, 3). The grid tests
// stand first because isWildAt does no bounds check of its own.
bool BlockGameData::isBlockSurroundedByTwoWildBlocksInDirection(onVector2 const& pos, onVector2 const& dir) const
{
    onVector2 const a = pos + dir;
    onVector2 const b = pos + dir * 2.0f;
    return isBlockCoordinateInGrid(a) && isBlockCoordinateInGrid(b) && isWildAt(a) && isWildAt(b);
}

bool BlockGameData::areAnyBlocksPopping() const
{
    for (int x = 0; x < mColumns; ++x)
        for (int y = 0; y < mRows; ++y)
            if (isBlockPopping(x, y))
                return true;
    return false;
}

bool BlockGameData::doesAnyBlockNeedAttention() const
{
    for (int x = 0; x < mColumns; ++x)
        for (int y = 0; y < mRows; ++y)
            if (getBlockAtLocation(x, y).doesBlockNeedAttention())
                return true;
    return false;
}

bool BlockGameData::areAllBlocksInColumnMovable(int x) const
{
    // The top and bottom rows are left out: with 10 rows only rows 1 to 8 are tested. A board of
    // two rows or fewer tests nothing and answers true.
    for (int y = 1; y < mRows - 1; ++y)
        if (!isBlockMovable(x, y))
            return false;
    return true;
}

// Stricter than areAllBlocksInColumnMovable, which lets an empty cell through if it is movable;
// here a gap in the inner rows fails the column.
bool BlockGameData::isColumnFullAndMovable(int x) const
{
    for (int y = 1; y < mRows - 1; ++y)
        if (isBlockEmpty(x, y) || !isBlockMovable(x, y))
            return false;
    return true;
}

// Tells whether the block at (x, y) pairs with the type. Empty and null pair with nothing, a wild
// type pairs with any other, and the rest must be the same type object. Pairing does not carry
// over: red pairs with wild and wild with blue, yet red does not pair with blue, so a run needs
// all its pairs tested.
bool BlockGameData::isMatchable(bool onlyMovable, int x, int y, BlockData const* type) const
{
    if (!isBlockCoordinateInGrid(x, y))
        return false;
    if (onlyMovable && !isBlockMovable(x, y))
        return false;
    BlockData const* here = getCellAtLocation(x, y).getBlockTypePointer();
    BlockData const* empty = mEmptyType.get();
    if (!here || !type || here == empty || type == empty)
        return false;
    return here->isBlockWild() || type->isBlockWild() || here == type;
}

bool BlockGameData::isMatchableType(bool onlyMovable, onVector2 const& pos,
                                    onPointer<BlockData const> const& type) const
{
    return isMatchable(onlyMovable, int(pos.x), int(pos.y), type.get());
}

bool BlockGameData::isMatchableType(bool onlyMovable, onVector2 const& posA, onVector2 const& posB) const
{
    int const bx = int(posB.x);
    int const by = int(posB.y);
    if (!isBlockCoordinateInGrid(bx, by))
        return false;
    // isMatchable tests only the first position, so the bounds and movability of the second have
    // to be settled here before its type is read.
    if (onlyMovable && !isBlockMovable(bx, by))
        return false;
    return isMatchable(onlyMovable, int(posA.x), int(posA.y), getCellAtLocation(bx, by).getBlockTypePointer());
}

// Tells whether the type would complete a run of three at (x, y). The cell itself is never read,
// so a candidate can be tried before it is placed. outA and outB may be null; they receive the
// first pair found and stay untouched when there is none.
bool BlockGameData::causesAThreeSome(onPointer<BlockData const> const& type, int x, int y, bool onlyMovable,
                                     onVector2* outA, onVector2* outB) const
{
    struct Check
    {
        int ax, ay, bx, by;
    };
    // Each entry gives the offsets of the two other cells of a run: two above, one on either side
    // vertically, two below, then the same horizontally. For a candidate at (2, 4) between equal
    // blocks at (1, 4) and (3, 4), the fifth entry finds the run.
    static Check const sChecks[] = {
        {0, -2, 0, -1}, {0, -1, 0, 1}, {0, 1, 0, 2}, {-2, 0, -1, 0}, {-1, 0, 1, 0}, {1, 0, 2, 0},
    };
    BlockData const* t = type.get();
    if (!t || !t->canBeIncludedInMatches())
        return false;
    for (Check const& check : sChecks) {
        int const ax = x + check.ax;
        int const ay = y + check.ay;
        int const bx = x + check.bx;
        int const by = y + check.by;
        // A and B matchable with each other.
        if (!isBlockCoordinateInGrid(bx, by) || (onlyMovable && !isBlockMovable(bx, by)) ||
            !isMatchable(onlyMovable, ax, ay, getCellAtLocation(bx, by).getBlockTypePointer()))
            continue;
        // A wild candidate needs no further test, since A and B are already known to pair. Another
        // type must pair with both: between red and wild, blue fails on red.
        if (t->isBlockWild() || (isMatchable(onlyMovable, ax, ay, t) && isMatchable(onlyMovable, bx, by, t))) {
            if (outA)
                *outA = onVector2(float(ax), float(ay));
            if (outB)
                *outB = onVector2(float(bx), float(by));
            return true;
        }
    }
    return false;
}

// The chain counts from 0 while listeners hear the multiplier, one higher: a chain going from 2 to
// 3 is told as 3 to 4.
void BlockGameData::sendMultiplier(float oldChain, float newChain)
{
    notifyDataChanged("multiplier", oldChain + 1.0f, newChain + 1.0f);
}

void BlockGameData::adjustClearedChainLength(float delta)
{
    float const old = mChainLength;
    mChainLength += delta;
    // The chain stops at zero: with a chain of 1, a delta of -3 leaves 0, and listeners hear 2 to
    // 1.
    if (mChainLength < 0.0f)
        mChainLength = 0.0f;
    sendMultiplier(old, mChainLength);
}

onPointer<BlockData const> BlockGameData::getExpectedBlockTypeForChains() const
{
    BlockSetRepository* catalogue = BlockSetRepository::Instance();
    if (!catalogue || catalogue->getResourceBlocks().empty())
        return nullptr;
    std::vector<onPointer<BlockData const>> const& resources = catalogue->getResourceBlocks();
    // The modulo keeps the index inside the list even if the stored value was set against a longer
    // one.
    return resources[static_cast<std::size_t>(mExpectedChainResource) % resources.size()];
}

// Runs the buffs of each cleared block, decides which matches extend the chain, and stamps each
// match with the chain length. It has to run before the score reads the pop multipliers from the
// step's block list.
void BlockGameData::onBlocksCleared(MatchedBlocks& matched)
{
    unsigned int total = 0;
    BlockSetRepository* catalogue = BlockSetRepository::Instance();
    std::size_t const resources = catalogue ? catalogue->getResourceBlocks().size() : 0;
    // The number of matches is read afresh on each round, so a match that a buff appends gets its
    // own turn.
    for (unsigned int m = 0; m < matched.getNumMatches(); ++m) {
        // Buffs may add to the step while they react: work on a copy of the members and look
        // the match up again afterwards.
        std::vector<BlockInstanceDescriptor> const members = matched.getMatch(m).getMembers();
        unsigned int const n = static_cast<unsigned int>(members.size());
        total += n;
        bool increasing = matched.getMatch(m).isChainIncreasingMatch();
        for (BlockInstanceDescriptor const& member : members) {
            // Buffs work on this copy, so the untouched member can show afterwards whether the
            // multiplier was changed.
            BlockInstanceDescriptor d = member;
            BlockGridCell& cell = getCellAtLocation(int(d.mColumn), int(d.mRow));
            // The cell's buffs come before the block's and share the same descriptor, so the
            // block's buffs start from a multiplier the cell's may already have altered.
            cell.getBuffs().applyBuffsOnBlockPopped(this, d, matched, nullptr);
            BlockInstance& block = cell.getCurrentBlock();
            block.getBuffs().applyBuffsOnBlockPopped(this, d, matched, nullptr);
            // A buff may scale the pop's multiplier: the score reads it from the step's block list.
            if (d.mPopMultiplier != member.mPopMultiplier)
                for (unsigned int i = 0; i < matched.getNumBlocksInAllMatches(); ++i) {
                    // Entries are found by position and the search does not stop at the first, so
                    // a cell listed for two matches gets the new value in both.
                    BlockInstanceDescriptor& listed = matched.getBlockAcrossMatches(i);
                    if (listed.mColumn == d.mColumn && listed.mRow == d.mRow)
                        listed.mPopMultiplier = d.mPopMultiplier;
                }
            // One block that carries the chain flag and finished its fall in this tick is enough
            // to make the whole match extend the chain. A match already marked as chain increasing
            // stays so.
            if (block.shouldIncreaseChainLengthOnMatch() && block.didFinishFallingThisTick())
                increasing = true;
        }
        BlockInstanceMatch& match = matched.getMatch(m);
        match.setIsChainIncreasingMatch(increasing);
        if (increasing) {
            float const old = mChainLength;
            mChainLength += 1.0f;
            if (mChainLength < 0.0f)
                mChainLength = 0.0f;
            sendMultiplier(old, mChainLength);
            // With the chain going from 1 to 2, this and the multiplier message both carry 2 and
            // 3.
            notifyDataChanged("chain_match_made", mChainLength, mChainLength + 1.0f);
            ++mChainedMatches;
            mSetsMatchedSinceLastChain = 0;
            mBlocksClearedDuringChain += float(n);
            if (resources > 0)
                mExpectedChainResource =
                    static_cast<int>((static_cast<std::size_t>(mExpectedChainResource) + 1) % resources);
        } else {
            ++mSetsMatchedSinceLastChain;
        }
        // Ordinary matches are stamped too, so one that follows a chain match in the same step
        // carries the length that match has just raised.
        match.setChainLength(mChainLength);
    }
    // The combo is the sum over all matches of the step: a match of 3 and one of 4 make 7. A block
    // shared by two matches counts in both.
    if (total > mGameStats.mLargestCombo)
        mGameStats.mLargestCombo = total;
}

// Decides anew whether the board is at rest, and on the change from moving to settled records the
// best results and ends the chain.
void BlockGameData::checkIfGridIsSettled()
{
    bool const wasSettled = mGridSettled;
    mGridSettled = true;
    for (int x = 0; x < mColumns && mGridSettled; ++x) {
        for (int y = 0; y < mRows; ++y) {
            BlockGridCell const& cell = getCellAtLocation(x, y);
            BlockInstance::Status const status = cell.getCurrentBlock().getStatus();
            // A cell is at rest when its block is Movable or Disabled and the cell bars blocks
            // neither from leaving nor from entering.
            if ((status != BlockInstance::Movable && status != BlockInstance::Disabled) || !cell.canBlockFallOut() ||
                !cell.canBlockFallInto()) {
                mGridSettled = false;
                break;
            }
        }
    }
    // A board that was already settled stops here, so a chain is closed once and not on each later
    // call.
    if (!mGridSettled || wasSettled)
        return;
    // Taken before the chain is cleared, because the record and the messages below need the old
    // value: a chain of 3 gives 4, and listeners hear 4 to 1.
    float const multiplier = mChainLength + 1.0f;
    if (multiplier > float(mGameStats.mHighestMultiplier))
        mGameStats.mHighestMultiplier = onMath::SATURATED<unsigned int>(multiplier);
    if (mBlocksClearedDuringChain > float(mGameStats.mMostBlocksPoppedInChain))
        mGameStats.mMostBlocksPoppedInChain = onMath::SATURATED<unsigned int>(mBlocksClearedDuringChain);
    if (mChainLength != 0.0f) {
        // Cleared before the messages go out, so a listener that looks at the board finds the
        // chain already ended.
        mChainLength = 0.0f;
        notifyDataChanged("multiplier", multiplier, 1.0f);
        notifyDataChanged("multiplier_reset", multiplier, 1.0f);
    }
    mBlocksClearedDuringChain = 0.0f;
    mChainedMatches = 0;
}

void BlockGameData::tick(float dt)
{
    mTimePlayed += double(dt);
    mRefreshHoldTime -= dt;
    if (mRefreshHoldTime < 0.0f)
        mRefreshHoldTime = 0.0f;
    mPopDelayOverrideRemaining -= dt;
    // The extra delay ends with its time. The remaining time rests at zero, so the next positive
    // dt takes it below again; a delay set without a duration therefore lasts only until the next
    // tick.
    if (mPopDelayOverrideRemaining < 0.0f) {
        mPopDelayOverrideRemaining = 0.0f;
        mAdditionalPopDelay = 0.0f;
    }
    mSlowMotionRemaining -= dt;
    if (mSlowMotionRemaining < 0.0f) {
        mSlowMotionRemaining = 0.0f;
        mSlowMotionGameScale = 0.0f;
        mSlowMotionViewScale = 0.0f;
    }
    // Drops come before the extra data's tick, which therefore sees the blocks that entered the
    // board in this one.
    processQueuedDrops(dt);
    if (mExtraData)
        mExtraData->tick(dt);
}

void BlockGameData::processQueuedDrops(float dt)
{
    BlockSetRepository* catalogue = BlockSetRepository::Instance();
    for (auto entry = mQueuedDrops.begin(); entry != mQueuedDrops.end();) {
        // An entry that gave up its last id is removed on the following pass. erase returns the
        // next entry, so the loop must not step forward as well.
        if (entry->mBlockTypeIds.empty()) {
            entry = mQueuedDrops.erase(entry);
            continue;
        }
        entry->mDelay -= dt;
        // The delay is not set again after a drop, so a due entry places one block per tick until
        // it is used up. If the top row is full, the id stays for a later tick.
        if (entry->mDelay <= 0.0f) {
            for (int x = 0; x < mColumns; ++x) {
                if (!isBlockEmpty(x, 0))
                    continue;
                onPointer<BlockData const> type =
                    catalogue ? catalogue->getBlockWithID(static_cast<unsigned int>(entry->mBlockTypeIds.back()))
                              : nullptr;
                setBlockTypeAtLocation(x, 0, type ? type : mEmptyType);
                // Ids leave from the back, so the list is in reverse order: {7, 9} drops 9 and
                // then 7. An id without a type is used up too and leaves the cell empty.
                entry->mBlockTypeIds.pop_back();
                break;
            }
        }
        ++entry;
    }
}

void BlockGameData::startSlowMotion(float gameTimeScale, float viewTimeScale, float duration)
{
    mSlowMotionGameScale = gameTimeScale;
    mSlowMotionViewScale = viewTimeScale;
    // The new scales replace the old at once, but the longer time wins: with 2 left, a new
    // duration of 1 keeps the 2.
    if (duration > mSlowMotionRemaining)
        mSlowMotionRemaining = duration;
    mLastSlowMotionDuration = mSlowMotionRemaining;
}

void BlockGameData::onGameOver() { mStatistics.updateTotalTimePlayed(mTimePlayed); }

void BlockGameData::addListenerForData(char const* key, IBlockGameDataListener* listener)
{
    // The bare pointer is kept, so the listener must outlive the notifications. Registering it
    // twice under a key means it is told twice.
    mListeners[onSdbmHashedString(key)].push_back(listener);
}

void BlockGameData::notifyDataChanged(char const* key, float oldValue, float newValue)
{
    auto found = mListeners.find(onSdbmHashedString(key));
    if (found == mListeners.end())
        return;
    onSdbmHashedString const hash(key);
    // A copy: a listener may register another while being told.
    std::vector<IBlockGameDataListener*> const listeners = found->second;
    for (IBlockGameDataListener* listener : listeners)
        listener->onValueChanged(hash, oldValue, newValue);
}

void BlockGameData::serialize(ISerializer* s)
{
    s->io("clearedChainLength", mChainLength);
    // A chain in play grows by one a match: anything past kLongestChain is damage.
    mChainLength = onMath::PIN(mChainLength, 0.0f, kLongestChain);
    s->io("num_chained_fire_block_matches", mChainedMatches);
    // The old and new values are equal on purpose: nothing grew, but listeners must learn the
    // restored multiplier.
    notifyDataChanged("multiplier", mChainLength + 1.0f, mChainLength + 1.0f);
    s->io("numBlocksClearedDuringChain", mBlocksClearedDuringChain);
    mBlocksClearedDuringChain = onMath::PIN(mBlocksClearedDuringChain, 0.0f, kLongestChain * float(mRows * mColumns));
    s->io("longestChain_newChainStyle", mGameStats.mHighestMultiplier);
    s->io("largestCombo_newChainStyle", mGameStats.mLargestCombo);
    s->io("mostBlocksPopped_newChainStyle", mGameStats.mMostBlocksPoppedInChain);
    s->io("timeCantRefreshBlocks", mRefreshHoldTime);
    s->io("boardNeedsRefresh", mBoardNeedsRefresh);
    s->io("remainingSlowMotion", mSlowMotionRemaining);
    s->io("slowMotionGameTimeScale", mSlowMotionGameScale);
    s->io("slowMotionViewTimeScale", mSlowMotionViewScale);
    s->io("lastSlowMotionDuration", mLastSlowMotionDuration);
    s->io("additionalPopDelay", mAdditionalPopDelay);
    s->io("durationOfPopDelayOverride", mPopDelayOverrideRemaining);
    s->io("remainingTapToPopMiniGameTime", mTapToPopRemaining);
    s->io("totalTapToPopMiniGameTime", mTapToPopTotal);
    s->io("remainingDragToSwapMiniGameTime", mDragToSwapRemaining);
    s->io("totalDragToSwapMiniGameTime", mDragToSwapTotal);
    // Restoring the counter lets blocks created later carry on from it instead of repeating the
    // ids of the restored ones.
    s->io("current_block_instance_id", BlockInstance::smBlockInstanceIdCounter);
    if (mExtraData) {
        ISerializer::Scope extra(s, "extra_data");
        mExtraData->serialize(s);
    }
    if (s->supportsKeys()) {
        s->io("numSetsClearedSinceLastChain", mSetsMatchedSinceLastChain);
        s->io("resourceIndexOfTypeExpectedForChains", mExpectedChainResource);
        BlockSetRepository* catalogue = BlockSetRepository::Instance();
        int const resources = catalogue ? static_cast<int>(catalogue->getResourceBlocks().size()) : 0;
        // An index outside the catalogue restarts at 0. With no resources to compare against, only
        // a negative one is corrected.
        if (mExpectedChainResource < 0 || (resources > 0 && mExpectedChainResource >= resources))
            mExpectedChainResource = 0;
    }
    bool const reading = s->isReading();
    BlockSetRepository* catalogue = BlockSetRepository::Instance();
    char name[32];
    for (int x = 0; x < mColumns; ++x) {
        for (int y = 0; y < mRows; ++y) {
            // The scope is named column first: "3x7" is column 3, row 7.
            std::snprintf(name, sizeof name, "%dx%d", x, y);
            ISerializer::Scope cellScope(s, name);
            BlockGridCell& cell = getCellAtLocation(x, y);
            onPointer<BlockData const> current = cell.getBlockType();
            // Filled with the present type before the call, so a reader that finds no type_id
            // keeps the cell as it was.
            int typeId = current ? current->getUniqueBlockTypeIdentifier()
                                 : (mEmptyType ? mEmptyType->getUniqueBlockTypeIdentifier() : 5);
            s->io("type_id", typeId);
            onPointer<BlockData const> type = current;
            if (reading) {
                // A type outside the board's set (a layout placed through the whole catalogue, or
                // a damaged save) is taken from the catalogue; an id nobody knows reads as empty.
                type = mBlockSet.getBlockByTypeId(typeId);
                if (!type && catalogue && typeId >= 0)
                    type = catalogue->getBlockWithID(static_cast<unsigned int>(typeId));
                if (!type)
                    type = mEmptyType;
            }
            cell.serializeType(type, s);
            if (reading) {
                // The block may name another id than the cell; the cell's type rules.
                cell.getCurrentBlock().changeType(type);
                // A block saved as Locked is not resumed: its cell becomes empty and movable, so
                // the restored board can settle.
                if (cell.getCurrentBlock().getStatus() == BlockInstance::Locked) {
                    setBlockTypeAtLocation(x, y, mEmptyType);
                    setBlockStatusAtLocationToMovable(x, y);
                }
            }
        }
    }
}

// Goes by the cells rather than the board's set, so types a restored save took from the catalogue
// get their popping assets too.
void BlockGameData::loadSupportingAssetsForCurrentBlockTypes()
{
    for (int x = 0; x < mColumns; ++x)
        for (int y = 0; y < mRows; ++y)
            if (onPointer<BlockData const> type = getBlockTypeAtLocation(x, y))
                type->queueLoadPoppingAssets(false);
}
