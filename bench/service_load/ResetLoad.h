#pragma once
// Forgotten-password requests against a slow mail relay: 80 at once while others read, and a
// classifier by answer time over alternating known and unknown addresses; and a flood of them at
// every limit while a player waits for its mail.

#include <string>

// `relaySeconds`: how long the loopback relay takes over each message.
void runResetLoad(char const* label, std::string const& url, double relaySeconds);

// 64 addresses ask for as much reset mail as the limits let them (20 requests each, 3 mails an
// account, 60 mails a minute) through a relay that takes 1 s over each message; how long a player
// who asks once the first minute's mail is out waits for its mail.
void runResetFlood(char const* label, std::string const& url);
