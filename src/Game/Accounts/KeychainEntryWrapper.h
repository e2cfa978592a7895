#pragma once
// One generic-password item of the keychain, with its value cached: read once when made,
// written through on every change. Where the desktop has no keychain to answer, the value is
// kept in memory for this run only (logged once per run, never written to a file) and
// isKeychainAvailable() turns false, so the screens can tell the player they will be asked
// again. An unexpected keychain status never stops the program.

#include "Common/onRetainedPtr.h"

class KeychainEntryWrapper
{
public:
    // The identifier must outlive the object (the callers pass constant strings).
    explicit KeychainEntryWrapper(char const* identifier);

    // The cached value (nil when the item does not exist).
    onRetainedPtr<NSString> getData() const { return mKeychainValue; }
    // Replaces the cached value and writes it to the keychain (the empty string clears it).
    void setData(onRetainedPtr<NSString> value);

    // False once any keychain call of this run found no keychain to answer.
    static bool isKeychainAvailable();

private:
    void _tryLoadKeychainValue();
    void _writeToKeychain();

    char const* mKeychainIdentifier;
    onRetainedPtr<NSString> mKeychainValue;
};
