#include "Config/Config.h"

#include "Host/Foundation/Bundle.h"
#include "Host/Foundation/Format.h"

#include <cstdio>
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

namespace {

// The host of "<scheme>://<host>[:port][/...]" (brackets kept for IPv6), or "" when malformed.
std::string hostOf(std::string const& url, size_t schemeLength)
{
    std::string rest = url.substr(schemeLength);
    size_t end = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, end);
    if (authority.find('@') != std::string::npos)
        return {};
    if (!authority.empty() && authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string::npos)
            return {};
        std::string after = authority.substr(close + 1);
        if (!after.empty() && after.front() != ':')
            return {};
        return authority.substr(0, close + 1);
    }
    return authority.substr(0, authority.find(':'));
}

bool isNumericLoopback(std::string const& host)
{
    if (host == "[::1]")
        return true;
    int parts[4];
    char tail = 0;
    if (std::sscanf(host.c_str(), "%d.%d.%d.%d%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) != 4)
        return false;
    for (int part : parts)
        if (part < 0 || part > 255)
            return false;
    return parts[0] == 127 && host.find_first_not_of("0123456789.") == std::string::npos;
}

} // namespace

bool Config::isAcceptableServiceUrl(std::string const& url)
{
    if (url.rfind("https://", 0) == 0)
        return !hostOf(url, 8).empty();
    if (url.rfind("http://", 0) == 0)
        return isNumericLoopback(hostOf(url, 7));
    return false;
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
