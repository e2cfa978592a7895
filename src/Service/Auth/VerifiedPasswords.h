#pragma once
// A slow password hash on every request would cap the service at a few requests a second per
// core, so a successful check is remembered in memory: keyed by the account, the stored hash
// and a keyed digest of the password (the key is random per process, the password itself is
// never kept). The database stays the only authority: a changed password has a new stored hash,
// which no remembered entry matches, on every instance.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>

namespace quelm::service {

class VerifiedPasswords
{
public:
    VerifiedPasswords();
    // True when the stored hash was seen to accept the password.
    bool remembered(int64_t accountId, std::string const& storedHash, std::string_view password);
    void remember(int64_t accountId, std::string const& storedHash, std::string_view password);

private:
    std::string entryFor(int64_t accountId, std::string const& storedHash, std::string_view password) const;

    static constexpr size_t kMaxEntries = 100000;
    unsigned char mKey[32];
    std::mutex mMutex;
    std::unordered_set<std::string> mEntries;
};

} // namespace quelm::service
