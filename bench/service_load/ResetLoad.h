#pragma once
// Forgotten-password requests against a slow mail relay: 80 at once while others read, and a
// classifier by answer time over alternating known and unknown addresses.

#include <string>

// `relaySeconds`: how long the loopback relay takes over each message.
void runResetLoad(char const* label, std::string const& url, double relaySeconds);
