/*
 * Takes a run past the first-launch screens when an environment variable names a character. `run`
 * sees to the local account and then launches the game. A finished character is left alone, an
 * unfinished one is completed in place, and a new account is adopted where there is none.
 */
#include "Game/StartupMenus/UnattendedFirstLaunch.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Character/CharacterClassification.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/StartupMenus/AccountScreenParts.h"

#include <cstdlib>

namespace UnattendedFirstLaunch {

bool isRequested()
{
    char const* name = std::getenv(kVariable);
    // A variable that is set but empty counts as not set.
    return name && *name;
}

bool makeLocalAccount(std::string const& characterName)
{
    AccountRepository* accounts = AccountRepository::Instance();
    if (!accounts)
        return false;
    CharacterClassificationRepository* classes = CharacterClassificationRepository::Instance();
    onPointer<CharacterClassification> male =
        classes ? classes->getCraftingMaleCharacterClassification() : onPointer<CharacterClassification>();
    // Without the class repository or its male class, the class id falls back to 0.
    int const classId = male ? male->getUniqueID() : 0;
    PlayerAccount* existing = accounts->getLocalAccount();
    if (existing && existing->isCharacterSetup())
        return true;
    if (existing) {
        // The given name fills only a missing or empty one; a name the character already has is
        // kept.
        onPointer<CharacterDescriptor> character = existing->getCharacter();
        if (character && (!character->getCharacterName() || character->getCharacterName().str().empty()))
            character->setCharacterName(onRetainedPtr<NSString>(characterName));
        // Asked again because the name set above may have completed the character; its class is
        // then left as it is.
        if (!existing->isCharacterSetup())
            existing->changeCharacterClassification(classId);
        return true;
    }
    accounts->adoptLocalAccount(
        onPointer<PlayerAccount>(new PlayerAccount(static_cast<unsigned int>(classId), characterName)));
    return true;
}

void run()
{
    char const* name = std::getenv(kVariable);
    makeLocalAccount(name ? name : "");
    AccountScreenParts::launchGame();
}

} // namespace UnattendedFirstLaunch
