#pragma once
// The e-mail and password with which every resource request answers the server's
// authentication challenge (never sent ahead of one), and this installation's device token,
// which every resource request carries (header kDeviceTokenHeader, only where secrets may go)
// and which the service takes as the account's credentials from this device. The accounts side
// sets them; nil until then. Safe from any thread.

#include "Common/onRetainedPtr.h"

class ResourceCredentials
{
public:
    static constexpr char const* kDeviceTokenHeader = "X-Quelm-Device-Token";

    static void setLocalCredentials(onRetainedPtr<NSString> email, onRetainedPtr<NSString> password);
    static void clear();
    static onRetainedPtr<NSString> getLocalEmail();
    static onRetainedPtr<NSString> getLocalPassword();
    // Clearing the e-mail and password leaves the token: it is the accounts side's to change.
    static void setDeviceToken(onRetainedPtr<NSString> token);
    static onRetainedPtr<NSString> getDeviceToken();
};
