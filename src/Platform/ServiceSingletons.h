#pragma once
// The service singletons in the two fixed orders of the application: created one by one while
// launching (the item definitions are read among them, before the local account) and shut
// down in the tear-down order at termination. Each entry is one singleton's Initialize and Shutdown; a Shutdown runs
// only when the singleton's Instance() is not null, except for the few that always shut down.

#include <functional>
#include <vector>

struct ServiceSingleton
{
    char const* name;
    void (*initialize)();
    void (*shutdown)();
    // Null: shut down unconditionally.
    bool (*exists)();
};

class ServiceSingletons
{
public:
    // In launch order.
    static std::vector<ServiceSingleton> const& initializationOrder();
    // In tear-down order.
    static std::vector<ServiceSingleton> const& shutdownOrder();

    // The frame clock's time source (a fixed step for repeatable runs); empty: monotonic.
    static void setClockTimeSource(std::function<double()> now);

    static void initializeAll();
    static void shutdownAll();
};
