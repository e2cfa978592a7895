/*
 * Turns the block descriptors an item is built from into its own adjustment lists and applies the
 * multiplier list to a caller's map. The frequency list is only stored here, for readers to fetch
 * through its getter.
 */
#include "Game/IInventoryItem.h"

ON_IMPLEMENT_RTTI(IInventoryItem, onSmartObject);

namespace {
std::vector<BlockAdjustment> toAdjustments(std::vector<BlockAdjustmentDescriptor> const& descriptors)
{
    std::vector<BlockAdjustment> adjustments;
    adjustments.reserve(descriptors.size());
    // Order and duplicates are kept: two descriptors for one block type stay two adjustments.
    for (BlockAdjustmentDescriptor const& descriptor : descriptors)
        adjustments.push_back({descriptor.mBlockTypeId, descriptor.mAmount});
    return adjustments;
}
} // namespace

IInventoryItem::IInventoryItem(int requiredOverallLevel, onRetainedPtr<NSString> name,
                               onRetainedPtr<NSString> iconSmall, onRetainedPtr<NSString> description,
                               std::vector<BlockAdjustmentDescriptor> const& multipliers,
                               std::vector<BlockAdjustmentDescriptor> const& frequencies)
    : mRequiredOverallLevel(requiredOverallLevel), mName(std::move(name)), mIconSmall(std::move(iconSmall)),
      mDescription(std::move(description)), mMultiplierAdjustments(toAdjustments(multipliers)),
      mFrequencyAdjustments(toAdjustments(frequencies))
{}

void IInventoryItem::adjustBlockMultipliers(std::map<int, float>& multipliers) const
{
    // Amounts add up rather than replace: a type at 1.0 with adjustments of 0.5 and 0.25 ends at
    // 1.75. Calling this twice on one map adds them twice.
    for (BlockAdjustment const& adjustment : mMultiplierAdjustments)
        multipliers[adjustment.mBlockTypeId] += adjustment.mAmount;
}
