#pragma once
// Where the player is, as the tutorials see it: the game mode (menus counted), the map zone on
// screen and the class of the top menu screen. The main thread copies them from the front
// controller every half second; the tutorial flow reads them on the game thread. Both only ever
// try the lock: whoever finds it held skips its turn, so neither thread waits for the other.

#include "Common/onRetainedPtr.h"
#include "Host/Foundation/Object.h"
#include "Host/Foundation/Thread.h"

#include <mutex>
#include <typeinfo>

class TutorialMomento : public ns::Object
{
public:
    static constexpr double kRefreshSeconds = 0.5;

    // The refresh, on the main thread; skipped when the flow holds the lock. When a value
    // changed, the flow's thread is woken: a still map lets that thread rest.
    void sync();
    // The same with given values (what sync reads from the front controller).
    bool syncWith(std::type_info const* menuScreenClass, onRetainedPtr<NSString> mapZoneName, int gameMode);

    bool tryLock() { return mLock.try_lock(); }
    void unlock() { mLock.unlock(); }

    // Read while holding the lock.
    std::type_info const* menuScreenClass() const { return mMenuScreenClass; }
    onRetainedPtr<NSString> const& mapZoneName() const { return mMapZoneName; }
    int gameMode() const { return mGameMode; }

    // The thread the flow runs on, noted by the flow; woken when something it waits for changed.
    void noteFlowThread(ns::Thread* thread);
    void wakeFlowThread();

private:
    std::mutex mLock;
    std::type_info const* mMenuScreenClass = nullptr;
    onRetainedPtr<NSString> mMapZoneName;
    int mGameMode = 0;

    std::mutex mThreadLock;
    ns::Ref<ns::Thread> mFlowThread;
};
