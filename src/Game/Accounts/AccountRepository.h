#pragma once
// STAND-IN: replaced by the accounts subsystem's AccountRepository.
// Holder of the local account; tests install the account directly.

#include "Game/Accounts/PlayerAccount.h"

#include <atomic>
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

    // The server copy needs the account again; nothing is saved or sent here.
    void setRemoteAccountNotUptodate() { mRemoteAccountUptodate = false; }
    bool isRemoteAccountUptodate() const { return mRemoteAccountUptodate; }
    void setRemoteAccountUptodate() { mRemoteAccountUptodate = true; }

private:
    AccountRepository() = default;
    static std::unique_ptr<AccountRepository>& holder()
    {
        static std::unique_ptr<AccountRepository> s_UniqueInstance;
        return s_UniqueInstance;
    }

    std::unique_ptr<PlayerAccount> mLocalAccount;
    std::atomic<bool> mRemoteAccountUptodate{true};
};
