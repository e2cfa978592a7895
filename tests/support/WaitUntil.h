#pragma once
// Waiting in tests for something another thread does: the condition is checked again and again
// (the waiting thread yields in between); real time only ends a wait that is failing anyway.

#include "Host/Foundation/Time.h"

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
        std::this_thread::yield();
    }
    return true;
}

} // namespace quelm::test
