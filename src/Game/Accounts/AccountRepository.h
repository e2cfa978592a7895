#pragma once
// STAND-IN: replaced by the accounts subsystem's account repository.
// Holder of the local account. Stand-in until the accounts subsystem is built: tests install the
// account directly.

#include "Game/Accounts/PlayerAccount.h"

#include <memory>

class AccountRepository
{
public:
    static void Initialize() { holder() = std::unique_ptr<AccountRepository>(new AccountRepository()); }
    static AccountRepository* Instance() { return holder().get(); }
    static void Shutdown() { holder().reset(); }

    // Null when there is no local account.
    PlayerAccount* getLocalAccount() { return mLocalAccount.get(); }
    void setLocalAccount(std::unique_ptr<PlayerAccount> account) { mLocalAccount = std::move(account); }

private:
    AccountRepository() = default;
    static std::unique_ptr<AccountRepository>& holder()
    {
        static std::unique_ptr<AccountRepository> s_UniqueInstance;
        return s_UniqueInstance;
    }

    std::unique_ptr<PlayerAccount> mLocalAccount;
};
