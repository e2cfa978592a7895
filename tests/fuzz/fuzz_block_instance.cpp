// Restores a block instance from arbitrary keyed-binary bytes, as a saved board or a downloaded
// recording is read: whatever the bytes say, the block ends with a known type and a popping
// behaviour.
#include "Assets/AssetRepository.h"
#include "Game/Block/BlockInstance.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/Generic/IPoppingBehavior.h"
#include "Graphics/OpenGL/Texture2D.h"
#include "Kernel/IO/BinaryMemorySource.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool const ready = [] {
        BlockSetRepository::Initialize();
        AssetRepository::Initialize();
        AssetRepository::Instance()->createOrReplaceAsset<Texture2D>("tex_block_chain_charge_buildup",
                                                                     "block_chain_charge_buildup.png");
        AssetRepository::Instance()->createOrReplaceAsset<Texture2D>("tex_block_chain_charge_loop",
                                                                     "block_chain_charge_loop.png");
        return true;
    }();
    (void)ready;
    onPointer<BinarySource> source(new BinaryMemorySource(reinterpret_cast<char const*>(data), unsigned(size)));
    onPointer<BinarySdbmKeyedReader> reader(new BinarySdbmKeyedReader(source, true));
    BlockInstance block(BlockSetRepository::Instance()->getBlockWithID(0));
    block.serialize(reader.get());
    if (!BlockSetRepository::Instance()->getBlockWithID(static_cast<unsigned int>(block.getBlockTypeId())))
        __builtin_trap();
    if (!block.getPoppingBehavior() || !block.getPoppingBehavior()->IsA(&IPoppingBehavior::s_RTTI))
        __builtin_trap();
    // The restored block must tick and report without touching bad memory.
    block.getPopReadyingProgress();
    block.isFinishedFalling();
    block.getActiveChainChargeSprite();
    return 0;
}
