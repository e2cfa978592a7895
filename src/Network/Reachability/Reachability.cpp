/*
 * Reduces a system watcher's flags for the configured service's host to one of three states and
 * tells the observers. The constructor takes the first state directly; later ones arrive through
 * the static callback, which finds the object through the shared instance pointer.
 */
#include "Network/Reachability/Reachability.h"

#include "Config/Config.h"
#include "Host/URLLoading/URL.h"

Reachability* Reachability::s_UniqueInstance = nullptr;

NetworkReachability Reachability::stateFromFlags(uint32_t flags)
{
    bool const reachable = (flags & sc::kReachabilityFlagsReachable) != 0;
    bool const connectionRequired = (flags & sc::kReachabilityFlagsConnectionRequired) != 0;
    bool const cell = (flags & sc::kReachabilityFlagsIsWWAN) != 0;
    // Reachable with a connection required gives 0 without the cell flag, but 1 with it.
    if (!reachable || (connectionRequired && !cell))
        return kNetworkNotReachable;
    return cell ? kNetworkReachableViaCell : kNetworkReachableViaWiFi;
}

Reachability::Reachability()
{
    std::string host;
    uint16_t port = 443;
    if (Config* config = Config::Instance()) {
        if (auto url = ns::URL::parse(config->getServiceUrl().str())) {
            host = url->host();
            port = url->port();
        }
    }
    // Without a config or a parsable address the host stays empty, no watcher is made and the
    // state remains not reachable.
    if (!host.empty()) {
        mReachabilityRef = sc::Reachability::createWithName(host, port);
        mReachabilityRef->setCallback([](uint32_t flags) { Reachability::networkReachabilityCallBack(flags); });
        mReachabilityRef->scheduleWithMainRunLoop();
        uint32_t flags = 0;
        if (mReachabilityRef->getFlags(flags))
            mState = stateFromFlags(flags);
    }
    notifyObservers(kNetworkNotReachable);
}

Reachability::~Reachability()
{
    if (mReachabilityRef) {
        mReachabilityRef->setCallback(nullptr);
        mReachabilityRef->unscheduleFromMainRunLoop();
    }
}

void Reachability::Initialize()
{
    // The new instance starts with an empty observer list, so observers have to be added after
    // this call.
    Reachability* fresh = new Reachability();
    delete s_UniqueInstance;
    s_UniqueInstance = fresh;
}

Reachability* Reachability::Instance() { return s_UniqueInstance; }

void Reachability::Shutdown()
{
    delete s_UniqueInstance;
    s_UniqueInstance = nullptr;
}

void Reachability::notifyObservers(NetworkReachability previous)
{
    for (IReachabilityObserver* observer : mObservers)
        observer->onReachabilityChanged(previous, mState);
}

void Reachability::networkReachabilityCallBack(uint32_t flags)
{
    // After Shutdown the pointer is null and a late change is dropped.
    Reachability* instance = s_UniqueInstance;
    if (!instance)
        return;
    // Saved before the overwrite because observers get both states. They are called even when the
    // two are equal.
    NetworkReachability previous = instance->mState;
    instance->mState = stateFromFlags(flags);
    instance->notifyObservers(previous);
}
