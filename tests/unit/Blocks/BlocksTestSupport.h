#pragma once
// Shared set-up of the block catalogue tests: a temporary home, a fresh catalogue, and a look at
// what an asset pack registers when it is queued.

#include "Assets/AssetPack.h"
#include "Assets/AssetRepository.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/InventoryItemRepository.h"
#include "Game/UnlockablesRepository.h"
#include "Kernel/IO/BinaryMemorySink.h"
#include "Kernel/IO/BinaryMemorySource.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"
#include "Kernel/IO/BinarySdbmKeyedWriter.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

class CatalogueTest : public quelm::test::TempHomeTest
{
protected:
    void SetUp() override
    {
        BlockSetRepository::Initialize();
        catalogue = BlockSetRepository::Instance();
    }
    void TearDown() override
    {
        BlockSetRepository::Shutdown();
        AccountRepository::Shutdown();
        UnlockablesRepository::Shutdown();
        InventoryItemRepository::Shutdown();
        AssetRepository::Shutdown();
    }

    onPointer<BlockData const> type(unsigned int id) { return catalogue->getBlockWithID(id); }

    BlockSetRepository* catalogue = nullptr;
};

// A 6 x 9 board of the mining set (numbers its blocks from 0 again); needs the catalogue.
inline onPointer<BlockGameData> newMiningBoard()
{
    static Statistics::Game stats;
    return new BlockGameData(BlockSetRepository::Instance()->getMiningBlockSetWithFrequencies(), 6, 9, stats, nullptr);
}

struct ExpectedAsset
{
    std::string assetName;
    std::string fileName;
    std::type_index assetType;
};

// Queues the pack on a fresh repository (priority 0 only, or everything) and checks that exactly
// the expected slots were registered, each with its file and class.
inline void expectQueuedSlots(AssetPack& pack, bool priorityZeroOnly, std::vector<ExpectedAsset> const& expected)
{
    AssetRepository::Initialize();
    if (priorityZeroOnly)
        pack.queueLoadingForAllAssetsNotAlreadyLoaded(true);
    else
        pack.queueLoadingAll();
    AssetRepository* repository = AssetRepository::Instance();
    // The empty glow entries register a slot with an empty name or none, as the repository
    // decides; it is not counted either way.
    std::set<std::string> names;
    for (ExpectedAsset const& asset : expected) {
        if (asset.assetName.empty())
            continue;
        names.insert(asset.assetName);
        onPointer<IAssetContainer> container = repository->__do_not_use_getContainer(asset.assetName.c_str());
        ASSERT_TRUE(container) << "not registered: \"" << asset.assetName << "\"";
        EXPECT_EQ(container->getFileName(), asset.fileName) << asset.assetName;
        EXPECT_EQ(container->getAssetType(), asset.assetType) << asset.assetName;
    }
    size_t registered = repository->getNumRegisteredAssets();
    if (repository->__do_not_use_getContainer(""))
        --registered;
    EXPECT_EQ(registered, names.size());
    AssetRepository::Shutdown();
}

// Keyed-binary bytes built by hand, to pin the saved forms byte for byte.
namespace keyed {

// The bytes a keyed-binary writer produces for `write`, closing record included.
template <typename F> std::string bytesOf(F write)
{
    onPointer<BinaryMemorySink> sink(new BinaryMemorySink());
    {
        onPointer<BinarySdbmKeyedWriter> writer(new BinarySdbmKeyedWriter(sink.get(), true));
        write(writer.get());
    }
    return std::string(sink->getDataBuffer(), sink->getDataSize());
}

inline onPointer<BinarySdbmKeyedReader> readerOf(std::string const& bytes)
{
    return new BinarySdbmKeyedReader(new BinaryMemorySource(bytes.data(), unsigned(bytes.size())), true);
}

inline std::string le32(uint32_t v)
{
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}
inline std::string key(char const* name) { return le32(onSdbmHash(name)); }
inline std::string value4(char const* name, uint32_t bits) { return "&" + key(name) + le32(4) + le32(bits); }
inline std::string intValue(char const* name, int v) { return value4(name, uint32_t(v)); }
inline std::string uintValue(char const* name, unsigned int v) { return value4(name, v); }
inline std::string floatValue(char const* name, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return value4(name, bits);
}
inline std::string boolValue(char const* name, bool v)
{
    return "&" + key(name) + le32(1) + std::string(1, char(v ? 1 : 0));
}
inline std::string scope(char const* name, std::string const& body) { return "$" + key(name) + body + "*"; }
inline std::string vector2(char const* name, float x, float y)
{
    return scope(name, floatValue("x", x) + floatValue("y", y));
}
inline std::string rootScope(std::string const& body) { return scope("root", body); }

} // namespace keyed
