#pragma once
// One cell of the board: the block it holds and the cell's own properties, which stay with the
// cell when blocks move (fall flags, cell buffs, chain-causing references, whether it accepts
// blocks). A plain value held by the board, column by column.

#include "Common/onPointer.h"
#include "Game/Block/BlockBuffs/BuffContainer.h"
#include "Game/Block/BlockData.h"
#include "Game/Block/BlockInstance.h"

class BlockGameData;
class ISerializer;

class BlockGridCell
{
public:
    enum Status : int {
        AcceptsBlocks = 0,
        ClosedToBlocks = 1,
    };

    // Holds a block of the catalogue's empty type but reports no type until one is set.
    BlockGridCell();

    BlockInstance& getCurrentBlock() { return mCurrentBlock; }
    BlockInstance const& getCurrentBlock() const { return mCurrentBlock; }
    onPointer<BlockData const> getBlockType() const { return mBlockType; }
    // The type without a counted copy, for the hot matching loops.
    BlockData const* getBlockTypePointer() const { return mBlockType.get(); }

    // A brand-new block of the type (new instance id, Movable, nothing carried over).
    void setBlockType(onPointer<BlockData const> type);
    // The held block changes type in place and keeps its identity, status, timers and buffs.
    void changeBlockType(onPointer<BlockData const> type);
    void setCurrentBlock(BlockInstance const& block, onPointer<BlockData const> type);
    // Exchanges held blocks and types; everything that belongs to the cells stays.
    static void swapCellBlocks(BlockGridCell& a, BlockGridCell& b);
    // Takes the other cell's fall flags and (shared) buffs; the other's flags become true.
    void takeOwnershipOfTransferableData(BlockGridCell& other);

    Status getCellStatus() const { return mCellStatus; }
    void setCellStatus(Status status) { mCellStatus = status; }
    bool canBlockFallOut() const { return mCanBlockFallOut; }
    void setCanBlockFallOut(bool can) { mCanBlockFallOut = can; }
    bool canBlockFallInto() const { return mCanBlockFallInto; }
    void setCanBlockFallInto(bool can) { mCanBlockFallInto = can; }

    void addRefCellCausesChaining() { ++mChainingReferences; }
    void removeRefCellCausesChaining() { --mChainingReferences; }
    bool doesCellCauseChainingForBlocksAbove() const { return mChainingReferences != 0; }

    BuffContainer& getBuffs() { return mBuffs; }
    BuffContainer const& getBuffs() const { return mBuffs; }

    void tick(float dt, onPointer<BlockGameData> board, int x, int y);
    // The cell's saved form inside its scope; on reading, `type` becomes the cell's type first.
    void serializeType(onPointer<BlockData const> type, ISerializer* serializer);

private:
    bool mCanBlockFallOut = true;
    bool mCanBlockFallInto = true;
    BuffContainer mBuffs;
    int mChainingReferences = 0;
    Status mCellStatus = AcceptsBlocks;
    BlockInstance mCurrentBlock;
    onPointer<BlockData const> mBlockType;
};
