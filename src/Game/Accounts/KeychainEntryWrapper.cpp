#include "Game/Accounts/KeychainEntryWrapper.h"

#include "Host/Foundation/Log.h"
#include "Host/Foundation/Paths.h"
#include "Host/Security/Keychain.h"

#include <atomic>

namespace {

std::atomic<bool> sKeychainUnavailable{false};

void noteUnavailable()
{
    if (!sKeychainUnavailable.exchange(true))
        ns::logInfo("No keyring (Secret Service) answers: the account's e-mail and password are kept for this run "
                    "only and will be asked for again at the next launch");
}

} // namespace

KeychainEntryWrapper::KeychainEntryWrapper(char const* identifier) : mKeychainIdentifier(identifier)
{
    _tryLoadKeychainValue();
}

void KeychainEntryWrapper::setData(onRetainedPtr<NSString> value)
{
    mKeychainValue = value ? std::move(value) : onRetainedPtr<NSString>(std::string());
    _writeToKeychain();
}

bool KeychainEntryWrapper::isKeychainAvailable() { return !sKeychainUnavailable.load(); }

void KeychainEntryWrapper::_tryLoadKeychainValue()
{
    std::string value;
    switch (sec::Keychain::find(mKeychainIdentifier, ns::userStateDirectory(), value)) {
    case sec::KeychainStatus::Success:
        mKeychainValue = onRetainedPtr<NSString>(std::move(value));
        break;
    case sec::KeychainStatus::ItemNotFound:
        break;
    case sec::KeychainStatus::NotAvailable:
        noteUnavailable();
        break;
    }
}

void KeychainEntryWrapper::_writeToKeychain()
{
    if (sec::Keychain::write(mKeychainIdentifier, ns::userStateDirectory(), mKeychainValue.str()) !=
        sec::KeychainStatus::Success)
        noteUnavailable();
}
