#pragma once
// Opens an alchemy game on a preset board; winning it awards the skill it describes.

#include "Game/Character/ResourceInventory.h"
#include "Game/IInventoryItem.h"

#include <vector>

class Magicbook : public IInventoryItem
{
public:
    ON_DECLARE_RTTI

    // Block type ids by column x, then row y.
    using Grid = std::vector<std::vector<int>>;

    Magicbook(ResourceInventory const& resourceCost, unsigned int numTurns, Grid initialGrid, unsigned int crystalsCost,
              int describedSkillId, onRetainedPtr<NSString> iconSmall, onRetainedPtr<NSString> name,
              onRetainedPtr<NSString> description, int requiredOverallLevel);

    ResourceInventory const& getResourceCost() const { return mResourceCost; }
    unsigned int getNumTurns() const { return static_cast<unsigned int>(mNumTurns); }
    Grid const& getInitialGridSetup() const { return mInitialGrid; }
    unsigned int getCrystalsCost() const { return mCrystalsCost; }
    int getDescribedSkillID() const { return mDescribedSkillId; }

    // The Skill of the described id; empty when the registry has none.
    onPointer<IInventoryItem const> getReferencedItem() const override;

private:
    ResourceInventory mResourceCost;
    float mNumTurns;
    Grid mInitialGrid;
    unsigned int mCrystalsCost;
    int mDescribedSkillId;
};

// Columns and rows of a magicbook's board.
struct AlchemyGridDimensions
{
    float x;
    float y;
};
extern AlchemyGridDimensions const alchemyGridDimensions;
