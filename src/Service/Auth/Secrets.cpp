/*
 * Hashes and checks passwords with argon2id, draws random tokens and keys, and digests text with
 * BLAKE2b, all through libsodium. Random values and digests leave through one hex helper, so both
 * are plain text. The only state shared between calls is the atomic cost setting, which
 * hashPassword reads afresh each time and verifyPassword doesn't need, because a hash carries its
 * own cost and salt.
 */
#include "Service/Auth/Secrets.h"

#include <sodium.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace quelm::service {

// sodium_init returns 1 when already initialised, so a repeated call succeeds too.
bool initialiseSecrets() { return sodium_init() >= 0; }

namespace {
std::atomic<PasswordHashCost> hashCost{PasswordHashCost::Interactive};
} // namespace

void setPasswordHashCost(PasswordHashCost cost) { hashCost = cost; }

PasswordHashLimits passwordHashLimits()
{
    if (hashCost.load() == PasswordHashCost::Least)
        return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

std::string hashPassword(std::string_view password)
{
    PasswordHashLimits const limits = passwordHashLimits();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), limits.passes, limits.memoryBytes) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return hash;
}

bool verifyPassword(std::string const& hash, std::string_view password)
{
    // A hash text takes at most crypto_pwhash_STRBYTES with its terminator, so an empty or longer
    // one is refused without hashing.
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

namespace {
std::string hex(unsigned char const* bytes, size_t size)
{
    // sodium_bin2hex also writes a terminator: 32 bytes need 65 characters, and pop_back leaves
    // 64.
    std::string out(size * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, size);
    out.pop_back();
    return out;
}

std::string randomHex32()
{
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    return hex(bytes, sizeof bytes);
}
} // namespace

std::string newDeviceToken() { return randomHex32(); }

std::string newSecretKey() { return randomHex32(); }

std::string keyedDigest(std::string_view key, std::string_view text)
{
    unsigned char keyBytes[32];
    size_t keySize = 0;
    char const* end = nullptr;
    // Given an end pointer, sodium_hex2bin stops at a non-hex character without failing, so the
    // decoded size is checked too: 62 digits and "zz" give only 31 bytes.
    if (key.size() != 2 * sizeof keyBytes ||
        sodium_hex2bin(keyBytes, sizeof keyBytes, key.data(), key.size(), nullptr, &keySize, &end) != 0 ||
        keySize != sizeof keyBytes)
        throw std::invalid_argument("a digest key is 64 hex characters");
    unsigned char digest[crypto_generichash_BYTES_MIN];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<unsigned char const*>(text.data()), text.size(),
                       keyBytes, sizeof keyBytes);
    sodium_memzero(keyBytes, sizeof keyBytes);
    return hex(digest, sizeof digest);
}

std::string tokenDigest(std::string_view token)
{
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<unsigned char const*>(token.data()), token.size(),
                       nullptr, 0);
    return hex(digest, sizeof digest);
}

bool digestsEqual(std::string const& a, std::string const& b)
{
    // sodium_memcmp reads the same number of bytes from both, so the sizes must match first.
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace quelm::service
