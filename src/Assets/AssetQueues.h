#pragma once
// The two loading queues and their lock, shared by the repository and its loading thread
// (a thread that outlives a stop still finds them).

#include "Assets/AssetPriority.h"
#include "Assets/IAssetContainer.h"
#include "Common/onPointer.h"
#include "Host/Foundation/Lock.h"

#include <list>
#include <map>
#include <mutex>

struct AssetQueues
{
    using Queue = std::list<onPointer<IAssetContainer>>;

    AssetQueues() : mPriorityAssetQueue{{kAssetPriorityHigh, {}}, {kAssetPriorityLow, {}}} {}

    // Guards every look at the queues.
    ns::Lock mAssetQueueLock;
    std::map<AssetPriority, Queue> mPriorityAssetQueue;
    // Held by the loading thread from taking an entry until it is loaded, and by a thread that
    // keeps loads from landing meanwhile (AssetRepository::LoadHold).
    std::mutex mLoadGate;

    // Both queues empty (call under the lock).
    bool emptyLocked() const
    {
        return mPriorityAssetQueue.at(kAssetPriorityHigh).empty() && mPriorityAssetQueue.at(kAssetPriorityLow).empty();
    }
};
