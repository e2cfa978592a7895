#include "Assets/AssetThreadOwner.h"

#include "Graphics/OpenGL/EGLWrapper.h"
#include "Host/EAGL/Context.h"
#include "Host/EAGL/Layer.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/ProcessHeap.h"
#include "Host/Foundation/Thread.h"
#include "Host/Foundation/Time.h"


AssetThreadOwner::AssetThreadOwner(std::shared_ptr<AssetQueues> queues) : mQueues(std::move(queues)) { startThread(); }

AssetThreadOwner::~AssetThreadOwner() { stopThread(); }

ns::Ref<ns::Thread> AssetThreadOwner::thread() const
{
    std::lock_guard lock(mThreadMutex);
    return mAssetThread;
}

bool AssetThreadOwner::isThreadLive() const
{
    std::lock_guard lock(mThreadMutex);
    return mAssetThread && mAssetThread->isExecuting() && !mAssetThread->isCancelled();
}

void AssetThreadOwner::startThread()
{
    std::lock_guard lock(mThreadMutex);
    if (mAssetThread && mAssetThread->isExecuting() && !mAssetThread->isCancelled())
        return;
    // The thread holds the owner while it runs.
    ns::Ref<AssetThreadOwner> self(this);
    mAssetThread = ns::Thread::create("_assetThreadMain", [self](ns::Thread& thread) { self->threadMain(thread); });
    mAssetThread->start();
}

namespace {
// How long a quit waits for the asset thread before it is taken for hung.
constexpr double kStopPatienceSeconds = 10.0;
} // namespace

void AssetThreadOwner::stopThread()
{
    ns::Ref<ns::Thread> thread;
    {
        std::lock_guard lock(mThreadMutex);
        thread = std::move(mAssetThread);
        mAssetThread = nullptr;
    }
    if (!thread || !thread->isExecuting())
        return;
    thread->cancel();
    // The owner may go with the thread's last use of it, on the thread itself.
    if (thread.get() == ns::Thread::current())
        return;
    // The asset being loaded is finished first: on a busy machine (or under a sanitizer) a large
    // one takes seconds, which is no hang.
    const double start = ns::monotonicTime();
    while (!thread->isFinished() && ns::monotonicTime() - start < kStopPatienceSeconds)
        ns::sleepFor(0.001);
    if (!thread->isFinished()) {
        ns::logWarning("Asset thread failed to deactivate in time. Probably hanged");
        return;
    }
    // Joined, not only finished: a thread still ending while the process exits is stopped
    // midway by LeakSanitizer's check at exit, which then fails.
    thread->join();
}

void AssetThreadOwner::threadMain(ns::Thread& thread)
{
    // Textures made here belong to the render context's share group. Without a render
    // context (no GL in this process) assets that need none still load.
    ns::Ref<eagl::Context> context;
    if (eagl::ShareGroup* group = EGLWrapper::getRenderContextSharegroup()) {
        context = eagl::Context::create(eagl::kRenderingAPIOpenGLES1, group);
        if (context && !eagl::Context::setCurrentContext(context.get()))
            context = nullptr;
    }
    bool endedIdle = false;
    while (!thread.isCancelled()) {
        ns::AutoreleasePool pool;
        thread.runLoop().runFor(0.01);
        loadHighestPriorityAsset(thread, bool(context));
        if (ns::monotonicTime() - mLastTimeAssetLoaded.load() > kIdleEnd) {
            // Decided under the queue lock, so an entry queued meanwhile keeps the thread
            // alive, or finds it cancelled and starts another.
            std::lock_guard lock(mQueues->mAssetQueueLock);
            if (mQueues->emptyLocked()) {
                thread.cancel();
                endedIdle = true;
            }
        }
    }
    if (context)
        eagl::Context::setCurrentContext(nullptr);
    // Ended by an idle queue, the game plays on: the context was the heap's last big user of
    // the loads, so the pages it leaves free go back to the system (the heap keeps freed pages
    // otherwise). Stopped from outside, the program is ending and need not wait for that.
    context = nullptr;
    if (endedIdle)
        ns::releaseFreeHeap();
}

void AssetThreadOwner::loadHighestPriorityAsset(ns::Thread& thread, bool hasContext)
{
    bool loaded = false;
    for (AssetPriority priority : {kAssetPriorityHigh, kAssetPriorityLow}) {
        while (true) {
            if (thread.isCancelled())
                return;
            onPointer<IAssetContainer> container;
            // A load does not land while another thread holds the gate (a fixed-step pass).
            std::lock_guard const gate(mQueues->mLoadGate);
            {
                std::lock_guard lock(mQueues->mAssetQueueLock);
                AssetQueues::Queue& queue = mQueues->mPriorityAssetQueue[priority];
                if (queue.empty())
                    break;
                container = std::move(queue.front());
                queue.pop_front();
                ++mEntriesInFlight;
            }
            container->loadNowAndBlock();
            // The game thread's context sees a texture only once its upload has completed.
            if (hasContext)
                glFinish();
            mLastTimeAssetLoaded.store(ns::monotonicTime());
            --mEntriesInFlight;
            loaded = true;
        }
    }
    // A batch of loads leaves its decode buffers free in the heap, which keeps freed pages: when
    // they add up, they go back to the system before the game grows again.
    if (loaded)
        ns::releaseFreeHeap(ns::kFreeHeapWorthReleasing);
}
