// Build-time check of the item definitions file: it parses, every group and level turns into
// items (nothing skipped), every award resolves, and every icon it names is in the bundle.
// Usage: quelm-inventory-check <inventory.xml> <Resources folder>

#include "Game/Block/BlockSetRepository.h"
#include "Game/IInventoryItem.h"
#include "Game/InventoryItemRepository.h"
#include "Game/InventorySerializer.h"
#include "Game/ItemCatalogues.h"
#include "Game/UnlockablesRepository.h"
#include "Kernel/Xml/XmlReader.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

int failures = 0;

void fail(std::string const& what)
{
    std::fprintf(stderr, "inventory check: %s\n", what.c_str());
    ++failures;
}

void expectIcon(fs::path const& resources, onRetainedPtr<NSString> const& icon, std::string const& owner)
{
    if (!icon || icon->empty()) {
        fail(owner + " names no icon");
        return;
    }
    if (!fs::exists(resources / *icon))
        fail(owner + ": icon \"" + *icon + "\" is not in the bundle");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <inventory.xml> <Resources folder>\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        fail(std::string("cannot read ") + argv[1]);
        return 1;
    }
    fs::path const resources(argv[2]);

    BlockSetRepository::Initialize();
    UnlockablesRepository::Initialize();
    InventoryItemRepository::Initialize();
    ScrollRepository::Initialize();

    onPointer<XmlReader> reader(new XmlReader(std::span<uint8_t const>(bytes), nullptr));
    InventorySerializer definitions(reader.get());
    UnlockablesRepository* groups = UnlockablesRepository::Instance();

    if (definitions.getGroups().empty())
        fail("no mastery was read (is the file well-formed?)");
    if (groups->getNumUnlockablesGroups() != definitions.getGroups().size())
        fail("a mastery was skipped");
    for (unsigned int g = 0; g < groups->getNumUnlockablesGroups(); ++g) {
        onPointer<UnlockablesGroup const> group = groups->getGroupWithId(g);
        std::string const name = group->getName().str();
        expectIcon(resources, group->getGroupIcon(), "mastery \"" + name + "\"");
        if (g < definitions.getGroups().size() &&
            group->getNumUnlockables() != definitions.getGroups()[g].mLevels.size())
            fail("a level of \"" + name + "\" was skipped");
        for (unsigned int level = 0; level < group->getNumUnlockables(); ++level) {
            onPointer<IInventoryItem const> item = group->getUnlockableItem(level)->getInventoryItem();
            std::string const owner = "\"" + name + "\" level " + std::to_string(level + 1);
            expectIcon(resources, item->getIconFilenameSmall(), owner + " unlockable");
            onPointer<IInventoryItem const> award = item->getReferencedItem();
            if (!award)
                fail(owner + ": its award does not resolve");
            else
                expectIcon(resources, award->getIconFilenameSmall(), owner + " award");
        }
    }
    if (failures == 0)
        std::printf("inventory check: %u masteries, every level, award and icon present\n",
                    groups->getNumUnlockablesGroups());
    InventoryItemRepository::Shutdown();
    UnlockablesRepository::Shutdown();
    ScrollRepository::Shutdown();
    BlockSetRepository::Shutdown();
    return failures == 0 ? 0 : 1;
}
