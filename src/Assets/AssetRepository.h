#pragma once
// The registry of named asset slots (textures, sound effects, TrueType fonts), their two
// loading queues with the loading thread, and the unloading policy.
//
// A name is a slot, not a file: registering a name again points the slot at the given file
// and empties it, and every handle of the slot then shows the new file after its next load.
// Registry uses from the game and main threads are serialized by a lock; the queues have
// their own lock; last-used times are seconds on the monotonic clock.

#include "Assets/Asset.h"
#include "Assets/AssetPriority.h"
#include "Assets/AssetQueues.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/Object.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

class AssetThreadOwner;

class AssetRepository
{
public:
    static void Initialize();
    static AssetRepository* Instance() { return s_UniqueInstance; }
    static void Shutdown();
    ~AssetRepository();

    // Stops the loading thread (queued entries stay); resumeAllLoading starts it again, as
    // the next queueing call would.
    void pauseAllLoading();
    void resumeAllLoading();

    // Registers the slot, or points it at the file and empties it; answers its container.
    // A name registered under another asset class keeps its class: the call is refused,
    // logged, and answers an empty pointer.
    template <typename T> onPointer<IAssetContainer> createOrReplaceAsset(char const* assetName, char const* fileName);
    // Registers or re-points the slot and appends it to the queue of that priority (once).
    template <typename T> void _queueLoad(AssetPriority priority, char const* assetName, char const* fileName);
    // Registers or re-points the slot and loads it now on the calling thread.
    template <typename T> Asset<T> _blockAndLoad(char const* assetName, char const* fileName);
    // The handle of a registered slot of class T, without loading; empty otherwise.
    template <typename T> Asset<T> _get(char const* assetName);
    // _get on the instance; logs unknown non-empty names.
    template <typename T> static Asset<T> get(char const* assetName);

    onPointer<IAssetContainer> __do_not_use_getContainer(char const* assetName);
    // True while the queue of that priority holds an entry (an entry leaves it when the thread
    // takes it, before it is loaded).
    static bool hasAssetsToLoad(AssetPriority priority);
    // Waits until both queues are empty and the entry the thread took last is loaded, at most
    // `seconds` (runs on the fixed-step clock, where loading must end within the tick that
    // waits for it so that runs repeat frame for frame); false when the time ran out.
    // On a thread that holds a LoadHold, the loads go ahead while it waits.
    static bool waitUntilEverythingQueuedIsLoaded(double seconds);
    void wakeupLoadingThread();

    // While one lives, the loading thread takes no entry (the one in hand is loaded first).
    // Fixed-step runs hold one through each pass: a picture asked for during a pass then lands
    // between passes, never while the frame is drawn, so every run shows it on the same frame
    // whatever the machine's speed. Without an instance it holds nothing.
    class LoadHold
    {
    public:
        LoadHold();
        ~LoadHold();
        LoadHold(LoadHold const&) = delete;
        LoadHold& operator=(LoadHold const&) = delete;

    private:
        friend class AssetRepository;
        std::shared_ptr<AssetQueues> mQueues;
        std::unique_lock<std::mutex> mLock;
        LoadHold* mOuter;
    };

    // Forgets every slot that nothing but the registry refers to.
    void unloadUnusedAssets();
    // Unloads at most 5 loaded slots not used for that many seconds, in name order.
    void tryToUnloadOldAssets(double unusedForSeconds);
    // Unloads loaded slots not used for 10 s, in name order, until that many bytes are freed.
    // Answers the bytes freed.
    int tryToFreeMemory(int bytes);

    // Test and tool use.
    size_t getNumRegisteredAssets();
    size_t getQueueLength(AssetPriority priority);
    AssetThreadOwner* getThreadOwner() const { return mAssetThreadOwner.get(); }

    static constexpr int kMaxOldAssetsPerPass = 5;
    static constexpr double kMemoryWarningMinimumAge = 10.0;

private:
    AssetRepository();
    onPointer<IAssetContainer> registerSlot(char const* assetName, char const* fileName, std::type_index type,
                                            onPointer<IAssetContainer> (*make)(std::string const&, std::string const&));
    void enqueue(AssetPriority priority, onPointer<IAssetContainer> const& container);

    std::shared_ptr<AssetQueues> mQueues;
    std::mutex mRegistryLock;
    std::map<std::string, onPointer<IAssetContainer>> mAssets;
    ns::Ref<AssetThreadOwner> mAssetThreadOwner;

    static AssetRepository* s_UniqueInstance;
};

template <typename T>
onPointer<IAssetContainer> AssetRepository::createOrReplaceAsset(char const* assetName, char const* fileName)
{
    return registerSlot(assetName, fileName, typeid(T), [](std::string const& file, std::string const& name) {
        return onPointer<IAssetContainer>(new AssetContainer<T>(file, name));
    });
}

template <typename T>
void AssetRepository::_queueLoad(AssetPriority priority, char const* assetName, char const* fileName)
{
    onPointer<IAssetContainer> container = createOrReplaceAsset<T>(assetName, fileName);
    if (!container)
        return;
    enqueue(priority, container);
    wakeupLoadingThread();
}

template <typename T> Asset<T> AssetRepository::_blockAndLoad(char const* assetName, char const* fileName)
{
    onPointer<IAssetContainer> container = createOrReplaceAsset<T>(assetName, fileName);
    if (!container)
        return {};
    container->loadNowAndBlock();
    Asset<T> asset;
    asset.setUntypedContainer(container);
    return asset;
}

template <typename T> Asset<T> AssetRepository::_get(char const* assetName)
{
    Asset<T> asset;
    if (assetName && *assetName)
        asset.setUntypedContainer(__do_not_use_getContainer(assetName));
    return asset;
}

template <typename T> Asset<T> AssetRepository::get(char const* assetName)
{
    Asset<T> asset = s_UniqueInstance ? s_UniqueInstance->_get<T>(assetName) : Asset<T>();
    if (asset.isEmpty() && assetName && *assetName)
        ns::logWarning("Attempting to get an unknown asset. %s", assetName);
    return asset;
}

// The asset of that name, or an empty one where no repository is set up (tests of views).
template <typename T> Asset<T> assetNamed(char const* name)
{
    return AssetRepository::Instance() ? AssetRepository::Instance()->_get<T>(name) : Asset<T>();
}
