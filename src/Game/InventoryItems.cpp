// The five item kinds.

#include "Game/Blueprint.h"
#include "Game/Equipment.h"
#include "Game/InventoryItemRepository.h"
#include "Game/Magicbook.h"
#include "Game/Scroll.h"
#include "Game/Skill.h"

// Each kind gets its own type object here, and the registry uses those objects' addresses as map
// keys, so an id is looked up only among items of exactly that class.
ON_IMPLEMENT_RTTI(Blueprint, IInventoryItem);
ON_IMPLEMENT_RTTI(Magicbook, IInventoryItem);
ON_IMPLEMENT_RTTI(Scroll, IInventoryItem);
ON_IMPLEMENT_RTTI(Equipment, IInventoryItem);
ON_IMPLEMENT_RTTI(Skill, IInventoryItem);

// A const at namespace scope is normally private to its file; the extern declaration in
// Magicbook.h gives this one external linkage, so that include has to stay. It reads as 6 columns
// of 7 rows, in the same x-then-y order as Magicbook::Grid.
AlchemyGridDimensions const alchemyGridDimensions{6.0f, 7.0f};

namespace {
std::vector<BlockAdjustmentDescriptor> const kNoAdjustments;

// The registry is asked afresh at each call and nothing is cached. The result is empty when there
// is no registry yet, or when the id belongs to an item of another class.
onPointer<IInventoryItem const> findInRegistry(onRTTI const* type, int id)
{
    InventoryItemRepository* registry = InventoryItemRepository::Instance();
    return registry ? registry->findItem(type, id) : onPointer<IInventoryItem const>();
}
} // namespace

// The icon comes before the name here, but the base class takes the name first. All three strings
// have the same type, so the compiler would not notice a swap.
Blueprint::Blueprint(ResourceInventory const& resourceCost, ResourceInventory const& resourcesToCollect,
                     float timeToBuild, unsigned int crystalsCost, int describedEquipmentId,
                     onRetainedPtr<NSString> iconSmall, onRetainedPtr<NSString> name,
                     onRetainedPtr<NSString> description, int requiredOverallLevel)
    : IInventoryItem(requiredOverallLevel, std::move(name), std::move(iconSmall), std::move(description),
                     kNoAdjustments, kNoAdjustments),
      mResourceCost(resourceCost), mResourcesToCollect(resourcesToCollect), mTimeToBuild(timeToBuild),
      mCrystalsCost(crystalsCost), mDescribedEquipmentId(describedEquipmentId)
{}

// Only the id is stored and it is resolved on demand, so the equipment may be registered before or
// after the blueprint.
onPointer<IInventoryItem const> Blueprint::getReferencedItem() const
{
    return findInRegistry(&Equipment::s_RTTI, mDescribedEquipmentId);
}

// The number of turns is held as a float and cast back by getNumTurns, which is exact for whole
// numbers up to 16,777,216: 12 becomes 12.0f and then 12 again.
Magicbook::Magicbook(ResourceInventory const& resourceCost, unsigned int numTurns, Grid initialGrid,
                     unsigned int crystalsCost, int describedSkillId, onRetainedPtr<NSString> iconSmall,
                     onRetainedPtr<NSString> name, onRetainedPtr<NSString> description, int requiredOverallLevel)
    : IInventoryItem(requiredOverallLevel, std::move(name), std::move(iconSmall), std::move(description),
                     kNoAdjustments, kNoAdjustments),
      mResourceCost(resourceCost), mNumTurns(static_cast<float>(numTurns)), mInitialGrid(std::move(initialGrid)),
      mCrystalsCost(crystalsCost), mDescribedSkillId(describedSkillId)
{}

onPointer<IInventoryItem const> Magicbook::getReferencedItem() const
{
    return findInRegistry(&Skill::s_RTTI, mDescribedSkillId);
}

Scroll::Scroll(unsigned int crystalsCost, onRetainedPtr<NSString> name, onRetainedPtr<NSString> longText,
               onRetainedPtr<NSString> description, unsigned int number)
    : IInventoryItem(0, std::move(name), onRetainedPtr<NSString>("icon_scroll.png"), std::move(description),
                     kNoAdjustments, kNoAdjustments),
      mCrystalsCost(crystalsCost), mLongText(std::move(longText)), mNumber(number)
{}

Equipment::Equipment(EquipmentType type, onRetainedPtr<NSString> iconSmall, onRetainedPtr<NSString> name,
                     onRetainedPtr<NSString> description, std::vector<BlockAdjustmentDescriptor> const& multipliers,
                     std::vector<BlockAdjustmentDescriptor> const& frequencies)
    : IInventoryItem(0, std::move(name), std::move(iconSmall), std::move(description), multipliers, frequencies),
      mEquipmentType(type)
{}

// The first string is accepted but ignored, so callers still have to pass it: of four strings, the
// second becomes the icon, the third the name and the fourth the description.
Skill::Skill(onRetainedPtr<NSString>, onRetainedPtr<NSString> iconSmall, onRetainedPtr<NSString> name,
             onRetainedPtr<NSString> description, std::vector<BlockAdjustmentDescriptor> const& multipliers,
             std::vector<BlockAdjustmentDescriptor> const& frequencies)
    : IInventoryItem(0, std::move(name), std::move(iconSmall), std::move(description), multipliers, frequencies)
{}
