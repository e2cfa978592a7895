#include "Game/InGameMenu/Alchemy/TowerSalesPage.h"

#include "Config/Config.h"
#include "Host/Foundation/Log.h"
#include "Host/UIKit/Application.h"

namespace TowerSalesPage {

namespace {

std::function<bool(std::string const&)>& opener()
{
    static std::function<bool(std::string const&)> current;
    return current;
}

} // namespace

std::optional<std::string> addressFor(std::string const& base)
{
    static constexpr std::string_view kScheme = "https://";
    if (base.size() <= kScheme.size() || base.compare(0, kScheme.size(), kScheme) != 0)
        return std::nullopt;
    // "%@buy_tower.html" with the base in place of "%@".
    std::string address = kPageFormat;
    address.replace(0, 2, base);
    return address;
}

bool open()
{
    Config* config = Config::Instance();
    std::optional<std::string> address =
        config && config->getServiceUrl() ? addressFor(config->getServiceUrl().str()) : std::nullopt;
    if (!address) {
        ns::logWarning("The Tower's sales page is only opened under an https service address");
        return false;
    }
    if (opener())
        return opener()(*address);
    ui::Application* application = ui::Application::sharedApplication();
    return application && application->openURL(*address);
}

void setOpener(std::function<bool(std::string const&)> opener_) { opener() = std::move(opener_); }

} // namespace TowerSalesPage
