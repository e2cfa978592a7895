#include "Config/Config.h"

#include "Host/Foundation/Bundle.h"
#include "Host/Foundation/Format.h"

#include <cstdlib>

char const* const Config::kDefaultServiceUrl = "https://service.quelm.invalid/";

Config* Config::s_UniqueInstance = nullptr;

std::string Config::serviceUrlFromEnvironment()
{
    std::string url = kDefaultServiceUrl;
    if (char const* overridden = std::getenv("QUELM_SERVICE_URL"); overridden && *overridden) {
        url = overridden;
        if (url.back() != '/')
            url += '/';
    }
    return url;
}

Config::Config() : mServiceUrl(serviceUrlFromEnvironment()) { discoverGameVersion(); }

void Config::discoverGameVersion()
{
    ns::Bundle const& bundle = ns::Bundle::main();
    mGameVersion = onRetainedPtr<NSString>(
        ns::format("%s (%s)", bundle.objectForInfoDictionaryKey("CFBundleIdentifier").value_or("").c_str(),
                   bundle.objectForInfoDictionaryKey("CFBundleVersion").value_or("").c_str()));
}

void Config::Initialize()
{
    Config* fresh = new Config();
    delete s_UniqueInstance;
    s_UniqueInstance = fresh;
}

Config* Config::Instance() { return s_UniqueInstance; }

void Config::Shutdown()
{
    delete s_UniqueInstance;
    s_UniqueInstance = nullptr;
}
