/*
 * Maps asset names to containers and feeds the two queues that the loading thread drains. A
 * queueing call finds or makes the slot under the registry lock, appends it under the queue lock,
 * then makes sure a thread is live; the thread pops the entry and loads it while holding the load
 * gate. No method here holds the registry and queue locks together. The unloading methods work on
 * the registry alone and never touch the queues.
 */
#include "Assets/AssetRepository.h"

#include <chrono>
#include <thread>

#include "Assets/AssetThreadOwner.h"
#include "Host/Foundation/Time.h"

#include <cstdio>
#include <vector>

AssetRepository* AssetRepository::s_UniqueInstance = nullptr;

namespace {
// The innermost hold of this thread.
thread_local AssetRepository::LoadHold* t_loadHold = nullptr;
} // namespace

AssetRepository::LoadHold::LoadHold() : mOuter(t_loadHold)
{
    if (s_UniqueInstance) {
        mQueues = s_UniqueInstance->mQueues;
        // The gate is not recursive, so a nested hold over the same queues leaves mLock empty and
        // relies on the outer one. If the repository was replaced in between, the queues differ
        // and the new gate is locked as well.
        if (!mOuter || mOuter->mQueues != mQueues)
            mLock = std::unique_lock(mQueues->mLoadGate);
    }
    t_loadHold = this;
}

// Holds must end in reverse order of creation, on the thread that made them. The members go after
// this body: mLock opens the gate before mQueues drops what may be the last reference to it.
AssetRepository::LoadHold::~LoadHold() { t_loadHold = mOuter; }

void AssetRepository::Initialize()
{
    // The new repository has its own queues and its loading thread is already started before the
    // old one is torn down. No slot carries over.
    AssetRepository* fresh = new AssetRepository();
    delete s_UniqueInstance;
    s_UniqueInstance = fresh;
}

void AssetRepository::Shutdown()
{
    delete s_UniqueInstance;
    s_UniqueInstance = nullptr;
}

AssetRepository::AssetRepository()
    : mQueues(std::make_shared<AssetQueues>()), mAssetThreadOwner(ns::make<AssetThreadOwner>(mQueues))
{}

AssetRepository::~AssetRepository()
{
    // The thread goes first, so that it normally takes no entry while the slots are cleared. If
    // stopThread gives up waiting, the thread's reference to its owner still keeps the shared
    // queues alive.
    mAssetThreadOwner->stopThread();
    mAssetThreadOwner = nullptr;
    {
        std::lock_guard lock(mRegistryLock);
        mAssets.clear();
    }
    // Queue entries are references of their own, so clearing the map alone would keep queued
    // containers alive.
    std::lock_guard lock(mQueues->mAssetQueueLock);
    for (auto& [priority, queue] : mQueues->mPriorityAssetQueue)
        queue.clear();
}

void AssetRepository::pauseAllLoading() { mAssetThreadOwner->stopThread(); }

void AssetRepository::resumeAllLoading() { mAssetThreadOwner->startThread(); }

onPointer<IAssetContainer>
AssetRepository::registerSlot(char const* assetName, char const* fileName, std::type_index type,
                              onPointer<IAssetContainer> (*make)(std::string const&, std::string const&))
{
    const std::string name = assetName ? assetName : "";
    const std::string file = fileName ? fileName : "";
    onPointer<IAssetContainer> container;
    {
        // Lookup and insertion share one lock, so two threads registering the same new name end up
        // with one container. Note that make takes the file first, then the name.
        std::lock_guard lock(mRegistryLock);
        auto it = mAssets.find(name);
        if (it == mAssets.end()) {
            container = make(file, name);
            mAssets.emplace(name, container);
            return container;
        }
        container = it->second;
    }
    // Checked before the file is replaced, so a refused call leaves the slot as it was.
    if (container->getAssetType() != type) {
        ns::logWarning("Asset %s is registered under another asset class; not replaced", name.c_str());
        return {};
    }
    // Outside the registry lock: this waits for a load of the slot that is under way.
    container->replaceFileName(file);
    return container;
}

void AssetRepository::enqueue(AssetPriority priority, onPointer<IAssetContainer> const& container)
{
    std::lock_guard lock(mQueues->mAssetQueueLock);
    AssetQueues::Queue& queue = mQueues->mPriorityAssetQueue[priority];
    // Compares containers, not names, and looks in this priority's queue alone: a slot waiting in
    // the low queue can also be added to the high one.
    for (onPointer<IAssetContainer> const& queued : queue)
        if (queued.get() == container.get())
            return;
    queue.push_back(container);
}

onPointer<IAssetContainer> AssetRepository::__do_not_use_getContainer(char const* assetName)
{
    // Looking up a null pointer would build a std::string from it, which is undefined.
    if (!assetName)
        return {};
    std::lock_guard lock(mRegistryLock);
    auto it = mAssets.find(assetName);
    return it == mAssets.end() ? onPointer<IAssetContainer>() : it->second;
}

bool AssetRepository::hasAssetsToLoad(AssetPriority priority)
{
    if (!s_UniqueInstance)
        return false;
    AssetQueues& queues = *s_UniqueInstance->mQueues;
    std::lock_guard lock(queues.mAssetQueueLock);
    return !queues.mPriorityAssetQueue[priority].empty();
}

bool AssetRepository::waitUntilEverythingQueuedIsLoaded(double seconds)
{
    if (!s_UniqueInstance)
        return true;
    auto const until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // This thread's hold lets the loads it waits for go ahead, and holds again afterwards.
    std::unique_lock<std::mutex>* held = nullptr;
    // Nested holds own no lock, so the search walks outward to the hold that really has the gate.
    for (LoadHold* hold = t_loadHold; hold && !held; hold = hold->mOuter)
        if (hold->mLock.owns_lock())
            held = &hold->mLock;
    // With the gate still held here, the loading thread could not take an entry and the wait would
    // run out.
    if (held)
        held->unlock();
    // Takes the gate back on both ways out, finished or timed out.
    struct HoldAgain
    {
        std::unique_lock<std::mutex>* lock;
        ~HoldAgain()
        {
            if (lock)
                lock->lock();
        }
    } const holdAgain{held};
    // The queues are read before the in-flight count on purpose. The thread raises that count
    // under the queue lock as it pops, so an entry that has left its queue is already counted;
    // read the other way round, it could slip between the checks.
    while (hasAssetsToLoad(kAssetPriorityHigh) || hasAssetsToLoad(kAssetPriorityLow) ||
           s_UniqueInstance->mAssetThreadOwner->isLoadingAnEntry()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        // The thread may have ended idle or been paused, so waiting also undoes a pause.
        s_UniqueInstance->wakeupLoadingThread();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void AssetRepository::wakeupLoadingThread()
{
    // Call this after queueing. A live thread polls the queues and needs no signal; one that is
    // ending has either seen the entry or counts as cancelled and is replaced.
    if (!mAssetThreadOwner->isThreadLive())
        mAssetThreadOwner->startThread();
}

void AssetRepository::unloadUnusedAssets()
{
    // Declared before the lock, hence destroyed after it: the containers are released with the
    // registry unlocked.
    std::vector<onPointer<IAssetContainer>> forgotten;
    std::lock_guard lock(mRegistryLock);
    for (auto it = mAssets.begin(); it != mAssets.end();) {
        // A count of 1 is the map's own reference. A queued slot has at least 2 and stays.
        if (it->second->GetRefCount() == 1) {
            forgotten.push_back(std::move(it->second));
            it = mAssets.erase(it);
        } else {
            ++it;
        }
    }
}

void AssetRepository::tryToUnloadOldAssets(double unusedForSeconds)
{
    const double now = ns::monotonicTime();
    int unloaded = 0;
    std::lock_guard lock(mRegistryLock);
    for (auto& [name, container] : mAssets) {
        // Slots already empty do not use up the limit: with 8 old loaded slots, one pass unloads 5
        // and the next the other 3.
        if (container->isLoaded() && now - container->getLastUsedTime() >= unusedForSeconds) {
            container->unload();
            if (++unloaded == kMaxOldAssetsPerPass)
                break;
        }
    }
}

int AssetRepository::tryToFreeMemory(int bytes)
{
    const double now = ns::monotonicTime();
    long long total = 0;
    {
        std::lock_guard lock(mRegistryLock);
        for (auto& [name, container] : mAssets) {
            if (container->isLoaded() && now - container->getLastUsedTime() >= kMemoryWarningMinimumAge) {
                // The size is read first because an unloaded slot reports 0. Whole slots go, so
                // the total can pass the request: asked for 1000 bytes, slots of 600 and 700 free
                // 1300.
                total += container->getSize();
                container->unload();
                if (total >= bytes)
                    break;
            }
        }
    }
    std::printf("Freed %d bytes in response to low memory notification!\n", int(total));
    std::fflush(stdout);
    return int(total);
}

size_t AssetRepository::getNumRegisteredAssets()
{
    std::lock_guard lock(mRegistryLock);
    return mAssets.size();
}

size_t AssetRepository::getQueueLength(AssetPriority priority)
{
    std::lock_guard lock(mQueues->mAssetQueueLock);
    return mQueues->mPriorityAssetQueue[priority].size();
}
