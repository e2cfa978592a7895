#include "Game/InGameMenu/Arena/Advertisements/ArenaSalesPage.h"

#include "Config/Config.h"
#include "Host/Foundation/Log.h"
#include "Host/UIKit/Application.h"

#include <string_view>

namespace ArenaSalesPage {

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
    // The base address followed directly by the page's name.
    return base + kPageName;
}

bool open()
{
    Config* config = Config::Instance();
    std::optional<std::string> address =
        config && config->getServiceUrl() ? addressFor(config->getServiceUrl().str()) : std::nullopt;
    if (!address) {
        ns::logWarning("The arena's sales page is only opened under an https service address");
        return false;
    }
    if (opener())
        return opener()(*address);
    ui::Application* application = ui::Application::sharedApplication();
    return application && application->openURL(*address);
}

void setOpener(std::function<bool(std::string const&)> opener_) { opener() = std::move(opener_); }

} // namespace ArenaSalesPage
