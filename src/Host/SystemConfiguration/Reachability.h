#pragma once
// Whether a host can be reached: our version of the platform's network reachability
// service. A desktop has no cell network, so the flags are either kReachable or none (0).
//
// "Reachable" here means more than a route: the host's name resolves and a TCP connection to
// the given port opens within the probe time-out. Probes run on a worker thread of each
// Reachability, never on the caller's; changes are posted to the MAIN run loop.

#include "Host/Foundation/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <pthread.h>
#include <string>

namespace sc {

// The platform's flag values, so that code mapping flags to states reads the same.
enum ReachabilityFlags : uint32_t {
    kReachabilityFlagsReachable = 1u << 1,
    kReachabilityFlagsConnectionRequired = 1u << 2,
    kReachabilityFlagsIsWWAN = 1u << 18,
};

class Reachability : public ns::Object
{
public:
    using Callback = std::function<void(uint32_t flags)>;

    // Watches `host` (a name or a numeric address) on `port`. Probing starts at once.
    static ns::Ref<Reachability> createWithName(const std::string& host, uint16_t port);
    ~Reachability() override;

    // The current flags: the latest probe's answer, waiting for the first probe to finish for
    // at most the probe time-out. False (flags 0) when no answer came in time.
    bool getFlags(uint32_t& flags);

    // Called on the main run loop each time the flags change after scheduling.
    void setCallback(Callback callback);
    void scheduleWithMainRunLoop();
    // No callback runs after this returns (when called on the main thread).
    void unscheduleFromMainRunLoop();

    // Defaults: a probe every 5 s, each connect attempt given 1 s.
    void setPollInterval(double seconds);
    void setProbeTimeout(double seconds);

    struct Shared;

private:
    Reachability(std::string host, uint16_t port);
    std::shared_ptr<Shared> m_shared;
    pthread_t m_thread{};
    bool m_threadStarted = false;
};

// One probe, synchronous: resolves `host` and tries a TCP connection to `port` on each address
// until one opens or `timeoutSeconds` pass per attempt. Returns kReachabilityFlagsReachable or 0.
uint32_t probeReachability(const std::string& host, uint16_t port, double timeoutSeconds);

} // namespace sc
