#include "Service/Auth/CreationLookups.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace quelm::service {

CreationLookups::CreationLookups()
{
    static_assert(sizeof mKey == crypto_shorthash_KEYBYTES);
    randombytes_buf(mKey, sizeof mKey);
}

void CreationLookups::Address::expire(double now)
{
    // Kept in the order they were made; a clock set back leaves a later one first, which goes
    // with the others once it is an hour old too.
    auto const end = std::remove_if(lookups.begin(), lookups.begin() + static_cast<std::ptrdiff_t>(count),
                                    [now](Lookup const& lookup) { return now - lookup.at >= kWindowSeconds; });
    count = static_cast<size_t>(end - lookups.begin());
}

uint64_t CreationLookups::digestOf(std::string const& emailKey) const
{
    unsigned char digest[crypto_shorthash_BYTES];
    crypto_shorthash(digest, reinterpret_cast<unsigned char const*>(emailKey.data()), emailKey.size(), mKey);
    uint64_t value = 0;
    std::memcpy(&value, digest, sizeof value);
    return value;
}

void CreationLookups::makeRoom(double now)
{
    for (auto& [key, address] : mAddresses)
        address.expire(now);
    std::erase_if(mAddresses, [](auto const& item) { return item.second.count == 0; });
    if (mAddresses.size() < kMostAddresses)
        return;
    // Still full: a flood of addresses. The half with the fewest lookups goes, so that it does not
    // erase the record of an address that has looked up its fill.
    std::vector<size_t> counts;
    counts.reserve(mAddresses.size());
    for (auto const& item : mAddresses)
        counts.push_back(item.second.count);
    auto const middle = counts.begin() + static_cast<std::ptrdiff_t>(counts.size() / 2);
    std::nth_element(counts.begin(), middle, counts.end());
    size_t const cut = *middle;
    std::erase_if(mAddresses, [cut](auto const& item) { return item.second.count <= cut; });
}

double CreationLookups::lookUp(std::string const& addressKey, std::optional<std::string> const& emailKey, double now)
{
    std::lock_guard lock(mMutex);
    auto found = mAddresses.find(addressKey);
    if (found != mAddresses.end()) {
        Address& address = found->second;
        address.expire(now);
        if (address.count >= kMostPerHour) {
            double oldest = address.lookups[0].at;
            for (size_t i = 1; i < address.count; ++i)
                oldest = std::min(oldest, address.lookups[i].at);
            return std::clamp(oldest + kWindowSeconds - now, 0.001, kWindowSeconds);
        }
    }
    if (!emailKey)
        return 0;
    uint64_t const digest = digestOf(*emailKey);
    if (found != mAddresses.end()) {
        Address const& address = found->second;
        auto const end = address.lookups.begin() + static_cast<std::ptrdiff_t>(address.count);
        if (std::any_of(address.lookups.begin(), end, [digest](Lookup const& l) { return l.digest == digest; }))
            return 0;
    } else {
        if (mAddresses.size() >= kMostAddresses)
            makeRoom(now);
        found = mAddresses.try_emplace(addressKey).first;
    }
    Address& address = found->second;
    address.lookups[address.count++] = {now, digest};
    return 0;
}

} // namespace quelm::service
