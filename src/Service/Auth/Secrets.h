#pragma once
// Passwords are kept only as argon2id hashes; device tokens only as digests; client addresses
// only as digests keyed with a key of the service's own. Nothing here ever logs a secret.

#include <cstddef>
#include <string>
#include <string_view>

namespace quelm::service {

// Must be called once before anything below (initialises libsodium); false when it cannot.
bool initialiseSecrets();

std::string hashPassword(std::string_view password);
// The cost of the hashes hashPassword makes from now on (and of the decoy that a password for an
// unknown e-mail is checked against), for the whole process: the interactive cost (the default),
// or libsodium's least. Only tests that check nothing of hashing's cost choose the least: a full
// hash takes 64 MiB and a tenth of a CPU-second, seconds on a loaded machine, and such a test may
// make dozens. The program never lowers it. Checking a hash takes the cost it was made with.
enum class PasswordHashCost { Interactive, Least };
void setPasswordHashCost(PasswordHashCost cost);
// What the chosen cost means to argon2id: its passes and its memory in bytes.
struct PasswordHashLimits
{
    unsigned long long passes;
    size_t memoryBytes;
};
PasswordHashLimits passwordHashLimits();
bool verifyPassword(std::string const& hash, std::string_view password);

// 32 random bytes as 64 lower-case hex characters.
std::string newDeviceToken();
// The stored form of a token (hex of a BLAKE2b digest); tokens are random, so no salt is needed.
std::string tokenDigest(std::string_view token);
// A new key of the service's own, for keyedDigest(): 32 random bytes as 64 lower-case hex
// characters.
std::string newSecretKey();
// Hex of a 16-byte BLAKE2b digest of `text` keyed with `key`, a newSecretKey(); throws
// std::invalid_argument for a key of another form.
std::string keyedDigest(std::string_view key, std::string_view text);
// Constant-time comparison of two digests.
bool digestsEqual(std::string const& a, std::string const& b);

} // namespace quelm::service
