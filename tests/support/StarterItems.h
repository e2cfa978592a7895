#pragma once
// Gives a character the first item of every mastery of one kind (blueprints or magicbooks), as a
// player who bought them in the store owns them: the Smith's and the Tower's tests start there.

#include "Game/Blueprint.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/Magicbook.h"
#include "Game/UnlockableInventoryItem.h"
#include "Game/UnlockablesGroup.h"
#include "Game/UnlockablesRepository.h"

#include <type_traits>

namespace quelm::test {

// Only for a character that owns none of that kind; true when it gave any.
template <typename Item> bool giveFirstItemOfEveryMasteryIfNone(CharacterDescriptor& character)
{
    UnlockablesRepository* groups = UnlockablesRepository::Instance();
    if (!groups)
        return false;
    {
        auto hold = character.lockRecord();
        bool const ownsAny = std::is_same_v<Item, Blueprint> ? !character.getBlueprintInventory().empty()
                                                             : !character.getMagicbookInventory().empty();
        if (ownsAny)
            return false;
    }
    bool gave = false;
    for (unsigned int g = 0; g < groups->getNumUnlockablesGroups(); ++g) {
        onPointer<UnlockablesGroup const> group = groups->getGroupWithId(g);
        if (!group || group->getNumUnlockables() == 0)
            continue;
        onPointer<UnlockableInventoryItem const> first = group->getUnlockableItem(0);
        onPointer<Item const> item(first ? first->getInventoryItem() : nullptr);
        if (item) {
            character.addItemToInventory(item);
            gave = true;
        }
    }
    return gave;
}

} // namespace quelm::test
