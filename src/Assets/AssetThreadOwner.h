#pragma once
// Owner of the asset loading thread ("_assetThreadMain"). The thread runs while there is work:
// each pass gives its run loop at most 0.01 s, then loads every queued asset (priority 0
// first, then 1) and ends more than 1 s after its last finished load. It loads with its own
// OpenGL ES context in the render context's share group, made current on it when it starts
// and released from it before it ends, so its textures are the game thread's too.

#include "Assets/AssetQueues.h"
#include "Host/Foundation/Object.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace ns {
class Thread;
}

class AssetThreadOwner : public ns::Object
{
public:
    // Starts the thread at once.
    explicit AssetThreadOwner(std::shared_ptr<AssetQueues> queues);
    ~AssetThreadOwner() override;

    // Starts a thread unless one is running and has not been cancelled (a thread that has
    // decided to end never leaves a queued entry behind).
    void startThread();
    // Cancels the thread and waits up to 1 s for it to finish.
    void stopThread();
    ns::Ref<ns::Thread> thread() const;
    // True while a thread runs that will still take queued entries.
    bool isThreadLive() const;

    // True from the moment the thread takes an entry from a queue until that entry is loaded.
    bool isLoadingAnEntry() const { return mEntriesInFlight.load() > 0; }

    // Seconds after the last load after which the thread ends.
    static constexpr double kIdleEnd = 1.0;

private:
    void threadMain(ns::Thread& thread);
    void loadHighestPriorityAsset(ns::Thread& thread, bool hasContext);

    std::shared_ptr<AssetQueues> mQueues;
    mutable std::mutex mThreadMutex;
    ns::Ref<ns::Thread> mAssetThread;
    std::atomic<double> mLastTimeAssetLoaded{0.0};
    std::atomic<int> mEntriesInFlight{0};
};
