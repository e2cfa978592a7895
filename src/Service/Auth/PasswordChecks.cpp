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

PasswordHashing PasswordHashing::real() { return {verifyPassword, hashPassword}; }

PasswordChecks::PasswordChecks(unsigned int hashingSlots, WaitClock& clock, PasswordHashing hashing)
    : mClock(clock), mHashing(std::move(hashing)), mSlots(hashingSlots, kMostWaiting, kLongestWait, clock),
      mPerEmailAndAddress(kPerEmailAndAddress),
      mPerClientAddress(kPerClientAddress), mPerEmail(kPerEmail), mPerOwnAccount(kPerOwnAccount),
      mCreationsPerAddress(kAccountCreationsPerAddress), mChangesPerAccount(kPasswordChangesPerAccount),
      mChangesPerAddress(kPasswordChangesPerAddress), mDecoyHash(decoyHash()), mFlightDone(clock.makeCondition())
{
    randombytes_buf(mFlightKey, sizeof mFlightKey);
}

PasswordChecks::Keys PasswordChecks::keysFor(std::string_view email, SignInClient const& client)
{
    Keys keys;
    keys.email = emailKey(email);
    keys.address = clientAddressKey(client.address);
    keys.emailAndAddress = keys.email + '\n' + keys.address;
    bool const known = !client.holdsDeviceToken && client.fromKnownAddress;
    keys.credential = credentialOf(client.holdsDeviceToken, client.holdsReplacedToken, known);
    return keys;
}

std::vector<PasswordChecks::Count> PasswordChecks::countsFor(Keys const& keys)
{
    Count const every[] = {
        {failure_count::EmailAndAddress, &mPerEmailAndAddress, &keys.emailAndAddress},
        {failure_count::Address, &mPerClientAddress, &keys.address},
        {failure_count::Email, &mPerEmail, &keys.email},
        {failure_count::Account, &mPerOwnAccount, &keys.email},
    };
    std::vector<Count> counts;
    for (Count const& count : every)
        if (keys.rule().counts & count.bit)
            counts.push_back(count);
    return counts;
}

double PasswordChecks::lockedFor(Keys const& keys, double now)
{
    double locked = 0;
    for (Count const& count : countsFor(keys))
        locked = std::max(locked, count.counters->lockedFor(*count.key, now));
    return locked;
}

HashingSlots::Request PasswordChecks::slotRequest(Keys const& keys, unsigned int cost, bool failedLately,
                                                  bool suspect) const
{
    HashingSlots::Request request;
    request.lane = keys.rule().lane;
    request.payers.push_back("address\n" + keys.address);
    if (keys.rule().payers & hash_payer::Account)
        request.payers.push_back("account\n" + keys.email);
    if (keys.rule().payers & hash_payer::KnownAddressesOfAccount)
        request.payers.push_back("known addresses\n" + keys.email);
    // A new account's or a reset's hash names no e-mail.
    if ((keys.rule().payers & hash_payer::Email) && !keys.email.empty())
        request.sharedPayers.push_back("e-mail\n" + keys.email);
    request.cost = cost;
    request.failedLately = failedLately;
    request.suspect = suspect;
    return request;
}

// A keyed digest, so the table of checks under way holds no password.
std::string PasswordChecks::flightKey(Keys const& keys, std::string_view password) const
{
    crypto_generichash_state state;
    crypto_generichash_init(&state, mFlightKey, sizeof mFlightKey, crypto_generichash_BYTES);
    // The verdict depends on the address's counts as well as on the e-mail's.
    std::string const who = keys.emailAndAddress + '\n' + std::to_string(static_cast<int>(keys.credential)) + '\n';
    crypto_generichash_update(&state, reinterpret_cast<unsigned char const*>(who.data()), who.size());
    crypto_generichash_update(&state, reinterpret_cast<unsigned char const*>(password.data()), password.size());
    std::string digest(crypto_generichash_BYTES, '\0');
    crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(digest.data()), digest.size());
    return digest;
}

void PasswordChecks::accepted(Keys const& keys, StoredPassword const& stored, std::string_view password)
{
    mRemembered.remember(stored.accountId, stored.hash, keys.email, password);
}

std::optional<SignInVerdict> PasswordChecks::quickVerdict(std::string_view email, std::string_view password,
                                                          SignInClient const& client,
                                                          std::optional<StoredPassword> const& stored, double now)
{
    using Result = SignInVerdict::Result;
    Keys const keys = keysFor(email, client);
    if (double const locked = lockedFor(keys, now); locked > 0)
        return SignInVerdict{Result::TooManyFailures, wholeSeconds(locked)};
    if (stored && mRemembered.remembered(stored->accountId, stored->hash, password)) {
        // Also under this spelling of the e-mail, for rememberedFor().
        accepted(keys, *stored, password);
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
    Keys const keys = keysFor(email, client);
    std::string const key = flightKey(keys, password);
    std::shared_ptr<Flight> flight;
    {
        std::unique_lock lock(mFlightMutex);
        auto [entry, first] = mFlights.try_emplace(key);
        if (!first) {
            flight = entry->second;
            mClock.waitUntil(*mFlightDone, lock, std::nullopt, [&flight] { return flight->done; });
            // The hash was the first attempt's: one hash earns one address.
            SignInVerdict verdict = flight->verdict;
            verdict.hashed = false;
            return verdict;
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
        mFlightDone->notifyAll();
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
        bool const matches = mHashing.verify(real ? stored.replacedHashes[i] : stored.hash, password);
        replaced = replaced || (real && matches);
    }
    return replaced;
}

SignInVerdict PasswordChecks::checkOnce(Keys const& keys, std::string_view password,
                                        std::optional<StoredPassword> const& stored, double now)
{
    using Result = SignInVerdict::Result;

    // Counted as failed until the hash says otherwise, so that attempts made at once are limited
    // as if made one after another. Each count refuses while its key is locked; the attempts
    // counted before it are taken back then. The counts are the row's, as in lockedFor().
    std::vector<std::pair<Count, FailureCounters::Attempt>> counted;
    auto withdraw = [&] {
        for (auto const& [count, attempt] : counted)
            count.counters->withdrawAttempt(*count.key, attempt);
    };
    // Whoever failed lately under one of its counts goes behind clean callers; whoever has
    // already used up the free failures of one, behind the others too.
    bool failedLately = false;
    bool suspect = false;
    double const recently = std::chrono::duration<double>(HashingSlots::kRecently).count();
    for (Count const& count : countsFor(keys)) {
        FailureCounters::Attempt const attempt = count.counters->countAttempt(*count.key, now);
        if (attempt.lockedFor > 0) {
            withdraw();
            return {Result::TooManyFailures, wholeSeconds(attempt.lockedFor)};
        }
        suspect = suspect || attempt.failuresBefore >= count.counters->policy().freeFailures;
        if (count.bit & failure_count::CallersOwn)
            failedLately = failedLately || (attempt.failuresBefore > 0 && now - attempt.lastBefore < recently);
        counted.emplace_back(count, attempt);
    }
    // With a replaced token a wrong password is also checked against the replaced ones.
    bool const checkReplaced = keys.rule().replacedPasswordIsNoGuess && stored.has_value();
    unsigned int const cost = 1 + (checkReplaced ? static_cast<unsigned int>(kReplacedPasswordsChecked) : 0u);
    std::optional<HashingSlots::Slot> slot = mSlots.acquire(slotRequest(keys, cost, failedLately, suspect));
    if (!slot) {
        // Only waiting its turn: the password was never looked at.
        withdraw();
        return {Result::Busy, 1};
    }
    bool const right = mHashing.verify(stored ? stored->hash : mDecoyHash, password) && stored.has_value();
    bool const replaced = !right && checkReplaced && wasReplaced(*stored, password);
    slot.reset();
    if (replaced) {
        withdraw();
        return {Result::Refused};
    }
    if (!right)
        return {Result::Refused};
    withdraw();
    accepted(keys, *stored, password);
    return {Result::Accepted, 0, true};
}

std::optional<StoredPassword> PasswordChecks::rememberedFor(std::string_view email, std::string_view password,
                                                            SignInClient const& client, double now)
{
    Keys const keys = keysFor(email, client);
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

int PasswordChecks::countCreation(std::string_view clientAddress, std::optional<std::string_view> email, double now)
{
    std::string const address = clientAddressKey(clientAddress);
    // Not taken back whatever the answer, a busy one included: each tells about its e-mail.
    FailureCounters::Attempt const attempt = mCreationsPerAddress.countAttempt(address, now);
    if (attempt.lockedFor > 0)
        return wholeSeconds(attempt.lockedFor);
    double const wait = mCreationLookups.lookUp(address, email ? std::optional(emailKey(*email)) : std::nullopt, now);
    return wait > 0 ? wholeSeconds(wait) : 0;
}

NewPasswordHash PasswordChecks::hashNew(std::string_view password, NewPasswordFor purpose,
                                       std::optional<std::string_view> forEmail, SignInClient const& client,
                                       double now)
{
    using Result = NewPasswordHash::Result;
    Keys keys = keysFor(forEmail.value_or(std::string_view()), client);
    // A new account or a reset is nobody's yet: the row of a request that holds nothing.
    if (!forEmail || purpose != NewPasswordFor::Change)
        keys.credential = Credential::Nothing;
    // Counted before the hash, so that many at once pass no more than one by one; taken back
    // when no slot came free.
    // (A new account's was counted by countCreation().)
    std::vector<std::pair<FailureCounters*, std::string const*>> limits;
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
    HashingSlots::Request request = slotRequest(keys, 1, false, false);
    // A new account's hash can shed its address and names an e-mail nobody has yet: all of them
    // share one payer besides, so that creations from many addresses take one payer's turns
    // beside the players signing in, not one turn an address.
    if (purpose == NewPasswordFor::NewAccount)
        request.sharedPayers.push_back("new accounts");
    // A change's new hash after the hash of its own sign-in is that request's second: it does not
    // wait behind the first as if another request had sent it.
    request.continuesTurn = purpose == NewPasswordFor::Change && client.passwordJustHashed;
    std::optional<HashingSlots::Slot> const slot = mSlots.acquire(request);
    if (!slot) {
        withdraw();
        return {Result::Busy, {}, 1};
    }
    return {Result::Made, mHashing.make(password), 0};
}

} // namespace quelm::service
