/*
 * Caches one secret and mirrors it to the keychain, or to a private file if the item allows that.
 * Construction loads the value and may already write, when a file left from an earlier run is
 * moved into the keychain. Later changes go through setData(), which updates the cache first and
 * then writes it out.
 */
#include "Game/Accounts/KeychainEntryWrapper.h"

#include "Host/Foundation/Log.h"
#include "Host/Foundation/Paths.h"
#include "Host/Security/Keychain.h"
#include "Host/Security/PrivateFile.h"

#include <atomic>

namespace {

// Shared by all items and not reset during a run.
std::atomic<bool> sKeychainUnavailable{false};

void noteUnavailable()
{
    // exchange() returns the previous value, so only the first caller logs, even with several
    // threads.
    if (!sKeychainUnavailable.exchange(true))
        ns::logInfo("No keyring (Secret Service) answers: this installation's device token is kept in a file only "
                    "you can read, and the password is asked for only to change the e-mail or the password");
}

} // namespace

KeychainEntryWrapper::KeychainEntryWrapper(char const* identifier, Fallback fallback)
    : mKeychainIdentifier(identifier), mFallback(fallback)
{
    _tryLoadKeychainValue();
}

std::string KeychainEntryWrapper::fallbackPathFor(char const* identifier)
{
    return ns::userStateDirectory() + "/" + identifier;
}

void KeychainEntryWrapper::setData(onRetainedPtr<NSString> value)
{
    // Nil is stored as an empty string, so after this call getData() returns a string object even
    // for a cleared item.
    mKeychainValue = value ? std::move(value) : onRetainedPtr<NSString>(std::string());
    _writeToKeychain();
}

bool KeychainEntryWrapper::isKeychainAvailable() { return !sKeychainUnavailable.load(); }

void KeychainEntryWrapper::_tryLoadKeychainValue()
{
    std::string value;
    sec::KeychainStatus const status = sec::Keychain::find(mKeychainIdentifier, ns::userStateDirectory(), value);
    if (status == sec::KeychainStatus::NotAvailable)
        noteUnavailable();
    if (status == sec::KeychainStatus::Success)
        mKeychainValue = onRetainedPtr<NSString>(std::move(value));
    if (mFallback != Fallback::PrivateFile)
        return;
    std::string const path = fallbackPathFor(mKeychainIdentifier);
    std::optional<std::string> kept = sec::PrivateFile::read(path);
    if (!kept)
        return;
    // Written while no keychain answered: newer than what a keychain holds.
    mKeychainValue = onRetainedPtr<NSString>(std::move(*kept));
    // Skipped when no keychain answered, as the value is already in the file. Otherwise the write
    // also removes the file if it succeeds.
    if (status != sec::KeychainStatus::NotAvailable)
        _writeToKeychain();
}

void KeychainEntryWrapper::_writeToKeychain()
{
    if (sec::Keychain::write(mKeychainIdentifier, ns::userStateDirectory(), mKeychainValue.str()) ==
        sec::KeychainStatus::Success) {
        // The file goes only after the keychain has accepted the value, so a failed write does not
        // lose it.
        if (mFallback == Fallback::PrivateFile)
            sec::PrivateFile::remove(fallbackPathFor(mKeychainIdentifier));
        return;
    }
    // Any status other than Success counts as unavailable here, while loading does so only for
    // NotAvailable.
    noteUnavailable();
    _writeFallback();
}

void KeychainEntryWrapper::_writeFallback()
{
    if (mFallback != Fallback::PrivateFile)
        return;
    std::string const path = fallbackPathFor(mKeychainIdentifier);
    // An empty value removes the file instead of leaving an empty one to be loaded at the next
    // start.
    bool const done = mKeychainValue.str().empty() ? sec::PrivateFile::remove(path)
                                                   : sec::PrivateFile::write(path, mKeychainValue.str());
    if (!done)
        ns::logWarning("The account's sign-in could not be kept in the per-user folder: it lasts for this run only");
}
