#pragma once
// Opens a smithing game; winning it awards the equipment it describes.

#include "Game/Character/ResourceInventory.h"
#include "Game/IInventoryItem.h"

class Blueprint : public IInventoryItem
{
public:
    ON_DECLARE_RTTI

    Blueprint(ResourceInventory const& resourceCost, ResourceInventory const& resourcesToCollect, float timeToBuild,
              unsigned int crystalsCost, int describedEquipmentId, onRetainedPtr<NSString> iconSmall,
              onRetainedPtr<NSString> name, onRetainedPtr<NSString> description, int requiredOverallLevel);

    ResourceInventory const& getResourceCost() const { return mResourceCost; }
    ResourceInventory const& getResourceRequiredOut() const { return mResourcesToCollect; }
    float getTimeToBuild() const { return mTimeToBuild; }
    unsigned int getCrystalsCost() const { return mCrystalsCost; }
    int getDescribedEquipmentID() const { return mDescribedEquipmentId; }

    // The Equipment of the described id; empty when the registry has none.
    onPointer<IInventoryItem const> getReferencedItem() const override;

private:
    ResourceInventory mResourceCost;
    ResourceInventory mResourcesToCollect;
    float mTimeToBuild;
    unsigned int mCrystalsCost;
    int mDescribedEquipmentId;
};
