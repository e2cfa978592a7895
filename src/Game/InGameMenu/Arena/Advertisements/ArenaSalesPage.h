#pragma once
// The arena's page (what the arena offers, how a group runs its service), which the arena's
// advertisement screens open in the desktop's browser: "buy_arena.html" under the configured
// web-service base address (the service serves it). Only an address built from a base the game
// talks to is opened (see SalesPageLaunch), through the host's browser launch (argv, no shell).

#include <functional>
#include <optional>
#include <string>

namespace ArenaSalesPage {

constexpr char const* kPageName = "buy_arena.html";

// The page's address for the base, or nullopt when the game would not talk to that base.
std::optional<std::string> addressFor(std::string const& base);
// Opens the page of the configured base; false when nothing was opened.
bool open();
// Where addresses go (the host's browser launch by default; tests record them). Empty: default.
void setOpener(std::function<bool(std::string const&)> opener);

} // namespace ArenaSalesPage
