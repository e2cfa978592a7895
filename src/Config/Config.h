#pragma once
// The configuration singleton: the web-service base address and the game version text sent
// with every request, fixed at launch, and two debug switches that nothing turns on. The base
// address is QUELM_SERVICE_URL (scripts/run starts a private service and sets it; a group names
// its own); without it the game has no service: it makes no network request at all, and its
// online screens fail as they do when the service cannot be reached.
// Written only while launching; read from any thread afterwards.

#include "Common/onRetainedPtr.h"

class Config
{
public:
    // Creates a new configuration, replacing (and destroying) an earlier one.
    static void Initialize();
    static Config* Instance();
    static void Shutdown();

    // Builds the game version text from the bundle's identity and keeps it.
    void discoverGameVersion();

    // Always ends with "/", so a relative path can be appended directly; nil without a service.
    onRetainedPtr<NSString> const& getServiceUrl() const { return mServiceUrl; }
    bool hasService() const { return !mServiceUrl.isNil(); }
    // "<bundle identifier> (<bundle version>)".
    onRetainedPtr<NSString> const& getGameVersion() const { return mGameVersion; }

    // Debug switch: no popup tutorial is created.
    bool areTutorialsDisabled() const { return mDisableTutorials; }
    void setTutorialsDisabled(bool disabled) { mDisableTutorials = disabled; }
    // Debug switch: every object written to the disk cache is also dumped as XML.
    bool isCacheDumpEnabled() const { return mWriteCacheAsXml; }
    void setCacheDumpEnabled(bool enabled) { mWriteCacheAsXml = enabled; }

    // The service address the environment asks for (QUELM_SERVICE_URL), always ending with "/";
    // empty when none is set.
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
