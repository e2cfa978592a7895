/*
 * Manages the single instance through which the login pair is stored and sent to the service. The
 * pair itself sits in ResourceCredentials, and the getters read it from there, so the instance has
 * no copy of its own. Creating, replacing or destroying the instance clears the pair, which means
 * startAuthentication has to run after Initialize for credentials to be present.
 */
#include "Game/Accounts/AuthenticationRepository.h"

#include "Kernel/IO/HttpQueryStringWriter.h"
#include "Kernel/Resource/ResourceCredentials.h"

namespace {

AuthenticationRepository* s_authenticationInstance = nullptr;

} // namespace

AuthenticationRepository::AuthenticationRepository() : IResourceRepository({}, {}, "authenticate") {}

// The pair goes with the instance: later requests run without credentials.
AuthenticationRepository::~AuthenticationRepository() { ResourceCredentials::clear(); }

void AuthenticationRepository::Initialize()
{
    auto* fresh = new AuthenticationRepository();
    if (s_authenticationInstance && s_authenticationInstance != fresh)
        delete s_authenticationInstance;
    // A new instance starts with no stored pair.
    ResourceCredentials::clear();
    s_authenticationInstance = fresh;
}

AuthenticationRepository* AuthenticationRepository::Instance() { return s_authenticationInstance; }

void AuthenticationRepository::Shutdown()
{
    // The destructor clears the stored pair. Resetting the pointer afterwards makes Instance()
    // return null and a repeated Shutdown harmless, since deleting null does nothing.
    delete s_authenticationInstance;
    s_authenticationInstance = nullptr;
}

onRetainedPtr<NSString> AuthenticationRepository::getLocalEmail() const { return ResourceCredentials::getLocalEmail(); }

onRetainedPtr<NSString> AuthenticationRepository::getLocalPassword() const
{
    return ResourceCredentials::getLocalPassword();
}

void AuthenticationRepository::startAuthentication(onRetainedPtr<NSString> const& email,
                                                   onRetainedPtr<NSString> const& password, onOCDelegate const& success,
                                                   onOCDelegate const& failure)
{
    onPointer<HttpQueryStringWriter> writer(new HttpQueryStringWriter());
    // A null argument becomes an empty string for the form only, so both fields are written; the
    // store below still receives the arguments as passed.
    onRetainedPtr<NSString> user = email ? email : onRetainedPtr<NSString>(std::string());
    onRetainedPtr<NSString> secret = password ? password : onRetainedPtr<NSString>(std::string());
    writer->io("username", user);
    writer->io("password", secret);
    // Stored before the request starts, without waiting for the service's verdict; nothing in this
    // method takes the pair back on failure.
    ResourceCredentials::setLocalCredentials(email, password);
    std::unique_ptr<IResourceId> noId;
    getHttpService().startRequest(getResourcePath() + ".xml", "POST", writer->getQueryStringAsData(), success, failure,
                                  IndexResourceAction, {}, std::nullopt, nullptr, onPointer<IResource>(), noId);
}
