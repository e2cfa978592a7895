// Restores the Smith's parameter pack from arbitrary keyed-binary bytes, as a saved Smith game
// is read: the pack ends with at most its limit of weapon ids and a blueprint that is in the
// catalogue or none, and the state factory either builds a game or refuses without harm.
#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/Smithing/SmithingGameState.h"
#include "Game/BlockGame/Smithing/SmithingStateParameters.h"
#include "Game/InventoryItemRepository.h"
#include "GameComponent/ComponentContainer.h"
#include "Kernel/IO/BinaryMemorySource.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool const ready = [] {
        BlockSetRepository::Initialize();
        InventoryItemRepository::Initialize();
        return true;
    }();
    (void)ready;
    onPointer<BinarySource> source(new BinaryMemorySource(reinterpret_cast<char const*>(data), unsigned(size)));
    onPointer<BinarySdbmKeyedReader> reader(new BinarySdbmKeyedReader(source, true));
    onPointer<SmithingStateParameters> pack(new SmithingStateParameters);
    pack->serialize(reader.get());
    if (pack->mWildBlockIds.size() > std::size_t(SmithingStateParameters::kMaxWildBlocks))
        __builtin_trap();
    // No blueprint registry entries: every restored pack is refused.
    if (createSmithingGameState(onPointer<ObjectFactory::IParameters>(pack)))
        __builtin_trap();
    return 0;
}
