/*
 * Builds definition texts from nested string helpers, loads them into the global catalogues and
 * passes character records through the serializers. Item texts go into levels, levels into groups
 * and groups into a document, which readDefinitions then feeds to the repositories. The fixture
 * starts those repositories for each test and shuts them down afterwards, so tests share no items
 * or masteries. Records should be created after the definitions they rely on, because they size
 * their mastery levels from the catalogue. Writing and reading a record must use the same root
 * name, "character".
 */
#pragma once
// Shared set-up of the character tests: the block catalogue, fresh item and mastery catalogues
// (filled from a definitions text when asked), a local account, and round trips of a record
// through the XML and keyed-binary forms.

#include "Game/Accounts/AccountRepository.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/Character/CharacterClassification.h"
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
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace chartest {

// The reader is given the bytes with their length and does not depend on a closing zero.
inline onPointer<XmlReader> xmlReader(std::string const& text)
{
    return onPointer<XmlReader>(
        new XmlReader(std::span<uint8_t const>(reinterpret_cast<uint8_t const*>(text.data()), text.size()), nullptr));
}

// Five resource amounts as the definitions write them.
inline std::string amounts(char const* scope, int a = 0, int b = 0, int c = 0, int d = 0, int e = 0)
{
    // Zeros are written as well, so amounts("resource_cost", 10) gives resource_0 as 10 and four
    // more elements holding 0.
    std::string s = std::string("<") + scope + ">";
    int const v[] = {a, b, c, d, e};
    for (int i = 0; i < 5; ++i)
        s += "<resource_" + std::to_string(i) + ">" + std::to_string(v[i]) + "</resource_" + std::to_string(i) + ">";
    return s + "</" + scope + ">";
}

// The extra text goes in as it stands after the type, so it must be complete elements. Names are
// not escaped here or in the helpers below and must not contain & or <.
inline std::string equipment(std::string const& name, int type = 0, std::string const& extra = "")
{
    return "<EquipmentDescriptor><icon_small>" + name + ".png</icon_small><name>" + name +
           "</name><description>d</description><multipliers><num_elements>0</num_elements></multipliers>"
           "<equipment_type>" +
           std::to_string(type) + "</equipment_type>" + extra + "</EquipmentDescriptor>";
}

// The price is text so that a test can also put in something other than a plain number. Cost and
// completion amounts run in opposite directions, 1 to 5 and 5 to 1, so swapping the two would
// show.
inline std::string blueprint(std::string const& name, std::string const& crystals = "100")
{
    return "<BlueprintDescriptor><icon_small>" + name + ".png</icon_small><name>" + name +
           "</name><description>d</description>" + amounts("resource_cost", 1, 2, 3, 4, 5) +
           amounts("resource_completion_criteria", 5, 4, 3, 2, 1) +
           "<time_to_complete>90.5</time_to_complete><crystals_to_purchase>" + crystals +
           "</crystals_to_purchase></BlueprintDescriptor>";
}

inline std::string skill(std::string const& name)
{
    return "<SkillDescriptor><name>" + name + "</name></SkillDescriptor>";
}

// The cells are ready-made elements placed after the price; left empty, the book has none.
inline std::string magicbook(std::string const& name, std::string const& cells = "", int turns = 12)
{
    return "<MagicbookDescriptor><icon_small>" + name + ".png</icon_small><name>" + name + "</name>" +
           amounts("resource_cost", 10) + "<num_turns>" + std::to_string(turns) +
           "</num_turns><crystals_to_purchase>50</crystals_to_purchase>" + cells + "</MagicbookDescriptor>";
}

// Unlockable and award are whole descriptor elements, such as blueprint() and equipment() return.
inline std::string level(int required, std::string const& unlockable, std::string const& award)
{
    return "<level><required_overall_level>" + std::to_string(required) + "</required_overall_level><unlockable>" +
           unlockable + "</unlockable><award>" + award + "</award></level>";
}

// The block type is given by name. The element count comes from the vector, so it agrees with the
// levels written after it.
inline std::string group(std::string const& name, std::string const& blockType, std::vector<std::string> const& levels)
{
    std::string s = "<class_type><name>" + name + "</name><icon>" + name + ".png</icon><block_type>" + blockType +
                    "</block_type><description>about " + name + "</description><levels><num_elements>" +
                    std::to_string(levels.size()) + "</num_elements>";
    for (auto const& l : levels)
        s += l;
    return s + "</levels></class_type>";
}

// The root name can be changed for a text whose outer element is not class_types.
inline std::string document(std::vector<std::string> const& groups, char const* root = "class_types")
{
    std::string s = std::string("<") + root + "><num_elements>" + std::to_string(groups.size()) + "</num_elements>";
    for (auto const& g : groups)
        s += g;
    return s + "</" + root + ">";
}

class CharacterTest : public quelm::test::TempHomeTest
{
protected:
    void SetUp() override
    {
        // Scrolls are set up after the item catalogue that holds them and before any definitions
        // are read. This fits the fixed ids in the tests: scrolls from 1, the first award at 4.
        BlockSetRepository::Initialize();
        CharacterClassificationRepository::Initialize();
        UnlockablesRepository::Initialize();
        InventoryItemRepository::Initialize();
        ScrollRepository::Initialize();
        AccountRepository::Initialize();
    }
    void TearDown() override
    {
        // Shutdown runs in exactly the reverse order of SetUp, so a repository goes before those
        // that were started ahead of it.
        AccountRepository::Shutdown();
        ScrollRepository::Shutdown();
        InventoryItemRepository::Shutdown();
        UnlockablesRepository::Shutdown();
        CharacterClassificationRepository::Shutdown();
        BlockSetRepository::Shutdown();
    }

    static void readDefinitions(std::string const& text)
    {
        onPointer<XmlReader> reader = xmlReader(text);
        // The constructor does the reading. The object can go at once because the results stay in
        // the repositories.
        InventorySerializer definitions(reader.get());
    }

    // A local account around the record, so rules that mark the account or count level-ups act.
    void enterLocalAccount(onPointer<CharacterDescriptor> const& character)
    {
        AccountRepository::Instance()->adoptLocalAccount(onPointer<PlayerAccount>(new PlayerAccount(character)));
        // The account is reported as uploaded straight after it is adopted, so accountMarked()
        // starts out false and a later true comes from the rule under test.
        AccountRepository::Instance()->onRemoteAccountUploaded();
    }
    static bool accountMarked() { return !AccountRepository::Instance()->isRemoteAccountUptodateNow(); }
    static void clearMark() { AccountRepository::Instance()->onRemoteAccountUploaded(); }

    static onPointer<CharacterDescriptor> newCharacter(char const* name = "Hero")
    {
        return onPointer<CharacterDescriptor>(new CharacterDescriptor(
            name, CharacterClassificationRepository::Instance()->getCraftingMaleCharacterClassification()));
    }

    static std::string xmlOf(CharacterDescriptor& character)
    {
        // The writer opens the root element itself, so no Scope is needed here, unlike on the
        // reading side. Writing also empties the record's change logs.
        onPointer<XmlWriter> writer(new XmlWriter("character"));
        character.serialize(writer.get());
        return writer->buildAndGetDocument();
    }

    static void readXml(CharacterDescriptor& character, std::string const& xml)
    {
        onPointer<XmlReader> reader = xmlReader(xml);
        ISerializer::Scope root(reader.get(), "character");
        character.serialize(reader.get());
    }

    // Writes the record in the keyed-binary form of the account save file and reads it back.
    static void keyedRoundTrip(CharacterDescriptor& from, CharacterDescriptor& into)
    {
        // The sink is declared outside the block because its buffer is read after the writer has
        // gone; it must also outlive the source below.
        onPointer<BinaryMemorySink> sink(new BinaryMemorySink());
        {
            onPointer<BinarySdbmKeyedWriter> writer(new BinarySdbmKeyedWriter(onPointer<BinarySink>(sink.get()), true));
            // Declared after the writer, the scope closes first, and both are finished before the
            // sink's data is used.
            ISerializer::Scope scope(writer.get(), "character");
            from.serialize(writer.get());
        }
        onPointer<BinarySource> source(new BinaryMemorySource(sink->getDataBuffer(), sink->getDataSize()));
        onPointer<BinarySdbmKeyedReader> reader(new BinarySdbmKeyedReader(source, true));
        // The scope name has to match the one used for writing, or the record's keys are looked up
        // in the wrong place.
        ISerializer::Scope scope(reader.get(), "character");
        into.serialize(reader.get());
    }
};

} // namespace chartest
