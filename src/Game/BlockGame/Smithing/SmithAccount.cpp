#include "Game/BlockGame/Smithing/SmithAccount.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/LocalAccountStandIn.h"
#include "Game/Blueprint.h"
#include "Game/UnlockableInventoryItem.h"
#include "Game/UnlockablesGroup.h"
#include "Game/UnlockablesRepository.h"

namespace SmithAccount {

PlayerAccount* account()
{
    AccountRepository* accounts = AccountRepository::Instance();
    if (!accounts)
        return nullptr;
    if (!accounts->getLocalAccount())
        LocalAccountStandIn::ensureLocalAccount();
    return accounts->getLocalAccount();
}

onPointer<CharacterDescriptor> character()
{
    PlayerAccount* local = account();
    return local ? local->getCharacter() : onPointer<CharacterDescriptor>();
}

Statistics::Game& smithingStatistics()
{
    if (PlayerAccount* local = account())
        return local->stats().mSmithing;
    static Statistics::Game sNoAccount;
    return sNoAccount;
}

bool grantStarterBlueprintsIfNone(CharacterDescriptor& character)
{
    // STAND-IN: replaced by the store, where blueprints are bought.
    {
        auto hold = character.lockRecord();
        if (!character.getBlueprintInventory().empty())
            return false;
    }
    UnlockablesRepository* groups = UnlockablesRepository::Instance();
    if (!groups)
        return false;
    bool granted = false;
    for (onPointer<UnlockablesGroup const> const& group : groups->getUnlockableGroups()) {
        if (!group || group->getNumUnlockables() == 0)
            continue;
        onPointer<UnlockableInventoryItem const> first = group->getUnlockableItem(0);
        onPointer<Blueprint const> blueprint(first ? first->getInventoryItem() : nullptr);
        if (blueprint) {
            character.addBlueprintToInventory(blueprint);
            granted = true;
        }
    }
    return granted;
}

} // namespace SmithAccount
