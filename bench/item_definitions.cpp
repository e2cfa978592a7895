// Launch cost of the item definitions: reading the shipped file into fresh catalogues, and saving
// and restoring a character that owns a level of every mastery.
#include "Game/Block/BlockSetRepository.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/InventoryItemRepository.h"
#include "Game/InventorySerializer.h"
#include "Game/ItemCatalogues.h"
#include "Game/UnlockablesRepository.h"
#include "Kernel/IO/BinaryMemorySink.h"
#include "Kernel/IO/BinaryMemorySource.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"
#include "Kernel/IO/BinarySdbmKeyedWriter.h"
#include "Kernel/Xml/XmlReader.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The source tree's file: QUELM_SOURCE_DIR, else looked for from the working folder up.
std::string shippedDefinitions()
{
    // An unset variable becomes "." because a std::string must not be built from a null pointer.
    // The first root whose file opens wins, and if none does the result is an empty string.
    char const* source = std::getenv("QUELM_SOURCE_DIR");
    for (std::string const& root : {std::string(source ? source : "."), std::string(".."), std::string("../..")}) {
        std::ifstream in(root + "/resources/inventory.xml");
        if (!in)
            continue;
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    return {};
}

// Initializes the three repositories again on each call, then parses. The work happens in the
// serializer's constructor, so the object itself is not used afterwards. The reader is given a
// span over the text, not a string of its own, so the text must stay alive for the whole call.
void readInto(std::string const& text)
{
    UnlockablesRepository::Initialize();
    InventoryItemRepository::Initialize();
    ScrollRepository::Initialize();
    onPointer<XmlReader> reader(
        new XmlReader(std::span<uint8_t const>(reinterpret_cast<uint8_t const*>(text.data()), text.size()), nullptr));
    InventorySerializer definitions(reader.get());
}

void BM_ReadShippedDefinitions(benchmark::State& state)
{
    // Set up once, outside the timed loop, so its cost is not part of the reading time.
    BlockSetRepository::Initialize();
    std::string const text = shippedDefinitions();
    for (auto _ : state) {
        readInto(text);
        benchmark::DoNotOptimize(UnlockablesRepository::Instance()->getNumUnlockablesGroups());
    }
    // Lets the library report throughput, as passes times the length of the text.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReadShippedDefinitions)->Unit(benchmark::kMicrosecond);

// Each pass writes the hero to a new memory sink and reads that buffer back into a new character,
// so no state carries over from one pass to the next. Building the hero and reading the
// definitions stay outside the timing.
void BM_SaveAndRestoreCharacter(benchmark::State& state)
{
    BlockSetRepository::Initialize();
    readInto(shippedDefinitions());
    onPointer<CharacterDescriptor> hero(new CharacterDescriptor("Bench", nullptr));
    UnlockablesRepository* groups = UnlockablesRepository::Instance();
    for (unsigned int g = 0; g < groups->getNumUnlockablesGroups(); ++g) {
        // Takes the first unlockable of every group, and the item it refers to is added next to
        // it.
        onPointer<IInventoryItem const> item = groups->getGroupWithId(g)->getUnlockableItem(0)->getInventoryItem();
        hero->addItemToInventory(item);
        hero->addItemToInventory(item->getReferencedItem());
    }
    for (auto _ : state) {
        onPointer<BinaryMemorySink> sink(new BinaryMemorySink());
        {
            // The inner scope lets go of this writer before the sink's buffer and size are taken
            // below.
            onPointer<BinarySdbmKeyedWriter> writer(new BinarySdbmKeyedWriter(onPointer<BinarySink>(sink.get()), true));
            hero->serialize(writer.get());
        }
        onPointer<BinarySource> source(new BinaryMemorySource(sink->getDataBuffer(), sink->getDataSize()));
        onPointer<BinarySdbmKeyedReader> reader(new BinarySdbmKeyedReader(source, true));
        onPointer<CharacterDescriptor> back(new CharacterDescriptor("Default", nullptr));
        // The same serialize call saves or restores, depending on whether it is handed a writer or
        // a reader.
        back->serialize(reader.get());
        benchmark::DoNotOptimize(back->getNumCompletedChallenges());
    }
}
BENCHMARK(BM_SaveAndRestoreCharacter)->Unit(benchmark::kMicrosecond);

} // namespace
