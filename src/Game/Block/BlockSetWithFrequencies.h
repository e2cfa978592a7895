#pragma once
// The block types a game mode's board is made of, each with a spawn frequency, and the random
// draw of a new block's type. The last member is the set's empty type. A board holds its own copy
// and changes frequencies only there; copies share the block types.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Game/Block/BlockData.h"

#include <vector>

class BlockSetWithFrequencies : public onSmartObject
{
public:
    BlockSetWithFrequencies(std::vector<onPointer<BlockData const>> const& blockSet, std::vector<float> frequencies);
    BlockSetWithFrequencies(BlockSetWithFrequencies const& other);

    std::vector<onPointer<BlockData const>> const& getBlockSet() const { return mBlockSet; }
    std::vector<float> const& getFrequencies() const { return mFrequencies; }
    // The first member with the id, or null.
    onPointer<BlockData const> getBlockByTypeId(int typeId) const;
    // Draws with r = rand() % 100000.
    onPointer<BlockData const> getRandomBlockType() const;
    // The draw for a given r in [0, 99999]: the first member whose running sum reaches r, each
    // sum truncated to an int after a single-precision multiply and a separate add; member 0 when
    // none does (also for the top values that the truncation leaves uncovered).
    onPointer<BlockData const> getBlockTypeForRandomNumber(int r) const;
    // Scales the positive frequencies to sum to 1; zeros stay, and all-zero sets stay unchanged.
    void normalizeAllFrequencies();
    onPointer<BlockData const> getEmptyBlock() const;
    // Stores the frequency at every member with the id.
    void setFrequency(unsigned int typeId, float frequency);

private:
    std::vector<onPointer<BlockData const>> mBlockSet;
    std::vector<float> mFrequencies;
};
