/*
 * Builds the sales page's address from the configured service base and hands it to the shared
 * launcher, together with a replaceable opener.
 */
#include "Game/InGameMenu/Alchemy/TowerSalesPage.h"

#include "Game/InGameMenu/Shared/SalesPageLaunch.h"

namespace TowerSalesPage {

namespace {

// Returned by reference, so what setOpener stores is what the next open() uses.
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
    // "%@buy_tower.html" with the base in place of "%@".
    std::string address = kPageFormat;
    // Replaces exactly the two characters of the placeholder, so kPageFormat must begin with them.
    address.replace(0, 2, base);
    return address;
}

bool open()
{
    std::optional<std::string> const base = SalesPageLaunch::configuredBase();
    // A missing base and a refused one both reach the launcher as no address.
    return SalesPageLaunch::open(base ? addressFor(*base) : std::nullopt, opener(),
                                 "The Tower's page is only opened under the game's service address");
}

void setOpener(std::function<bool(std::string const&)> opener_) { opener() = std::move(opener_); }

} // namespace TowerSalesPage
