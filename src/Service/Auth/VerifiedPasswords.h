#pragma once
// A slow password hash on every request would cap the service at a few requests a second per
// core, so a successful check is remembered in memory: keyed by the account, the stored hash
// and a keyed digest of the password (the key is random per process, the password itself is
// never kept). The database stays the only authority: a changed password has a new stored hash,
// which no remembered entry matches, on every instance.
//
// Each entry is also found by the e-mail it was signed in with and the password, so that a
// request can name the account and its stored hash in the statement that needs the account; the
// statement itself then confirms the account still holds that hash (no lookup of its own first).

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace quelm::service {

struct RememberedAccount
{
    int64_t accountId = 0;
    std::string storedHash;
};

class VerifiedPasswords
{
public:
    VerifiedPasswords();
    // True when the stored hash was seen to accept the password.
    bool remembered(int64_t accountId, std::string const& storedHash, std::string_view password);
    // `emailKey`: the e-mail the check was made for, as the failure counters key it.
    void remember(int64_t accountId, std::string const& storedHash, std::string const& emailKey,
                  std::string_view password);
    // The account and stored hash last seen to accept the password for the e-mail; none when
    // none was. Only a hint: the account may have changed since.
    std::optional<RememberedAccount> rememberedFor(std::string const& emailKey, std::string_view password);
    // Drops the hint for the e-mail and password (the account no longer matches it).
    void forget(std::string const& emailKey, std::string_view password);

private:
    std::string entryFor(int64_t accountId, std::string const& storedHash, std::string_view password) const;
    std::string emailEntryFor(std::string const& emailKey, std::string_view password) const;

    static constexpr size_t kMaxEntries = 100000;
    unsigned char mKey[32];
    std::mutex mMutex;
    std::unordered_set<std::string> mEntries;
    std::unordered_map<std::string, RememberedAccount> mByEmail;
};

} // namespace quelm::service
