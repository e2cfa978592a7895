/*
 * Turns a snapshot of the local account into the next destination of the first-launch flow.
 * factsOf takes the snapshot, then routeForStatus combines it with a delivered status, or
 * routeWithoutAnswer decides from the snapshot alone.
 */
#include "Game/Accounts/AccountStatusCheck.h"

#include "Game/Accounts/AccountRepository.h"

AccountStatusFacts AccountStatusCheck::factsOf(AccountRepository const& accounts)
{
    AccountStatusFacts facts;
    PlayerAccount* account = accounts.getLocalAccount();
    facts.hasLocalAccount = account != nullptr;
    facts.hasCredentials = accounts.hasLocalCredentials();
    // The null test comes first, so without an account this is false and getLocalAccount's result
    // is not dereferenced.
    facts.isCharacterSetup = account && account->isCharacterSetup();
    return facts;
}

AccountStatusRoute AccountStatusCheck::routeForStatus(int status, AccountStatusFacts const& facts)
{
    switch (status) {
    case 1:
    case 2:
        return AccountStatusRoute::IdentifiedPrompt;
    case 4:
        // Credentials outrank the character: an account with a finished character but no
        // credentials still goes to NeedsAuthentication, not LaunchGame.
        if (!facts.hasLocalAccount || !facts.hasCredentials)
            return AccountStatusRoute::NeedsAuthentication;
        return facts.isCharacterSetup ? AccountStatusRoute::LaunchGame : AccountStatusRoute::CharacterSetup;
    case AccountRepository::kDeviceTokenRevokedStatus:
        // The service holds the account but no longer takes this installation's token.
        return AccountStatusRoute::NeedsAuthentication;
    default:
        return AccountStatusRoute::CreateAccount;
    }
}

AccountStatusRoute AccountStatusCheck::routeWithoutAnswer(AccountStatusFacts const& facts)
{
    bool const complete = facts.hasLocalAccount && facts.hasCredentials && facts.isCharacterSetup;
    return complete ? AccountStatusRoute::LaunchGame : AccountStatusRoute::OfflineWarning;
}
