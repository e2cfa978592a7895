#pragma once
// The e-mail and password with which every resource request answers the server's
// authentication challenge (never sent ahead of one). The accounts side sets them when it
// starts authenticating; nil until then. Safe from any thread.

#include "Common/onRetainedPtr.h"

class ResourceCredentials
{
public:
    static void setLocalCredentials(onRetainedPtr<NSString> email, onRetainedPtr<NSString> password);
    static void clear();
    static onRetainedPtr<NSString> getLocalEmail();
    static onRetainedPtr<NSString> getLocalPassword();
};
