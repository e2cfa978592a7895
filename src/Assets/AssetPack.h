#pragma once
// The list of (asset name, bundle file name, priority) that a game state, view, block type or
// map zone declares and queues in one call. Nothing is registered until the pack is queued.
// The strings are copied.

#include "Assets/AssetPriority.h"
#include "Assets/AssetRepository.h"
#include "Common/onPointer.h"
#include "Common/onSmartObject.h"

#include <string>
#include <vector>

class AssetPack : public onSmartObject
{
public:
    class IAssetDescription : public onSmartObject
    {
    public:
        ~IAssetDescription() override = default;
        virtual void queueLoad() = 0;
        virtual bool isLoaded() = 0;
        virtual AssetPriority getPriority() const = 0;
    };

    template <typename T> class AssetDescription : public IAssetDescription
    {
    public:
        AssetDescription(char const* assetName, char const* fileName, AssetPriority priority)
            : mAssetName(assetName ? assetName : ""), mFileName(fileName ? fileName : ""), mPriority(priority)
        {}
        void queueLoad() override
        {
            if (AssetRepository* repository = AssetRepository::Instance())
                repository->_queueLoad<T>(mPriority, mAssetName.c_str(), mFileName.c_str());
        }
        bool isLoaded() override
        {
            AssetRepository* repository = AssetRepository::Instance();
            if (!repository)
                return false;
            Asset<T> asset = repository->_get<T>(mAssetName.c_str());
            return !asset.isEmpty() && asset.getContainer()->isLoaded();
        }
        AssetPriority getPriority() const override { return mPriority; }

    private:
        std::string mAssetName;
        std::string mFileName;
        AssetPriority mPriority;
    };

    explicit AssetPack(unsigned capacity = 0) { mDescriptions.reserve(capacity); }
    ~AssetPack() override = default;

    template <typename T> void add(char const* assetName, char const* fileName, AssetPriority priority)
    {
        mDescriptions.push_back(onPointer<IAssetDescription>(new AssetDescription<T>(assetName, fileName, priority)));
    }

    void queueLoadingAll();
    // Queues the descriptions not loaded yet; with `highPriorityOnly` priority 1 is skipped.
    void queueLoadingForAllAssetsNotAlreadyLoaded(bool highPriorityOnly);

    size_t size() const { return mDescriptions.size(); }

private:
    std::vector<onPointer<IAssetDescription>> mDescriptions;
};
