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
    PasswordHashLimits const limits = passwordHashLimits();
    return "$argon2id$v=19$m=" + std::to_string(limits.memoryBytes / 1024) + ",t=" + std::to_string(limits.passes) +
           ",p=1$" + base64(salt, sizeof salt) + "$" + base64(digest, sizeof digest);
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
      mPerClientAddress(kPerClientAddress), mPerEmail(kPerEmail), mPerOwnAccount(kPerOwnAccount),
      mCreationsPerAddress(kAccountCreationsPerAddress), mChangesPerAccount(kPasswordChangesPerAccount),
      mChangesPerAddress(kPasswordChangesPerAddress), mDecoyHash(decoyHash())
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
    keys.own = keys.trusted || client.holdsReplacedToken;
    keys.replacedToken = client.holdsReplacedToken;
    return keys;
}

double PasswordChecks::lockedFor(Keys const& keys, double now)
{
    double locked = std::max(mPerEmailAndAddress.lockedFor(keys.emailAndAddress, now),
                             mPerClientAddress.lockedFor(keys.address, now));
    if (!keys.trusted)
        locked = std::max(locked, mPerEmail.lockedFor(keys.email, now));
    if (keys.own)
        locked = std::max(locked, mPerOwnAccount.lockedFor(keys.email, now));
    return locked;
}

HashingSlots::Request PasswordChecks::slotRequest(Keys const& keys, unsigned int cost, bool suspect) const
{
    HashingSlots::Request request;
    request.lane = keys.trusted ? HashingSlots::Lane::Trusted : HashingSlots::Lane::Ordinary;
    request.payers.push_back("address\n" + keys.address);
    if (keys.own)
        request.payers.push_back("account\n" + keys.email);
    request.cost = cost;
    request.suspect = suspect;
    return request;
}

// A keyed digest, so the table of checks under way holds no password.
std::string PasswordChecks::flightKey(Keys const& keys, std::string_view password) const
{
    crypto_generichash_state state;
    crypto_generichash_init(&state, mFlightKey, sizeof mFlightKey, crypto_generichash_BYTES);
    // The verdict depends on the address's counts as well as on the e-mail's.
    std::string const who = keys.emailAndAddress + (keys.trusted ? "\nt" : "\n") + (keys.own ? "o" : "") +
                            (keys.replacedToken ? "r\n" : "\n");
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

bool PasswordChecks::wasReplaced(StoredPassword const& stored, std::string_view password) const
{
    // Every one is checked, and the current hash (already seen not to match) in place of those
    // the account lacks: the answer takes as long whichever matches, or none.
    bool replaced = false;
    for (size_t i = 0; i < kReplacedPasswordsChecked; ++i) {
        bool const real = i < stored.replacedHashes.size() && stored.replacedHashes[i] != stored.hash;
        bool const matches = verifyPassword(real ? stored.replacedHashes[i] : stored.hash, password);
        replaced = replaced || (real && matches);
    }
    return replaced;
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
        {keys.own ? &mPerOwnAccount : nullptr, &keys.email},
    };
    // Whoever has already used up the free failures of one of its keys goes behind the others.
    bool suspect = false;
    for (auto const& [counters, key] : everyCount) {
        if (!counters)
            continue;
        FailureCounters::Attempt const attempt = counters->countAttempt(*key, now);
        if (attempt.lockedFor > 0) {
            withdraw();
            return {Result::TooManyFailures, wholeSeconds(attempt.lockedFor)};
        }
        suspect = suspect || attempt.failuresBefore >= counters->policy().freeFailures;
        counted.push_back({counters, key, attempt});
    }
    // With a replaced token a wrong password is also checked against the replaced ones.
    bool const checkReplaced = keys.replacedToken && stored.has_value();
    unsigned int const cost = 1 + (checkReplaced ? static_cast<unsigned int>(kReplacedPasswordsChecked) : 0u);
    std::optional<HashingSlots::Slot> slot = mSlots.acquire(slotRequest(keys, cost, suspect));
    if (!slot) {
        // Only waiting its turn: the password was never looked at.
        withdraw();
        return {Result::Busy, 1};
    }
    bool const right = verifyPassword(stored ? stored->hash : mDecoyHash, password) && stored.has_value();
    bool const replaced = !right && checkReplaced && wasReplaced(*stored, password);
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

NewPasswordHash PasswordChecks::hashNew(std::string_view password, NewPasswordFor purpose,
                                       std::optional<std::string_view> forEmail, SignInClient const& client,
                                       double now)
{
    using Result = NewPasswordHash::Result;
    Keys keys = keysFor(forEmail.value_or(std::string_view()), client, now);
    if (!forEmail || purpose != NewPasswordFor::Change)
        keys.trusted = keys.own = keys.replacedToken = false;
    // Counted before the hash, so that many at once pass no more than one by one; taken back
    // when no slot came free.
    std::vector<std::pair<FailureCounters*, std::string const*>> limits;
    if (purpose == NewPasswordFor::NewAccount)
        limits.emplace_back(&mCreationsPerAddress, &keys.address);
    if (purpose == NewPasswordFor::Change) {
        limits.emplace_back(&mChangesPerAddress, &keys.address);
        if (forEmail)
            limits.emplace_back(&mChangesPerAccount, &keys.email);
    }
    std::vector<std::pair<std::pair<FailureCounters*, std::string const*>, FailureCounters::Attempt>> counted;
    auto withdraw = [&] {
        for (auto const& [limit, attempt] : counted)
            limit.first->withdrawAttempt(*limit.second, attempt);
    };
    for (auto const& limit : limits) {
        FailureCounters::Attempt const attempt = limit.first->countAttempt(*limit.second, now);
        if (attempt.lockedFor > 0) {
            withdraw();
            return {Result::TooMany, {}, wholeSeconds(attempt.lockedFor)};
        }
        counted.emplace_back(limit, attempt);
    }
    if (forEmail && purpose == NewPasswordFor::Change)
        keys.own = true; // charged to the account as well
    std::optional<HashingSlots::Slot> const slot = mSlots.acquire(slotRequest(keys, 1, false));
    if (!slot) {
        withdraw();
        return {Result::Busy, {}, 1};
    }
    return {Result::Made, hashPassword(password), 0};
}

} // namespace quelm::service
