#include "Service/Auth/PasswordChecks.h"

#include "Service/Auth/Secrets.h"

#include <arpa/inet.h>
#include <sodium.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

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

PasswordChecks::PasswordChecks(unsigned int hashingSlots)
    : mSlots(hashingSlots, kMostWaiting, kLongestWait), mPerEmailAndAddress(kPerEmailAndAddress),
      mPerClientAddress(kPerClientAddress), mPerEmail(kPerEmail), mDecoyHash(decoyHash())
{
    randombytes_buf(mFlightKey, sizeof mFlightKey);
}

PasswordChecks::Keys PasswordChecks::keysFor(std::string_view email, SignInClient const& client, double now)
{
    Keys keys;
    keys.email = emailKey(email);
    keys.address = clientAddressKey(client.address);
    keys.emailAndAddress = keys.email + '\n' + keys.address;
    keys.trusted = client.holdsDeviceToken || mKnown.knownFor(keys.email, keys.address, now);
    keys.home = keys.trusted || client.holdsReplacedToken;
    return keys;
}

double PasswordChecks::lockedFor(Keys const& keys, double now)
{
    double locked = std::max(mPerEmailAndAddress.lockedFor(keys.emailAndAddress, now),
                             mPerClientAddress.lockedFor(keys.address, now));
    if (!keys.trusted)
        locked = std::max(locked, mPerEmail.lockedFor(keys.email, now));
    return locked;
}

// A keyed digest, so the table of checks under way holds no password.
std::string PasswordChecks::flightKey(Keys const& keys, std::string_view password) const
{
    crypto_generichash_state state;
    crypto_generichash_init(&state, mFlightKey, sizeof mFlightKey, crypto_generichash_BYTES);
    // The verdict depends on the address's counts as well as on the e-mail's.
    std::string const who = keys.emailAndAddress + (keys.trusted ? "\nt" : "\n") + (keys.home ? "h\n" : "\n");
    crypto_generichash_update(&state, reinterpret_cast<unsigned char const*>(who.data()), who.size());
    crypto_generichash_update(&state, reinterpret_cast<unsigned char const*>(password.data()), password.size());
    std::string digest(crypto_generichash_BYTES, '\0');
    crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(digest.data()), digest.size());
    return digest;
}

void PasswordChecks::accepted(Keys const& keys, StoredPassword const& stored, std::string_view password, double now)
{
    mRemembered.remember(stored.accountId, stored.hash, keys.email, password);
    mKnown.signedIn(keys.email, keys.address, now);
}

std::optional<SignInVerdict> PasswordChecks::quickVerdict(std::string_view email, std::string_view password,
                                                          SignInClient const& client,
                                                          std::optional<StoredPassword> const& stored, double now)
{
    using Result = SignInVerdict::Result;
    Keys const keys = keysFor(email, client, now);
    if (double const locked = lockedFor(keys, now); locked > 0)
        return SignInVerdict{Result::TooManyFailures, wholeSeconds(locked)};
    if (stored && mRemembered.remembered(stored->accountId, stored->hash, password)) {
        // Also under this spelling of the e-mail, for rememberedFor().
        accepted(keys, *stored, password, now);
        return SignInVerdict{Result::Accepted};
    }
    return std::nullopt;
}

SignInVerdict PasswordChecks::check(std::string_view email, std::string_view password, SignInClient const& client,
                                    std::optional<StoredPassword> const& stored, double now)
{
    using Result = SignInVerdict::Result;
    if (auto const quick = quickVerdict(email, password, client, stored, now))
        return *quick;
    Keys const keys = keysFor(email, client, now);
    // A password of before, already seen sent from the account's home: no hash, no count.
    if (keys.home && stored && mRemembered.replaced(stored->accountId, stored->hash, password))
        return {Result::Refused};

    std::string const key = flightKey(keys, password);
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
        SignInVerdict const verdict = checkOnce(keys, password, stored, now);
        land(verdict);
        return verdict;
    } catch (...) {
        land({Result::Busy, 1});
        throw;
    }
}

bool PasswordChecks::wasReplaced(StoredPassword const& stored, std::string_view password)
{
    for (std::string const& hash : stored.replacedHashes)
        if (hash != stored.hash && verifyPassword(hash, password)) {
            mRemembered.rememberReplaced(stored.accountId, stored.hash, password);
            return true;
        }
    return false;
}

SignInVerdict PasswordChecks::checkOnce(Keys const& keys, std::string_view password,
                                        std::optional<StoredPassword> const& stored, double now)
{
    using Result = SignInVerdict::Result;

    // Counted as failed until the hash says otherwise, so that attempts made at once are limited
    // as if made one after another. Each counter refuses while its key is locked; the attempts
    // counted before it are taken back then.
    struct Counted
    {
        FailureCounters* counters;
        std::string const* key;
        FailureCounters::Attempt attempt;
    };
    std::vector<Counted> counted;
    auto withdraw = [&] {
        for (Counted const& each : counted)
            each.counters->withdrawAttempt(*each.key, each.attempt);
    };
    std::pair<FailureCounters*, std::string const*> const everyCount[] = {
        {&mPerEmailAndAddress, &keys.emailAndAddress},
        {&mPerClientAddress, &keys.address},
        {keys.trusted ? nullptr : &mPerEmail, &keys.email},
    };
    for (auto const& [counters, key] : everyCount) {
        if (!counters)
            continue;
        FailureCounters::Attempt const attempt = counters->countAttempt(*key, now);
        if (attempt.lockedFor > 0) {
            withdraw();
            return {Result::TooManyFailures, wholeSeconds(attempt.lockedFor)};
        }
        counted.push_back({counters, key, attempt});
    }
    // An address with fewer failures goes first: a spray's requests make no new player wait.
    unsigned int addressFailures = 0;
    for (Counted const& each : counted)
        if (each.counters == &mPerClientAddress)
            addressFailures = each.attempt.failuresBefore;
    std::optional<HashingSlots::Slot> slot =
        mSlots.acquire(keys.trusted ? HashingSlots::Lane::Trusted : HashingSlots::Lane::Ordinary, addressFailures);
    if (!slot) {
        // Still counted for the client address: a refusal for want of a slot is what a spray
        // meets most, and withdrawn it would never lock the address that keeps the slots full.
        // The e-mail's counts are given back: the password was never looked at.
        for (Counted const& each : counted)
            if (each.counters != &mPerClientAddress)
                each.counters->withdrawAttempt(*each.key, each.attempt);
        return {Result::Busy, 1};
    }
    bool const right = verifyPassword(stored ? stored->hash : mDecoyHash, password) && stored.has_value();
    bool const replaced = !right && stored && keys.home && wasReplaced(*stored, password);
    slot.reset();
    if (replaced) {
        withdraw();
        return {Result::Refused};
    }
    if (!right)
        return {Result::Refused};
    withdraw();
    accepted(keys, *stored, password, now);
    return {Result::Accepted};
}

std::optional<StoredPassword> PasswordChecks::rememberedFor(std::string_view email, std::string_view password,
                                                            std::string_view clientAddress, double now)
{
    Keys const keys = keysFor(email, SignInClient{clientAddress}, now);
    // A locked key is answered 429 by check() whatever the password: no shortcut past it.
    if (lockedFor(keys, now) > 0)
        return std::nullopt;
    auto remembered = mRemembered.rememberedFor(keys.email, password);
    if (!remembered)
        return std::nullopt;
    return StoredPassword{remembered->accountId, std::move(remembered->storedHash)};
}

void PasswordChecks::forgetRemembered(std::string_view email, std::string_view password)
{
    mRemembered.forget(emailKey(email), password);
}

std::optional<std::string> PasswordChecks::hashNew(std::string_view password, std::optional<std::string_view> forEmail,
                                                   SignInClient const& client, double now)
{
    bool const trusted = forEmail && keysFor(*forEmail, client, now).trusted;
    HashingSlots::Lane const lane = trusted ? HashingSlots::Lane::Trusted : HashingSlots::Lane::Ordinary;
    std::optional<HashingSlots::Slot> const slot = mSlots.acquire(lane);
    if (!slot)
        return std::nullopt;
    return hashPassword(password);
}

} // namespace quelm::service
