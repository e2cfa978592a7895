#pragma once
// Holds the e-mail and password with which every resource request answers the service's
// authentication challenge, and announces a new pair to the service (POST authenticate.xml,
// "username" and "password" in the form body: never in the address). The pair lives in memory
// only, behind a lock, and is read by whichever thread starts a resource request.

#include "Common/onOCDelegate.h"
#include "Common/onRetainedPtr.h"
#include "Kernel/Resource/IResourceRepository.h"

class AuthenticationRepository final : public IResourceRepository
{
public:
    static void Initialize();
    static AuthenticationRepository* Instance();
    static void Shutdown();
    ~AuthenticationRepository() override;

    onRetainedPtr<NSString> getLocalEmail() const;
    onRetainedPtr<NSString> getLocalPassword() const;
    // Stores the pair (for requests started from now on) and sends it to the service; the
    // reply is not read.
    void startAuthentication(onRetainedPtr<NSString> const& email, onRetainedPtr<NSString> const& password,
                             onOCDelegate const& success, onOCDelegate const& failure);

private:
    AuthenticationRepository();
};
