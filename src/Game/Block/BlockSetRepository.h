#pragma once
// The catalogue of the puzzle's vocabulary, built in code at launch: the eighteen block types,
// the three game modes' block sets, the pop sound lists, the class types' popping packs, the
// asset fillers of the modes and the class-power wiring.
//
// No lock: it is built before the game thread starts and destroyed after it stops; in between
// only the class types' pop-behaviour lists change, inside the game-mode factories.

#include "Common/onPointer.h"
#include "Game/Block/BlockData.h"
#include "Game/Block/BlockSetWithFrequencies.h"

#include <map>
#include <string>
#include <vector>

class AssetPack;

class BlockSetRepository
{
public:
    // Builds a new catalogue, then destroys the installed one, then installs the new one.
    static void Initialize();
    static BlockSetRepository* Instance() { return s_UniqueInstance; }
    static void Shutdown();
    ~BlockSetRepository();
    BlockSetRepository(BlockSetRepository const&) = delete;
    BlockSetRepository& operator=(BlockSetRepository const&) = delete;

    // Empty for an id that no type has.
    onPointer<BlockData const> getBlockWithID(unsigned int typeId);
    // The empty type for a name that no type has (names compare byte for byte).
    onPointer<BlockData const> getBlockWithName(std::string const& uniqueName);
    unsigned int getNumBlockTypes() const { return static_cast<unsigned int>(mBlocksById.size()); }

    // Class types in the order dreameater, alchemist, timestopper, strategist, illusionist, sorcerer.
    std::vector<onPointer<BlockData const>> const& getWildBlocks() const { return mWildBlocks; }
    std::vector<onPointer<BlockData const>> const& getResourceBlocks() const { return mResourceBlocks; }
    std::vector<onPointer<BlockData const>> const& getElementalBlocks() const { return mElementalBlocks; }
    onPointer<BlockData const> getEmptyBlock() const { return mEmptyBlock; }
    onPointer<BlockData const> getIronBlock() const { return mIronBlock; }

    onPointer<BlockSetWithFrequencies> getMiningBlockSetWithFrequencies() const { return mMiningBlockSet; }
    onPointer<BlockSetWithFrequencies> getSmithingBlockSetWithFrequencies() const { return mSmithingBlockSet; }
    onPointer<BlockSetWithFrequencies> getAlchemyBlockSetWithFrequencies() const { return mAlchemyBlockSet; }

    std::vector<char const*> const& getResourceBlockPopSounds() const { return mResourceBlockPopSounds; }
    std::vector<char const*> const& getAlchemyBlockPopSounds() const { return mAlchemyBlockPopSounds; }

    // Adds each type's idle, icon and glow textures of the local character's level.
    void addBlocksToAssetPack(std::vector<onPointer<BlockData const>> const& blocks, AssetPack& pack);
    void addToolBlockAssets(AssetPack& pack);
    void addResourceBlockAssets(AssetPack& pack);
    void addElementalBlockAssets(AssetPack& pack);
    void addSupportingBlockAssets(AssetPack& pack);

    // Removes every type's pop behaviours.
    void clearAllBlockBehaviors();
    // Attaches the class powers; each class type's earlier powers are cleared first, so it
    // holds exactly one set however often this runs.
    void enableCraftingBehaviors();

private:
    BlockSetRepository();
    void buildBlockTypes();
    void buildBlockSets();

    onPointer<BlockSetWithFrequencies> mMiningBlockSet;
    onPointer<BlockSetWithFrequencies> mSmithingBlockSet;
    onPointer<BlockSetWithFrequencies> mAlchemyBlockSet;
    std::vector<onPointer<BlockData const>> mWildBlocks;
    std::vector<onPointer<BlockData const>> mResourceBlocks;
    std::vector<onPointer<BlockData const>> mElementalBlocks;
    onPointer<BlockData const> mEmptyBlock;
    onPointer<BlockData const> mIronBlock;
    std::map<unsigned int, onPointer<BlockData const>> mBlocksById;
    std::vector<char const*> mResourceBlockPopSounds;
    std::vector<char const*> mAlchemyBlockPopSounds;
    std::map<std::string, onPointer<BlockData const>> mBlocksByName;

    static BlockSetRepository* s_UniqueInstance;
};
