#pragma once
// Handles of asset slots. A handle is a value sharing its slot's container; every use goes
// through the container (loading it on the calling thread when it is empty) and marks it used.
// Saved as the asset's "name" and re-attached by name when read, without loading.

#include "Assets/AssetContainer.h"
#include "Common/onPointer.h"
#include "Common/onRetainedPtr.h"

class ISerializer;

class AssetSerialization
{
public:
    virtual onRetainedPtr<NSString> getAssetName() const = 0;
    virtual void setUntypedContainer(onPointer<IAssetContainer> container) = 0;

    // One string "name" in the open scope; reading re-attaches the registered slot of that
    // name (nothing is loaded; unknown or foreign names leave the handle empty).
    void serialize(ISerializer* serializer);

protected:
    // Handles are never deleted through this base.
    ~AssetSerialization() = default;
};

template <typename T> class Asset : public AssetSerialization
{
public:
    Asset() = default;
    explicit Asset(onPointer<AssetContainer<T>> container) : mAsset(std::move(container)) {}
    Asset(Asset const&) = default;
    Asset& operator=(Asset const&) = default;
    virtual ~Asset() = default;

    onRetainedPtr<NSString> getAssetName() const override
    {
        return mAsset ? onRetainedPtr<NSString>(mAsset->getAssetName()) : onRetainedPtr<NSString>("");
    }

    void setUntypedContainer(onPointer<IAssetContainer> container) override
    {
        if (container && container->getAssetType() == typeid(T))
            mAsset = onPointer<AssetContainer<T>>(static_cast<AssetContainer<T>*>(container.get()));
        else
            mAsset = nullptr;
    }

    // The asset object (null for an empty handle or a file that cannot be loaded); see
    // AssetContainer::use. The answer keeps the object alive while it is held.
    ns::Ref<T> get() const { return mAsset ? mAsset->use() : ns::Ref<T>(); }
    // For calls on an asset known to load: asset->draw(...). Check get() where it may not.
    ns::Ref<T> operator->() const { return get(); }

    bool isEmpty() const { return !mAsset; }
    explicit operator bool() const { return bool(mAsset); }
    onPointer<AssetContainer<T>> const& getContainer() const { return mAsset; }

private:
    onPointer<AssetContainer<T>> mAsset;
};
