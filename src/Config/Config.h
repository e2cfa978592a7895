#pragma once
// The configuration singleton: the web-service base address and the game version text sent
// with every request, fixed at launch, and two debug switches that nothing turns on. The base
// address is a compile-time default that fails fast offline (the service is not ours);
// QUELM_SERVICE_URL overrides it for tests and for anyone running a compatible service.
// Written only while launching; read from any thread afterwards.

#include "Common/onRetainedPtr.h"

class Config
{
public:
    // Default service address (HTTPS, ends with "/").
    static char const* const kDefaultServiceUrl;

    // Creates a new configuration, replacing (and destroying) an earlier one.
    static void Initialize();
    static Config* Instance();
    static void Shutdown();

    // Builds the game version text from the bundle's identity and keeps it.
    void discoverGameVersion();

    // Always ends with "/", so a relative path can be appended directly.
    onRetainedPtr<NSString> const& getServiceUrl() const { return mServiceUrl; }
    // "<bundle identifier> (<bundle version>)".
    onRetainedPtr<NSString> const& getGameVersion() const { return mGameVersion; }

    // Debug switch: no popup tutorial is created.
    bool areTutorialsDisabled() const { return mDisableTutorials; }
    void setTutorialsDisabled(bool disabled) { mDisableTutorials = disabled; }
    // Debug switch: every object written to the disk cache is also dumped as XML.
    bool isCacheDumpEnabled() const { return mWriteCacheAsXml; }
    void setCacheDumpEnabled(bool enabled) { mWriteCacheAsXml = enabled; }

    // The service address the environment asks for (QUELM_SERVICE_URL), else the default;
    // always ending with "/".
    static std::string serviceUrlFromEnvironment();
    // True for an https:// address with a host, or an http:// one whose host is a numeric
    // loopback address (127.x.x.x or [::1], the tests' own service), read as libcurl and the
    // resolver read it: anything else would send the player's account data in clear or to
    // nowhere.
    static bool isAcceptableServiceUrl(std::string const& url);

private:
    Config();

    onRetainedPtr<NSString> mServiceUrl;
    onRetainedPtr<NSString> mGameVersion;
    bool mDisableTutorials = false;
    bool mWriteCacheAsXml = false;

    static Config* s_UniqueInstance;
};
