#pragma once
// One generic-password item of the keychain, with its value cached: read once when made,
// written through on every change. An unexpected keychain status never stops the program.
//
// Where the desktop has no keychain to answer, isKeychainAvailable() turns false (said once per
// run in the full log). An item made with a private-file fallback (the device token, the
// e-mail: never the password) is then kept in a file of the per-user state folder that only
// the user may read (sec::PrivateFile); any other item lasts for this run only. When a keychain
// answers again, a value found in that file is moved into it (the file is newer: it is only
// written while no keychain answers) and the file goes.

#include "Common/onRetainedPtr.h"

#include <string>

class KeychainEntryWrapper
{
public:
    enum class Fallback {
        None,        // without a keychain the value lasts for this run only
        PrivateFile, // without a keychain the value is kept in a private file
    };

    // The identifier must outlive the object (the callers pass constant strings).
    explicit KeychainEntryWrapper(char const* identifier, Fallback fallback = Fallback::None);

    // The cached value (nil when the item does not exist).
    onRetainedPtr<NSString> getData() const { return mKeychainValue; }
    // Replaces the cached value and writes it to the keychain (the empty string clears it).
    void setData(onRetainedPtr<NSString> value);

    // False once any keychain call of this run found no keychain to answer.
    static bool isKeychainAvailable();

    // The private file an item with the fallback is kept in.
    static std::string fallbackPathFor(char const* identifier);

private:
    void _tryLoadKeychainValue();
    void _writeToKeychain();
    void _writeFallback();

    char const* mKeychainIdentifier;
    Fallback mFallback;
    onRetainedPtr<NSString> mKeychainValue;
};
