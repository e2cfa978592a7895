#pragma once
// The e-mail and password with which every resource request answers the server's
// authentication challenge (never sent ahead of one), and this installation's device token,
// which every resource request carries (header kDeviceTokenHeader, only where secrets may go)
// and which the service takes as the account's credentials from this device. The accounts side
// sets them; nil until then. Safe from any thread.

#include "Common/onRetainedPtr.h"

#include <functional>

class ResourceCredentials
{
public:
    static constexpr char const* kDeviceTokenHeader = "X-Quelm-Device-Token";
    // This installation's identifier, carried with the device token: with it the service tells a
    // token of an installation its account has left from one a new password revoked.
    static constexpr char const* kDeviceIdentifierHeader = "X-Quelm-Device-Identifier";
    // On a refusal (401) of such a token: the account is now used on another installation.
    static constexpr char const* kAccountElsewhereHeader = "X-Quelm-Account-Elsewhere";

    static void setLocalCredentials(onRetainedPtr<NSString> email, onRetainedPtr<NSString> password);
    static void clear();
    static onRetainedPtr<NSString> getLocalEmail();
    static onRetainedPtr<NSString> getLocalPassword();
    // Clearing the e-mail and password leaves the token: it is the accounts side's to change.
    static void setDeviceToken(onRetainedPtr<NSString> token);
    static onRetainedPtr<NSString> getDeviceToken();
    static void setDeviceIdentifier(std::string identifier);
    static std::string getDeviceIdentifier();

    // The password and token a request went with.
    struct Sent
    {
        onRetainedPtr<NSString> password;
        onRetainedPtr<NSString> deviceToken;
    };
    static Sent sent();

    // Called when the service refused (401) the credentials held here: the accounts side stops
    // sending them and asks the player for the password, saying whether the account is now used
    // on another installation. A request refused tells what it went with; nothing happens when
    // that was neither a password nor a token, or when the credentials have changed since it was
    // sent (a password typed meanwhile is not the one refused).
    static void setRefusedHandler(std::function<void(bool usedElsewhere)> handler);
    static void refused(Sent const& refusedCredentials, bool usedElsewhere = false);
};
