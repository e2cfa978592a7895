/*
 * Reads the configured service base, tests a base by the configuration's own rule, and opens an
 * address through the caller's opener or, without one, through the application.
 */
#include "Game/InGameMenu/Shared/SalesPageLaunch.h"

#include "Config/Config.h"
#include "Host/Foundation/Log.h"
#include "Host/UIKit/Application.h"

namespace SalesPageLaunch {

bool isServiceBase(std::string const& base) { return Config::isAcceptableServiceUrl(base); }

std::optional<std::string> configuredBase()
{
    Config* config = Config::Instance();
    if (!config || !config->getServiceUrl())
        return std::nullopt;
    return config->getServiceUrl().str();
}

bool open(std::optional<std::string> const& address, std::function<bool(std::string const&)> const& opener,
          char const* refusal)
{
    if (!address) {
        ns::logWarning("%s", refusal);
        return false;
    }
    // The opener's answer is final: when it returns false the application is not tried.
    if (opener)
        return opener(*address);
    ui::Application* application = ui::Application::sharedApplication();
    return application && application->openURL(*address);
}

} // namespace SalesPageLaunch
