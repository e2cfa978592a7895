#pragma once
// Where the first-launch flow goes from the service's answer about this device and the local
// account: the decision of the status check, apart from its screen.

class AccountRepository;

enum class AccountStatusRoute {
    LaunchGame,          // the local account is complete
    IdentifiedPrompt,    // the service knows a character of this device (status 1 or 2)
    CharacterSetup,      // credentials are stored, the character lacks a name or a class
    NeedsAuthentication, // the service holds a protected account this device has no credentials for,
                         // or whose token it no longer takes (status 5)
    CreateAccount,       // the service does not know the device (status 3 and any other value)
    OfflineWarning,      // no answer and no complete local account
};

struct AccountStatusFacts
{
    bool hasLocalAccount = false;
    // E-mail and password, or the device token.
    bool hasCredentials = false;
    bool isCharacterSetup = false;
};

class AccountStatusCheck
{
public:
    static AccountStatusFacts factsOf(AccountRepository const& accounts);
    // The route for a device status the service delivered.
    static AccountStatusRoute routeForStatus(int status, AccountStatusFacts const& facts);
    // The route when the service gave no usable answer.
    static AccountStatusRoute routeWithoutAnswer(AccountStatusFacts const& facts);
};
