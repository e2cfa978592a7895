/*
 * Keeps the current credentials in one process-wide record, with each read and write made under
 * that record's single mutex. A request takes its password and token through sent() and hands the
 * same pair back to refused() when the service turns it down. The pair is then compared with what
 * is held now, and the registered handler runs only on a match.
 */
#include "Kernel/Resource/ResourceCredentials.h"

#include <mutex>

namespace {

struct Credentials
{
    std::mutex lock;
    onRetainedPtr<NSString> email;
    onRetainedPtr<NSString> password;
    onRetainedPtr<NSString> deviceToken;
    std::string deviceIdentifier;
    std::function<void(bool)> refusedHandler;
};

Credentials& credentials()
{
    // Built on first use, which C++ makes thread-safe, so callers need no set-up step.
    static Credentials stored;
    return stored;
}

} // namespace

void ResourceCredentials::setLocalCredentials(onRetainedPtr<NSString> email, onRetainedPtr<NSString> password)
{
    std::lock_guard<std::mutex> guard(credentials().lock);
    credentials().email = std::move(email);
    credentials().password = std::move(password);
}

// Takes no lock itself: setLocalCredentials does, and std::mutex cannot be locked twice by one
// thread.
void ResourceCredentials::clear() { setLocalCredentials({}, {}); }

onRetainedPtr<NSString> ResourceCredentials::getLocalEmail()
{
    std::lock_guard<std::mutex> guard(credentials().lock);
    return credentials().email;
}

onRetainedPtr<NSString> ResourceCredentials::getLocalPassword()
{
    std::lock_guard<std::mutex> guard(credentials().lock);
    return credentials().password;
}

void ResourceCredentials::setDeviceToken(onRetainedPtr<NSString> token)
{
    std::lock_guard<std::mutex> guard(credentials().lock);
    credentials().deviceToken = std::move(token);
}

onRetainedPtr<NSString> ResourceCredentials::getDeviceToken()
{
    std::lock_guard<std::mutex> guard(credentials().lock);
    return credentials().deviceToken;
}

void ResourceCredentials::setDeviceIdentifier(std::string identifier)
{
    std::lock_guard<std::mutex> guard(credentials().lock);
    credentials().deviceIdentifier = std::move(identifier);
}

std::string ResourceCredentials::getDeviceIdentifier()
{
    std::lock_guard<std::mutex> guard(credentials().lock);
    return credentials().deviceIdentifier;
}

void ResourceCredentials::setRefusedHandler(std::function<void(bool usedElsewhere)> handler)
{
    std::lock_guard<std::mutex> guard(credentials().lock);
    credentials().refusedHandler = std::move(handler);
}

ResourceCredentials::Sent ResourceCredentials::sent()
{
    // Both values are copied under one lock, so the pair never mixes an old password with a new
    // token.
    std::lock_guard<std::mutex> guard(credentials().lock);
    return {credentials().password, credentials().deviceToken};
}

void ResourceCredentials::refused(Sent const& refusedCredentials, bool usedElsewhere)
{
    auto const text = [](onRetainedPtr<NSString> const& value) { return value.str(); };
    std::function<void(bool)> handler;
    {
        std::lock_guard<std::mutex> guard(credentials().lock);
        Credentials const& held = credentials();
        bool const carried = !text(refusedCredentials.password).empty() || !text(refusedCredentials.deviceToken).empty();
        // Compared by text, not by object. If a request went with password "a" and "b" has been
        // set since, the refusal is dropped.
        bool const stillHeld = text(refusedCredentials.password) == text(held.password) &&
                               text(refusedCredentials.deviceToken) == text(held.deviceToken);
        if (!carried || !stillHeld)
            return;
        handler = held.refusedHandler;
    }
    // Called after the lock is released, so the handler may itself call setters such as clear()
    // without deadlocking.
    if (handler)
        handler(usedElsewhere);
}
