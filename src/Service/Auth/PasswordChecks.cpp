#include "Service/Auth/PasswordChecks.h"

#include "Service/Auth/Secrets.h"

#include <arpa/inet.h>
#include <sodium.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quelm::service {

namespace {

std::string base64(unsigned char const* bytes, size_t size)
{
    std::string out(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL_NO_PADDING), '\0');
    sodium_bin2base64(out.data(), out.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
    out.resize(std::strlen(out.c_str()));
    return out;
}

// A hash in the stored form with the cost of a new password's hash, random salt and random
// digest: checking any password against it takes the full time and fails.
std::string decoyHash()
{
    unsigned char salt[crypto_pwhash_SALTBYTES];
    unsigned char digest[32];
    randombytes_buf(salt, sizeof salt);
    randombytes_buf(digest, sizeof digest);
    return "$argon2id$v=19$m=" + std::to_string(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024) +
           ",t=" + std::to_string(crypto_pwhash_OPSLIMIT_INTERACTIVE) + ",p=1$" + base64(salt, sizeof salt) + "$" +
           base64(digest, sizeof digest);
}

std::string lowerAscii(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

int wholeSeconds(double seconds) { return std::max(1, static_cast<int>(std::ceil(seconds))); }

} // namespace

std::string clientAddressKey(std::string_view address)
{
    std::string const text(address);
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) != 1 || IN6_IS_ADDR_V4MAPPED(&v6))
        return text;
    std::memset(v6.s6_addr + 8, 0, 8);
    char out[INET6_ADDRSTRLEN];
    inet_ntop(AF_INET6, &v6, out, sizeof out);
    return std::string(out) + "/64";
}

PasswordChecks::PasswordChecks()
    : mSlots(kHashingSlots, kMostWaiting, kLongestWait), mPerEmail(kPerEmail), mPerClientAddress(kPerClientAddress),
      mDecoyHash(decoyHash())
{
    randombytes_buf(mFlightKey, sizeof mFlightKey);
}

// A keyed digest, so the table of checks under way holds no password.
std::string PasswordChecks::flightKey(std::string const& emailKey, std::string_view password) const
{
    crypto_generichash_state state;
    crypto_generichash_init(&state, mFlightKey, sizeof mFlightKey, crypto_generichash_BYTES);
    std::string const email = emailKey + '\n';
    crypto_generichash_update(&state, reinterpret_cast<unsigned char const*>(email.data()), email.size());
    crypto_generichash_update(&state, reinterpret_cast<unsigned char const*>(password.data()), password.size());
    std::string digest(crypto_generichash_BYTES, '\0');
    crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(digest.data()), digest.size());
    return digest;
}

SignInVerdict PasswordChecks::check(std::string_view email, std::string_view password, std::string_view clientAddress,
                                    std::optional<StoredPassword> const& stored, double now)
{
    using Result = SignInVerdict::Result;
    std::string const emailKey = lowerAscii(email);
    std::string const addressKey = clientAddressKey(clientAddress);
    double const locked = std::max(mPerEmail.lockedFor(emailKey, now), mPerClientAddress.lockedFor(addressKey, now));
    if (locked > 0)
        return {Result::TooManyFailures, wholeSeconds(locked)};
    if (stored && mRemembered.remembered(stored->accountId, stored->hash, password)) {
        // Also under this spelling of the e-mail, for rememberedFor().
        mRemembered.remember(stored->accountId, stored->hash, emailKey, password);
        return {Result::Accepted};
    }

    std::string const key = flightKey(emailKey, password);
    std::shared_ptr<Flight> flight;
    {
        std::unique_lock lock(mFlightMutex);
        auto [entry, first] = mFlights.try_emplace(key);
        if (!first) {
            flight = entry->second;
            mFlightDone.wait(lock, [&flight] { return flight->done; });
            return flight->verdict;
        }
        entry->second = flight = std::make_shared<Flight>();
    }
    auto land = [&](SignInVerdict const& verdict) {
        {
            std::lock_guard lock(mFlightMutex);
            flight->verdict = verdict;
            flight->done = true;
            mFlights.erase(key);
        }
        mFlightDone.notify_all();
    };
    try {
        SignInVerdict const verdict = checkOnce(emailKey, addressKey, password, stored, now);
        land(verdict);
        return verdict;
    } catch (...) {
        land({Result::Busy, 1});
        throw;
    }
}

SignInVerdict PasswordChecks::checkOnce(std::string const& emailKey, std::string const& addressKey,
                                        std::string_view password, std::optional<StoredPassword> const& stored,
                                        double now)
{
    using Result = SignInVerdict::Result;

    // Counted as failed until the hash says otherwise, so that attempts made at once are limited
    // as if made one after another.
    FailureCounters::Attempt const byEmail = mPerEmail.countAttempt(emailKey, now);
    if (byEmail.lockedFor > 0)
        return {Result::TooManyFailures, wholeSeconds(byEmail.lockedFor)};
    FailureCounters::Attempt const byAddress = mPerClientAddress.countAttempt(addressKey, now);
    if (byAddress.lockedFor > 0) {
        mPerEmail.withdrawAttempt(emailKey, byEmail);
        return {Result::TooManyFailures, wholeSeconds(byAddress.lockedFor)};
    }
    auto withdraw = [&] {
        mPerEmail.withdrawAttempt(emailKey, byEmail);
        mPerClientAddress.withdrawAttempt(addressKey, byAddress);
    };
    std::optional<HashingSlots::Slot> slot = mSlots.acquire();
    if (!slot) {
        withdraw();
        return {Result::Busy, 1};
    }
    bool const accepted = verifyPassword(stored ? stored->hash : mDecoyHash, password) && stored.has_value();
    slot.reset();
    if (!accepted)
        return {Result::Refused};
    withdraw();
    mRemembered.remember(stored->accountId, stored->hash, emailKey, password);
    return {Result::Accepted};
}

std::optional<StoredPassword> PasswordChecks::rememberedFor(std::string_view email, std::string_view password,
                                                            std::string_view clientAddress, double now)
{
    std::string const emailKey = lowerAscii(email);
    // A locked key is answered 429 by check() whatever the password: no shortcut past it.
    if (mPerEmail.lockedFor(emailKey, now) > 0 || mPerClientAddress.lockedFor(clientAddressKey(clientAddress), now) > 0)
        return std::nullopt;
    auto remembered = mRemembered.rememberedFor(emailKey, password);
    if (!remembered)
        return std::nullopt;
    return StoredPassword{remembered->accountId, std::move(remembered->storedHash)};
}

void PasswordChecks::forgetRemembered(std::string_view email, std::string_view password)
{
    mRemembered.forget(lowerAscii(email), password);
}

std::optional<std::string> PasswordChecks::hashNew(std::string_view password)
{
    std::optional<HashingSlots::Slot> const slot = mSlots.acquire();
    if (!slot)
        return std::nullopt;
    return hashPassword(password);
}

} // namespace quelm::service
