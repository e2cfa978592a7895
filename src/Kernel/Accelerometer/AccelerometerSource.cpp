/*
 * Picks the shared source on each call, so installing another one takes effect from the next call.
 */
#include "Kernel/Accelerometer/AccelerometerSource.h"

#include "Kernel/Accelerometer/SettableAccelerometer.h"

#include <atomic>

namespace {

std::atomic<AccelerometerSource*> cgInstalledSource{nullptr};

} // namespace

AccelerometerSource& AccelerometerSource::sharedAccelerometer()
{
    if (AccelerometerSource* installed = cgInstalledSource.load(std::memory_order_acquire))
        return *installed;
    // Built only when a call first finds nothing installed, then kept for later fallbacks.
    static SettableAccelerometer sSettable;
    return sSettable;
}

void AccelerometerSource::setShared(AccelerometerSource* source)
{
    cgInstalledSource.store(source, std::memory_order_release);
}
