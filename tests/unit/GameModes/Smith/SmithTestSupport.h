/*
 * Gives the Smith tests their fixture and the means to save and load through memory. SmithTest
 * starts the repositories, fills them from the resources folder's inventory.xml before each test
 * and shuts them down afterwards, so tests share no catalogue state. keyedBytes and readKeyed run
 * a callback against a keyed-binary writer or reader, so one serialize method can be tested in
 * both directions. keyedIntValue builds by hand the bytes that an int should produce, so that the
 * format is checked against something other than the writer itself.
 */
#pragma once
// The catalogues the Smith reads, with the shipped item definitions, a local account, and the
// Smith's parameter pack written to and read from keyed XML.

#include "support/TempHome.h"

#include "Common/onSdbmHashedString.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/Smithing/SmithAccount.h"
#include "Game/Blueprint.h"
#include "Game/Character/CharacterClassification.h"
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
#include "support/FirstLaunch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>

namespace smithtest {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string and no error, which is why SetUp checks for that.
inline std::string readText(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The environment variable, when set, wins over the path fixed at build time, so the tests can run
// against a source tree that has been moved.
inline std::filesystem::path sourceDir()
{
    char const* source = std::getenv("QUELM_SOURCE_DIR");
    return std::filesystem::path(source ? source : QUELM_SOURCE_DIR);
}

// The span points into text without copying it, so the caller's string should outlive the reader.
inline onPointer<XmlReader> xmlReader(std::string const& text)
{
    return onPointer<XmlReader>(
        new XmlReader(std::span<uint8_t const>(reinterpret_cast<uint8_t const*>(text.data()), text.size()), nullptr));
}

// Bytes of a keyed-binary stream written by `write`, and a reader over such bytes.
template <typename F> std::string keyedBytes(F const& write)
{
    onPointer<BinaryMemorySink> sink(new BinaryMemorySink());
    {
        // The inner scope ends the writer before the sink's bytes are taken, so anything it writes
        // on the way out is included.
        onPointer<BinarySdbmKeyedWriter> writer(new BinarySdbmKeyedWriter(sink.get(), true));
        write(static_cast<ISerializer*>(writer.get()));
    }
    // The size is passed because the stream holds zero bytes, at which a plain C string would
    // stop.
    return std::string(sink->getDataBuffer(), sink->getDataSize());
}

template <typename F> void readKeyed(std::string const& bytes, F const& read)
{
    onPointer<BinarySdbmKeyedReader> reader(
        new BinarySdbmKeyedReader(new BinaryMemorySource(bytes.data(), unsigned(bytes.size())), true));
    read(static_cast<ISerializer*>(reader.get()));
}

// A keyed-binary int value record: '&', key hash, size 4, value.
inline std::string keyedIntValue(char const* name, int value)
{
    // Lays a number out low byte first, whatever the machine's own order: 300 becomes 2C 01 00 00
    // in hex.
    auto le = [](uint32_t v) {
        return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    };
    // The braces make a string of four characters, zeros included. The record is 1 + 4 + 4 + 4 =
    // 13 bytes long.
    return "&" + le(onSdbmHash(name)) + std::string{char(4), 0, 0, 0} + le(uint32_t(value));
}

class SmithTest : public quelm::test::TempHomeTest
{
protected:
    void SetUp() override
    {
        BlockSetRepository::Initialize();
        CharacterClassificationRepository::Initialize();
        UnlockablesRepository::Initialize();
        InventoryItemRepository::Initialize();
        ScrollRepository::Initialize();
        SkillRepository::Initialize();
        EquipmentRepository::Initialize();
        BlueprintRepository::Initialize();
        AccountRepository::Initialize();
        std::string const text = readText(sourceDir() / "resources" / "inventory.xml");
        // The repositories are already started at this point. Google Test skips the test body
        // after a fatal failure here but still calls TearDown, so each shutdown has its matching
        // start.
        ASSERT_FALSE(text.empty());
        onPointer<XmlReader> reader = xmlReader(text);
        // The constructor does the loading, and the object is not used afterwards. It must come
        // after the repositories are started, since the definitions go into them.
        InventorySerializer definitions(reader.get());
    }
    void TearDown() override
    {
        // The shutdowns run in exactly the reverse order of SetUp, so what was started later goes
        // before what it may rely on.
        AccountRepository::Shutdown();
        BlueprintRepository::Shutdown();
        EquipmentRepository::Shutdown();
        SkillRepository::Shutdown();
        ScrollRepository::Shutdown();
        InventoryItemRepository::Shutdown();
        UnlockablesRepository::Shutdown();
        CharacterClassificationRepository::Shutdown();
        BlockSetRepository::Shutdown();
    }

    // The shipped blueprint at a place of the registry's blueprints (0: the first).
    static onPointer<Blueprint const> blueprintAt(int place)
    {
        InventoryItemRepository* items = InventoryItemRepository::Instance();
        int seen = 0;
        // Item ids start at 1 and the last one is included. The counter moves on only for
        // blueprints, so other kinds of item in between do not shift the place. Asking for a place
        // past the last blueprint gives null.
        for (int id = 1; id <= items->getNumItems(); ++id)
            if (onPointer<Blueprint const> blueprint = items->findItem<Blueprint>(id))
                if (seen++ == place)
                    return blueprint;
        return nullptr;
    }
};

} // namespace smithtest
