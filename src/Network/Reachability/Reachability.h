#pragma once
// Whether the web service's host can be reached, and by which kind of network. Watches the
// host of the configured base address; takes a first answer when created and updates from the
// watcher's change callback on the main run loop.

#include "Host/Foundation/Object.h"
#include "Host/SystemConfiguration/Reachability.h"

#include <cstdint>
#include <vector>

enum NetworkReachability : int {
    kNetworkNotReachable = 0,
    kNetworkReachableViaCell = 1,
    kNetworkReachableViaWiFi = 2,
};

class IReachabilityObserver
{
public:
    virtual void onReachabilityChanged(NetworkReachability previous, NetworkReachability current) = 0;

protected:
    ~IReachabilityObserver() = default;
};

class Reachability
{
public:
    static void Initialize();
    static Reachability* Instance();
    static void Shutdown();
    ~Reachability();

    bool isGameServerReachable() const { return mState != kNetworkNotReachable; }
    NetworkReachability getState() const { return mState; }
    void notifyObservers(NetworkReachability previous);
    void addObserver(IReachabilityObserver* observer) { mObservers.push_back(observer); }

    // Reachable when the reachable flag is set and a connection is not required (or the
    // network is the cell network); the cell flag then gives 1, anything else 2.
    static NetworkReachability stateFromFlags(uint32_t flags);
    static void networkReachabilityCallBack(uint32_t flags);

private:
    Reachability();

    NetworkReachability mState = kNetworkNotReachable;
    ns::Ref<sc::Reachability> mReachabilityRef;
    std::vector<IReachabilityObserver*> mObservers;

    static Reachability* s_UniqueInstance;
};
