/*
 * Remembers successful password checks in two in-memory tables under one mutex. One is a set of
 * digests that answers whether a stored hash accepted a password; the other maps an e-mail and
 * password to the account and hash last seen. remember fills both, while forget removes only from
 * the second. Digests are keyed with mKey, which is set once in the constructor and then only
 * read, so they are computed before the lock is taken.
 */
#include "Service/Auth/VerifiedPasswords.h"

#include <sodium.h>

namespace quelm::service {

VerifiedPasswords::VerifiedPasswords() { randombytes_buf(mKey, sizeof mKey); }

std::string VerifiedPasswords::entryFor(int64_t accountId, std::string const& storedHash,
                                        std::string_view password) const
{
    crypto_generichash_state state;
    crypto_generichash_init(&state, mKey, sizeof mKey, crypto_generichash_BYTES);
    // The newlines keep the parts apart: without them, account 1 with a hash starting "2" could
    // feed the same bytes as account 12. The password comes last and needs no end mark.
    std::string const id = std::to_string(accountId) + '\n' + storedHash + '\n';
    crypto_generichash_update(&state, reinterpret_cast<unsigned char const*>(id.data()), id.size());
    crypto_generichash_update(&state, reinterpret_cast<unsigned char const*>(password.data()), password.size());
    std::string digest(crypto_generichash_BYTES, '\0');
    crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(digest.data()), digest.size());
    return digest;
}

std::string VerifiedPasswords::emailEntryFor(std::string const& emailKey, std::string_view password) const
{
    crypto_generichash_state state;
    crypto_generichash_init(&state, mKey, sizeof mKey, crypto_generichash_BYTES);
    // Told apart from entryFor()'s texts by the leading "e" (an account id is all digits).
    std::string const id = "e" + emailKey + '\n';
    crypto_generichash_update(&state, reinterpret_cast<unsigned char const*>(id.data()), id.size());
    crypto_generichash_update(&state, reinterpret_cast<unsigned char const*>(password.data()), password.size());
    std::string digest(crypto_generichash_BYTES, '\0');
    crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(digest.data()), digest.size());
    return digest;
}

bool VerifiedPasswords::remembered(int64_t accountId, std::string const& storedHash, std::string_view password)
{
    std::string const entry = entryFor(accountId, storedHash, password);
    std::lock_guard lock(mMutex);
    return mEntries.count(entry) != 0;
}

void VerifiedPasswords::remember(int64_t accountId, std::string const& storedHash, std::string const& emailKey,
                                 std::string_view password)
{
    std::string entry = entryFor(accountId, storedHash, password);
    std::string emailEntry = emailEntryFor(emailKey, password);
    std::lock_guard lock(mMutex);
    // A full set is emptied whole, not trimmed: at 100000 entries the next call leaves one. That
    // costs only repeated slow checks. The two tables fill and empty separately, so an entry in
    // one doesn't imply its partner in the other.
    if (mEntries.size() >= kMaxEntries)
        mEntries.clear();
    mEntries.insert(std::move(entry));
    if (mByEmail.size() >= kMaxEntries)
        mByEmail.clear();
    // A later success for the same e-mail and password replaces the account and hash, so the
    // newest wins.
    mByEmail.insert_or_assign(std::move(emailEntry), RememberedAccount{accountId, storedHash});
}

std::optional<RememberedAccount> VerifiedPasswords::rememberedFor(std::string const& emailKey,
                                                                  std::string_view password)
{
    std::string const emailEntry = emailEntryFor(emailKey, password);
    std::lock_guard lock(mMutex);
    auto const found = mByEmail.find(emailEntry);
    if (found == mByEmail.end())
        return std::nullopt;
    // Returns a copy, which stays valid after the lock is released.
    return found->second;
}

void VerifiedPasswords::forget(std::string const& emailKey, std::string_view password)
{
    std::string const emailEntry = emailEntryFor(emailKey, password);
    std::lock_guard lock(mMutex);
    mByEmail.erase(emailEntry);
}

} // namespace quelm::service
