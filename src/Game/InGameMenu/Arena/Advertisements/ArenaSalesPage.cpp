/*
 * Joins the configured service base and the page name into an address and hands it to the shared
 * launcher with a replaceable opener. A missing base, or one that fails the service check, reaches
 * the launcher as nullopt.
 */
#include "Game/InGameMenu/Arena/Advertisements/ArenaSalesPage.h"

#include "Game/InGameMenu/Shared/SalesPageLaunch.h"

namespace ArenaSalesPage {

namespace {

// The function-local static is constructed on first use, so setOpener works even during static
// initialisation.
std::function<bool(std::string const&)>& opener()
{
    static std::function<bool(std::string const&)> current;
    return current;
}

} // namespace

std::optional<std::string> addressFor(std::string const& base)
{
    if (!SalesPageLaunch::isServiceBase(base))
        return std::nullopt;
    // The base address followed directly by the page's name.
    return base + kPageName;
}

bool open()
{
    std::optional<std::string> const base = SalesPageLaunch::configuredBase();
    return SalesPageLaunch::open(base ? addressFor(*base) : std::nullopt, opener(),
                                 "The arena's page is only opened under the game's service address");
}

void setOpener(std::function<bool(std::string const&)> opener_) { opener() = std::move(opener_); }

} // namespace ArenaSalesPage
