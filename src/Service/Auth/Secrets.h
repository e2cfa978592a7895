#pragma once
// Passwords are kept only as argon2id hashes; device tokens only as keyed digests. Nothing here
// ever logs a secret.

#include <string>
#include <string_view>

namespace quelm::service {

// Must be called once before anything below (initialises libsodium); false when it cannot.
bool initialiseSecrets();

std::string hashPassword(std::string_view password);
bool verifyPassword(std::string const& hash, std::string_view password);

// 32 random bytes as 64 lower-case hex characters.
std::string newDeviceToken();
// The stored form of a token (hex of a BLAKE2b digest); tokens are random, so no salt is needed.
std::string tokenDigest(std::string_view token);
// Constant-time comparison of two digests.
bool digestsEqual(std::string const& a, std::string const& b);

} // namespace quelm::service
