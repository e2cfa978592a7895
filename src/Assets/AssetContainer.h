#pragma once
// The container of one asset class T. What the repository asks of T (a platform object,
// derived from ns::Object):
//   static ns::Ref<T> assetFromFile(std::string const& fileName); // null when it cannot load
//   int getAssetSize() const;                                      // bytes held
// The file name is passed as the declaring code wrote it; T finds its file from it.

#include "Assets/IAssetContainer.h"
#include "Host/Foundation/Object.h"
#include "Host/Foundation/Time.h"

#include <atomic>
#include <mutex>
#include <utility>

template <typename T> class AssetContainer final : public IAssetContainer
{
public:
    AssetContainer(std::string fileName, std::string assetName)
        : mFileName(std::move(fileName)), mAssetName(std::move(assetName)), mLastUsedTime(ns::monotonicTime())
    {}

    void loadNowAndBlock() override
    {
        std::lock_guard lock(mMutex);
        loadLocked();
    }

    bool isLoaded() const override { return !mIsLoading.load() && mHasObject.load(); }

    std::string getFileName() const override
    {
        std::lock_guard lock(mMutex);
        return mFileName;
    }

    int getSize() const override
    {
        std::lock_guard lock(mMutex);
        return mObject && !mIsLoading.load() ? mObject->getAssetSize() : 0;
    }

    void markUsed() override { mLastUsedTime.store(ns::monotonicTime()); }
    double getLastUsedTime() const override { return mLastUsedTime.load(); }
    void setLastUsedTime(double seconds) override { mLastUsedTime.store(seconds); }

    void unload() override
    {
        ns::Ref<T> released;
        std::lock_guard lock(mMutex);
        mIsLoading.store(false);
        released = std::move(mObject);
        mObject = nullptr;
        mHasObject.store(false);
    }

    std::type_index getAssetType() const override { return typeid(T); }
    std::string const& getAssetName() const override { return mAssetName; }

    void replaceFileName(std::string const& fileName) override
    {
        ns::Ref<T> released;
        std::lock_guard lock(mMutex);
        mFileName = fileName;
        mIsLoading.store(false);
        released = std::move(mObject);
        mObject = nullptr;
        mHasObject.store(false);
    }

    // Every use: loads the slot first when it holds no object, marks it used, and answers
    // the object (null when the file cannot be loaded). The answer keeps the object alive.
    ns::Ref<T> use()
    {
        ns::Ref<T> object;
        {
            std::lock_guard lock(mMutex);
            if (!mObject)
                loadLocked();
            object = mObject;
        }
        markUsed();
        return object;
    }

    // Test and tool use: the object without loading or marking.
    ns::Ref<T> peek() const
    {
        std::lock_guard lock(mMutex);
        return mObject;
    }

private:
    void loadLocked()
    {
        mIsLoading.store(true);
        ns::Ref<T> object = T::assetFromFile(mFileName);
        std::swap(mObject, object);
        mHasObject.store(bool(mObject));
        mIsLoading.store(false);
    }

    // Held for a whole load, so loads of one container never overlap.
    mutable std::mutex mMutex;
    ns::Ref<T> mObject;
    std::string mFileName;
    const std::string mAssetName;
    std::atomic<bool> mIsLoading{false};
    std::atomic<bool> mHasObject{false};
    std::atomic<double> mLastUsedTime;
};
