#pragma once
// The sales page of the edition that has ghost creation and duels, which the arena's
// advertisement screens open in the desktop's browser: "buy_arena.html" under the configured
// web-service base address. Only an https address built from that base is opened, through the
// host's browser launch (argv, no shell); a base of any other scheme opens nothing.

#include <functional>
#include <optional>
#include <string>

namespace ArenaSalesPage {

constexpr char const* kPageName = "buy_arena.html";

// The page's address for the base, or nullopt when the base is not an https address.
std::optional<std::string> addressFor(std::string const& base);
// Opens the page of the configured base; false when nothing was opened.
bool open();
// Where addresses go (the host's browser launch by default; tests record them). Empty: default.
void setOpener(std::function<bool(std::string const&)> opener);

} // namespace ArenaSalesPage
