// STAND-IN: replaced by the store, where magicbooks are bought with crystals.
#include "Game/InGameMenu/Alchemy/TowerStarterMagicbooks.h"

#include "Game/Character/CharacterDescriptor.h"
#include "Game/Magicbook.h"
#include "Game/UnlockableInventoryItem.h"
#include "Game/UnlockablesGroup.h"
#include "Game/UnlockablesRepository.h"

namespace TowerStarterMagicbooks {

bool grantIfNone(CharacterDescriptor& character)
{
    UnlockablesRepository* groups = UnlockablesRepository::Instance();
    // Ownership is tested once, before the loop. The first gift therefore does not stop the later
    // groups from giving theirs, while a second call finds magicbooks and gives nothing.
    if (!groups || !character.getMagicbookInventory().getItems().empty())
        return false;
    bool gave = false;
    for (unsigned int g = 0; g < groups->getNumUnlockablesGroups(); ++g) {
        onPointer<UnlockablesGroup const> group = groups->getGroupWithId(g);
        if (!group || group->getNumUnlockables() == 0)
            continue;
        // Only item 0 of a group is tried. If it yields no magicbook, the group gives nothing and
        // the loop moves on.
        onPointer<UnlockableInventoryItem const> first = group->getUnlockableItem(0);
        if (onPointer<Magicbook const> book = first ? first->getInventoryItem() : nullptr) {
            character.addMagicbookToInventory(book);
            gave = true;
        }
    }
    return gave;
}

} // namespace TowerStarterMagicbooks
