/*
 * Adjusts a block set to the character's equipment before play. apply lets the character change
 * the multipliers, sets the frequency of every wild block to zero and then divides a fixed share
 * among those whose tool the character can use. isToolUsableByCharacter decides that by following
 * the block's unlockable group to an item the character must own.
 */
#include "Game/BlockGame/Policies/EquipmentPolicies.h"

#include "Game/Block/BlockSetRepository.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/UnlockablesRepository.h"

EquipmentCompletePolicy::EquipmentCompletePolicy(onPointer<CharacterDescriptor> character, bool flag)
    : mCharacter(character), mFlag(flag)
{}

EquipmentCompletePolicy::~EquipmentCompletePolicy() = default;

void EquipmentCompletePolicy::apply(BlockSetWithFrequencies& set, std::map<int, float>& multipliers)
{
    if (mCharacter)
        mCharacter->applyEquipment(multipliers);
    // Without a catalogue the multipliers have already been applied, but the frequencies stay as
    // they were.
    BlockSetRepository* catalogue = BlockSetRepository::Instance();
    if (!catalogue)
        return;
    std::vector<onPointer<BlockData const>> const& wild = catalogue->getWildBlocks();
    unsigned int usable = 0;
    for (onPointer<BlockData const> const& type : wild) {
        unsigned int const id = static_cast<unsigned int>(type->getUniqueBlockTypeIdentifier());
        // Zeroed for all wild blocks first, so one the character cannot use never keeps an earlier
        // frequency.
        set.setFrequency(id, 0.0f);
        if (isToolUsableByCharacter(id))
            ++usable;
    }
    // Also keeps the division below from dividing by zero.
    if (usable == 0)
        return;
    for (onPointer<BlockData const> const& type : wild) {
        unsigned int const id = static_cast<unsigned int>(type->getUniqueBlockTypeIdentifier());
        // The total stays 0.075 however many tools are usable: three of them get 0.025 each, a
        // single one gets it all.
        if (isToolUsableByCharacter(id))
            set.setFrequency(id, 0.075f / float(usable));
    }
}

bool EquipmentCompletePolicy::isToolUsableByCharacter(unsigned int blockTypeId) const
{
    UnlockablesRepository* unlockables = UnlockablesRepository::Instance();
    if (!unlockables || !mCharacter)
        return false;
    auto group = unlockables->getGroupForBlockId(blockTypeId);
    // A level below 0 rules the group out; level 0 is enough to go on.
    if (!group || mCharacter->getCurrentLevelForGroup(group->getUniqueId()) < 0)
        return false;
    // A group without unlockables has no first item to own.
    if (group->getMaxUnlockableId() == static_cast<unsigned int>(-1))
        return false;
    // Only the first unlockable counts. Ownership is tested on the item its inventory item refers
    // to, and a gap anywhere in that chain means the tool is not usable.
    auto unlockable = group->getUnlockableItem(0);
    onPointer<IInventoryItem const> item = unlockable ? unlockable->getInventoryItem() : nullptr;
    onPointer<IInventoryItem const> award = item ? item->getReferencedItem() : nullptr;
    return award && mCharacter->ownsItem(award.get());
}
