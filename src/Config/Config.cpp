/*
 * Builds the configuration singleton from the process environment and the main bundle, and judges
 * whether a service address is acceptable. Instance gives null until Initialize has run and again
 * after Shutdown. Both of those destroy the current object, so pointers obtained earlier must not
 * be used afterwards.
 */
#include "Config/Config.h"

#include "Host/Foundation/Bundle.h"
#include "Host/Foundation/Format.h"
#include "Host/URLLoading/LoopbackAddress.h"

#include <cstdio>
#include <cstdlib>

Config* Config::s_UniqueInstance = nullptr;

std::string Config::serviceUrlFromEnvironment()
{
    std::string url;
    if (char const* overridden = std::getenv("QUELM_SERVICE_URL"); overridden && *overridden) {
        url = overridden;
        if (url.back() != '/')
            url += '/';
    }
    return url;
}

namespace {

// The host of "https://<host>[:port][/...]", or "" when malformed or carrying a user name.
std::string httpsHostOf(std::string const& url)
{
    std::string const authority = url.substr(8, url.find_first_of("/?#", 8) - 8);
    if (authority.find('@') != std::string::npos)
        return {};
    // A bracketed IPv6 host contains colons itself, so it ends at "]", and only a colon may come
    // next.
    if (!authority.empty() && authority.front() == '[') {
        size_t const close = authority.find(']');
        if (close == std::string::npos || (close + 1 < authority.size() && authority[close + 1] != ':'))
            return {};
        return authority.substr(0, close + 1);
    }
    return authority.substr(0, authority.find(':'));
}

} // namespace

bool Config::isAcceptableServiceUrl(std::string const& url)
{
    if (url.rfind("https://", 0) == 0)
        return !httpsHostOf(url).empty();
    // In clear only to this machine, judged as the connection will judge the address.
    if (url.rfind("http://", 0) == 0)
        return ns::isHttpUrlToNumericLoopback(url);
    return false;
}

Config::Config()
{
    if (std::string const url = serviceUrlFromEnvironment(); !url.empty())
        mServiceUrl = onRetainedPtr<NSString>(url);
    discoverGameVersion();
}

void Config::discoverGameVersion()
{
    ns::Bundle const& bundle = ns::Bundle::main();
    mGameVersion = onRetainedPtr<NSString>(
        ns::format("%s (%s)", bundle.objectForInfoDictionaryKey("CFBundleIdentifier").value_or("").c_str(),
                   bundle.objectForInfoDictionaryKey("CFBundleVersion").value_or("").c_str()));
}

void Config::Initialize()
{
    // Built before the old one is deleted, so a constructor that throws leaves the earlier
    // instance in place.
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
