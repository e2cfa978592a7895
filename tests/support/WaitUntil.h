#pragma once
// Waiting in tests for something another thread does: the condition is checked again and again,
// a millisecond apart (a waiter that only yielded took a core's share from the very threads it
// waited for, and checks that query a database loaded it too); real time only ends a wait that
// is failing anyway.

#include "Host/Foundation/Time.h"

#include <chrono>
#include <functional>
#include <thread>

namespace quelm::test {

// True once `condition` holds; false if it still does not after `failAfterSeconds`.
inline bool waitUntil(std::function<bool()> const& condition, double failAfterSeconds = 30.0)
{
    double const giveUp = ns::monotonicTime() + failAfterSeconds;
    while (!condition()) {
        if (ns::monotonicTime() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace quelm::test
