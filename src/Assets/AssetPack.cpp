/*
 * Passes a load request to each description in the order added.
 */
#include "Assets/AssetPack.h"

void AssetPack::queueLoadingAll()
{
    for (onPointer<IAssetDescription> const& description : mDescriptions)
        description->queueLoad();
}

void AssetPack::queueLoadingForAllAssetsNotAlreadyLoaded(bool highPriorityOnly)
{
    for (onPointer<IAssetDescription> const& description : mDescriptions) {
        if (highPriorityOnly && description->getPriority() == kAssetPriorityLow)
            continue;
        // A description queued earlier but still not loaded is queued again.
        if (!description->isLoaded())
            description->queueLoad();
    }
}
