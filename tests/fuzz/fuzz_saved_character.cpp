// Reads arbitrary bytes as a saved character (the first byte picks the keyed-binary form of the
// account save file or the XML form of the server's account) into a record, against the shipped
// masteries, then saves it again and uses the rules that index by stored values.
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
#include "Kernel/Xml/XmlWriter.h"

#include <cstddef>
#include <cstdint>
#include <map>

namespace {

// A small set of masteries (two groups) read once, as the game reads its definitions.
void setUpOnce()
{
    // The block set repository doubles as the once-flag: it is the first one created below, so
    // from the second input on this returns at once. The repositories and the definitions
    // therefore stay the same for the whole run.
    if (BlockSetRepository::Instance())
        return;
    BlockSetRepository::Initialize();
    UnlockablesRepository::Initialize();
    InventoryItemRepository::Initialize();
    ScrollRepository::Initialize();
    // Group A has two levels and group B none, so the rules also meet a group with nothing to
    // unlock.
    static char const kDefinitions[] =
        "<class_types><num_elements>2</num_elements>"
        "<class_type><name>A</name><icon>a.png</icon><block_type>sorcerer</block_type><levels>"
        "<num_elements>2</num_elements>"
        "<level><required_overall_level>1</required_overall_level>"
        "<award><EquipmentDescriptor><multipliers><num_elements>1</num_elements><block><type>sorcerer</type>"
        "<amount>0.5</amount></block></multipliers><equipment_type>0</equipment_type></EquipmentDescriptor></award>"
        "<unlockable><BlueprintDescriptor><resource_cost><resource_0>1</resource_0><resource_1>1</resource_1>"
        "<resource_2>1</resource_2><resource_3>1</resource_3><resource_4>1</resource_4></resource_cost>"
        "<resource_completion_criteria><resource_0>1</resource_0><resource_1>1</resource_1><resource_2>1</resource_2>"
        "<resource_3>1</resource_3><resource_4>1</resource_4></resource_completion_criteria>"
        "<time_to_complete>60</time_to_complete><crystals_to_purchase>10</crystals_to_purchase>"
        "</BlueprintDescriptor></unlockable></level>"
        "<level><required_overall_level>2</required_overall_level>"
        "<award><SkillDescriptor/></award>"
        "<unlockable><MagicbookDescriptor><resource_cost><resource_0>1</resource_0><resource_1>1</resource_1>"
        "<resource_2>1</resource_2><resource_3>1</resource_3><resource_4>1</resource_4></resource_cost>"
        "<num_turns>3</num_turns><crystals_to_purchase>5</crystals_to_purchase></MagicbookDescriptor></unlockable>"
        "</level></levels></class_type>"
        "<class_type><name>B</name><block_type>fire</block_type><levels><num_elements>0</num_elements></levels>"
        "</class_type></class_types>";
    // The size leaves out the literal's closing NUL, which is not part of the document.
    onPointer<XmlReader> reader(new XmlReader(
        std::span<uint8_t const>(reinterpret_cast<uint8_t const*>(kDefinitions), sizeof kDefinitions - 1), nullptr));
    // Constructing the serializer is the whole step; nothing is called on it afterwards.
    InventorySerializer definitions(reader.get());
}

} // namespace

// Each input gets a fresh character, while the repositories are shared between inputs. Nothing
// here checks a result, so an input fails only by a crash, a sanitizer report or the like.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUpOnce();
    // The form byte is read next, so there must be one. A single byte passes and gives the reader
    // an empty body.
    if (size == 0)
        return 0;
    onPointer<CharacterDescriptor> character(new CharacterDescriptor("Default", nullptr));
    // Only the lowest bit counts, and the byte is dropped in both forms: "0<character>" is read as
    // XML from the "<" on, since '0' is 0x30, and a leading '1' (0x31) picks keyed binary.
    if (data[0] & 1) {
        onPointer<BinarySource> source(
            new BinaryMemorySource(reinterpret_cast<char const*>(data + 1), unsigned(size - 1)));
        onPointer<BinarySdbmKeyedReader> reader(new BinarySdbmKeyedReader(source, true));
        character->serialize(reader.get());
    } else {
        onPointer<XmlReader> reader(new XmlReader(std::span<uint8_t const>(data + 1, size - 1), nullptr));
        // The scope lasts to the end of this branch, so the fields are read inside the root
        // element; the binary form has no such wrapper.
        ISerializer::Scope root(reader.get(), "character");
        character->serialize(reader.get());
    }
    std::map<int, float> multipliers;
    character->applyEquipment(multipliers);
    // The number of groups comes from the definitions, whereas the character's own levels come
    // from the input and need not match it.
    for (unsigned int g = 0; g < UnlockablesRepository::Instance()->getNumUnlockablesGroups(); ++g) {
        character->canUnlockNextLevel(g);
        // Runs whatever canUnlockNextLevel answered, so a refused step is tried too.
        character->increaseUnlockableLevel(g);
    }
    character->numericLevelBasedOnUnlockableGroupLevels();
    ResourceInventory cost;
    character->hasResources(cost);
    // The answer of hasResources is likewise ignored, so this runs whatever amounts were restored.
    character->updateInventory(cost, -1);
    // Both forms are written whichever was read, and after the changes above, so the saved state
    // includes them.
    onPointer<XmlWriter> writer(new XmlWriter("character"));
    character->serialize(writer.get());
    onPointer<BinaryMemorySink> sink(new BinaryMemorySink());
    onPointer<BinarySdbmKeyedWriter> keyed(new BinarySdbmKeyedWriter(onPointer<BinarySink>(sink.get()), true));
    character->serialize(keyed.get());
    return 0;
}
