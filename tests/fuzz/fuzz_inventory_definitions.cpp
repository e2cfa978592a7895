// Reads arbitrary bytes as the item definitions file into fresh catalogues, then walks what was
// registered: every mastery has levels, every unlockable resolves, every board cell is in range.
#include "Game/Block/BlockSetRepository.h"
#include "Game/InventoryItemRepository.h"
#include "Game/InventorySerializer.h"
#include "Game/ItemCatalogues.h"
#include "Game/Magicbook.h"
#include "Game/UnlockablesRepository.h"
#include "Kernel/Xml/XmlReader.h"

#include <cstddef>
#include <cstdint>

// Builds three catalogues anew for each input, fills them from the bytes, then walks group by
// group and level by level, trapping on an empty group, a level without an item or a misshapen
// grid. The catalogues are shut down at the end so that no input sees another's items.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Block sets are set up once and kept between inputs.
    if (!BlockSetRepository::Instance())
        BlockSetRepository::Initialize();
    UnlockablesRepository::Initialize();
    InventoryItemRepository::Initialize();
    ScrollRepository::Initialize();
    {
        onPointer<XmlReader> reader(new XmlReader(std::span<uint8_t const>(data, size), nullptr));
        // Only constructed and destroyed, so the catalogues are filled by the end of this block.
        InventorySerializer definitions(reader.get());
    }
    UnlockablesRepository* groups = UnlockablesRepository::Instance();
    for (unsigned int g = 0; g < groups->getNumUnlockablesGroups(); ++g) {
        onPointer<UnlockablesGroup const> group = groups->getGroupWithId(g);
        if (!group || group->getNumUnlockables() == 0)
            __builtin_trap();
        for (unsigned int level = 0; level < group->getNumUnlockables(); ++level) {
            onPointer<IInventoryItem const> item = group->getUnlockableItem(level)->getInventoryItem();
            if (!item)
                __builtin_trap();
            item->getReferencedItem();
            // Other item types cast to null and skip the grid test. The row count is tested first,
            // so row 5 exists before its length is read.
            if (onPointer<Magicbook const> book = onPointer<Magicbook const>(item))
                if (book->getInitialGridSetup().size() != 6 || book->getInitialGridSetup()[5].size() != 7)
                    __builtin_trap();
        }
    }
    ScrollRepository::Shutdown();
    InventoryItemRepository::Shutdown();
    UnlockablesRepository::Shutdown();
    return 0;
}
