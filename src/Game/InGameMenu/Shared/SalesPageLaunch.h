#pragma once
// What the sales pages of the advertisement banners share: only an address under the configured
// web-service base, as the game accepts that base (https, or http to a numeric loopback address:
// the private service scripts/run starts), is ever opened, through the host's browser launch (argv, no shell)
// or the opener a test puts in its place.

#include <functional>
#include <optional>
#include <string>

namespace SalesPageLaunch {

// True for a base the game would talk to: https with a host, or http to a numeric loopback address.
bool isServiceBase(std::string const& base);
// The configured base address; nullopt without a configuration or an address.
std::optional<std::string> configuredBase();
// Opens the address through the opener (the host's browser launch when it is empty); without an
// address nothing is opened and `refusal` goes to the log. False when nothing was opened.
bool open(std::optional<std::string> const& address, std::function<bool(std::string const&)> const& opener,
          char const* refusal);

} // namespace SalesPageLaunch
