#include "Kernel/Resource/ResourceCredentials.h"

#include <mutex>

namespace {

struct Credentials
{
    std::mutex lock;
    onRetainedPtr<NSString> email;
    onRetainedPtr<NSString> password;
    onRetainedPtr<NSString> deviceToken;
};

Credentials& credentials()
{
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
