/*
 * Reads masteries, their levels and the items of those levels through an ISerializer, then turns
 * them into registered items and groups. Constructing an UnlockablesDescriptor reads the whole
 * tree: each level reads its unlockable and award polymorphically, and each item reads the common
 * keys before those of its own kind. Required numbers are set to marker values before reading, and
 * findFault looks for markers that are still there. createAndRegister on the group runs findFault
 * on every level first, and only levels that pass may create items. Within a level the award is
 * registered before the unlockable, which needs the award's id.
 */
#include "Game/InventoryDescriptors.h"

#include "Game/Block/BlockSetRepository.h"
#include "Game/Blueprint.h"
#include "Game/Equipment.h"
#include "Game/InventoryItemRepository.h"
#include "Game/Magicbook.h"
#include "Game/Skill.h"
#include "Game/UnlockableInventoryItem.h"
#include "Game/UnlockablesRepository.h"
#include "Host/Foundation/Log.h"
#include "Kernel/IO/ISerializer.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

// The base class is abstract and cannot be built from the file, so only the four concrete kinds
// use the deserializable form.
ON_IMPLEMENT_RTTI(InventoryDescriptor, onSmartObject);
ON_IMPLEMENT_RTTI_DESERIALIZABLE(BlueprintDescriptor, InventoryDescriptor);
ON_IMPLEMENT_RTTI_DESERIALIZABLE(MagicbookDescriptor, InventoryDescriptor);
ON_IMPLEMENT_RTTI_DESERIALIZABLE(EquipmentDescriptor, InventoryDescriptor);
ON_IMPLEMENT_RTTI_DESERIALIZABLE(SkillDescriptor, InventoryDescriptor);

namespace {

// Keys that have no default are preset to these, so a missing key shows after reading.
constexpr unsigned int kMissingUnsigned = UINT_MAX;
// The marker cannot be told apart from the same value written in the file, so INT_MIN, like
// UINT_MAX and NaN, is not usable as real data.
constexpr int kMissingInt = INT_MIN;
constexpr float kMissingFloat = std::numeric_limits<float>::quiet_NaN();

bool missing(unsigned int value) { return value == kMissingUnsigned; }
bool missing(int value) { return value == kMissingInt; }
// NaN compares unequal even to itself, so a test with == would never find the marker.
bool missing(float value) { return std::isnan(value); }

// Reads or writes "resource_0" to "resource_4" inside the named scope, depending on the
// serializer's direction. When reading, the caller must have filled the array with the marker
// first, or an absent amount would pass as 0.
void serializeAmounts(ISerializer* serializer, char const* scope, ResourceAmounts& amounts)
{
    ISerializer::Scope open(serializer, scope);
    char key[24];
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        std::snprintf(key, sizeof key, "%s_%zu", "resource", i);
        serializer->io(key, amounts[i]);
    }
}

// One routine serves both directions. The count starts as the list's size, which is what writing
// needs, and reading replaces it with the number in the file.
void serializeAdjustments(ISerializer* serializer, char const* series, std::vector<BlockAdjustmentDescriptor>& list)
{
    ISerializer::Scope open(serializer, series, true);
    unsigned int count = static_cast<unsigned int>(list.size());
    serializer->serializeNumElementsInScopeSeries(count);
    if (serializer->isReading()) {
        list.clear();
        // Bounds the work and memory that a huge count can cause: with a count of 2000, the first
        // 1024 entries are read and the rest ignored without a message.
        for (unsigned int i = 0; i < count && i < InventoryDescriptorLimits::kMaxListEntries; ++i) {
            ISerializer::Scope element(serializer, "block");
            BlockAdjustmentDescriptor adjustment;
            // Set for each element before it is read, so that adjustmentsFault can spot a block
            // without an amount.
            adjustment.mAmount = kMissingFloat;
            adjustment.serialize(serializer);
            list.push_back(adjustment);
        }
        return;
    }
    for (BlockAdjustmentDescriptor& adjustment : list) {
        ISerializer::Scope element(serializer, "block");
        adjustment.serialize(serializer);
    }
}

// Stops at the first missing amount and names only the scope, not the index. An empty string means
// that nothing is missing.
std::string amountsFault(ResourceAmounts const& amounts, char const* scope)
{
    for (unsigned int amount : amounts)
        if (missing(amount))
            return std::string("a resource amount of \"") + scope + "\" is missing";
    return {};
}

std::string adjustmentsFault(std::vector<BlockAdjustmentDescriptor> const& list)
{
    for (BlockAdjustmentDescriptor const& adjustment : list)
        if (missing(adjustment.mAmount))
            return "a \"block\" has no \"amount\"";
    return {};
}

// A zero inventory holding the five amounts at the resource types' ids.
ResourceInventory resourcesFrom(ResourceAmounts const& amounts)
{
    // Amounts are paired with resource types by position, so reordering the catalogue's resource
    // blocks changes what "resource_0" pays for. Amounts beyond the number of resource types are
    // dropped, and without a catalogue the inventory stays at zero.
    ResourceInventory inventory;
    BlockSetRepository* blocks = BlockSetRepository::Instance();
    if (!blocks)
        return inventory;
    auto const& resources = blocks->getResourceBlocks();
    for (std::size_t i = 0; i < amounts.size() && i < resources.size(); ++i)
        inventory.adjustResource(resources[i]->getUniqueBlockTypeIdentifier(), static_cast<float>(amounts[i]));
    return inventory;
}

// Truncated to a whole number, kept inside unsigned.
unsigned int crystalPrice(float crystals)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, gives 0
    // along with zero and negative prices.
    if (!(crystals > 0.0f))
        return 0u;
    // 4294967040 is the largest float below 2^32; converting a float of 2^32 or more to a 32-bit
    // unsigned is undefined, so larger prices stop there. A price of 12.9 becomes 12.
    return crystals >= 4294967040.0f ? 4294967040u : static_cast<unsigned int>(crystals);
}

// Takes over the newly created item. The registry gives it its unique id, so the id is meaningful
// only after this call. Without a registry the item is still returned, but unregistered.
onPointer<IInventoryItem> registered(IInventoryItem* item)
{
    onPointer<IInventoryItem> pointer(item);
    if (InventoryItemRepository* registry = InventoryItemRepository::Instance())
        registry->registerItem(pointer);
    return pointer;
}

} // namespace

// Common ------------------------------------------------------------------------------------

void InventoryDescriptor::serialize(ISerializer* serializer)
{
    serializer->io("icon_small", mIconSmall);
    serializer->io("name", mName);
    serializer->io("description", mDescription);
    // Runs last, so each kind's own keys follow the three common ones in both directions.
    nviSerialize(serializer);
}

// Blueprint ---------------------------------------------------------------------------------

BlueprintDescriptor::BlueprintDescriptor(ISerializer* serializer)
{
    // The markers must be in place before serialize runs; the header's zero defaults would make a
    // missing cost look like a free blueprint.
    mResourceCost.fill(kMissingUnsigned);
    mResourcesToCollect.fill(kMissingUnsigned);
    mTimeToComplete = kMissingFloat;
    mCrystalsToPurchase = kMissingFloat;
    // Called from this constructor's body, where virtual calls already reach this class's
    // nviSerialize. From the base constructor the same call would hit the pure virtual function.
    InventoryDescriptor::serialize(serializer);
}

void BlueprintDescriptor::nviSerialize(ISerializer* serializer)
{
    serializeAmounts(serializer, "resource_cost", mResourceCost);
    serializeAmounts(serializer, "resource_completion_criteria", mResourcesToCollect);
    serializer->io("time_to_complete", mTimeToComplete);
    serializer->io("crystals_to_purchase", mCrystalsToPurchase);
}

// Reports only the first fault, in the order the keys are read. It tests presence, not range;
// crystalPrice deals with odd prices later.
std::string BlueprintDescriptor::findFault() const
{
    std::string fault = amountsFault(mResourceCost, "resource_cost");
    if (fault.empty())
        fault = amountsFault(mResourcesToCollect, "resource_completion_criteria");
    if (fault.empty() && missing(mTimeToComplete))
        fault = "\"time_to_complete\" is missing";
    if (fault.empty() && missing(mCrystalsToPurchase))
        fault = "\"crystals_to_purchase\" is missing";
    return fault;
}

// describedId is the id of the award this blueprint leads to, as passed by
// LevelDescriptor::createAndRegister, or -1 if there is none.
onPointer<IInventoryItem> BlueprintDescriptor::createAndRegister(int describedId, int requiredLevel) const
{
    return registered(new Blueprint(resourcesFrom(mResourceCost), resourcesFrom(mResourcesToCollect), mTimeToComplete,
                                    crystalPrice(mCrystalsToPurchase), describedId, mIconSmall, mName, mDescription,
                                    requiredLevel));
}

// Magicbook ---------------------------------------------------------------------------------

void MagicbookDescriptor::CellDescriptor::serialize(ISerializer* serializer)
{
    serializer->io("x", mX);
    serializer->io("y", mY);
    serializer->io("type", mBlockTypeName);
    // The id is derived from the name and is not itself stored, so a change to mBlockTypeId alone
    // is lost on writing.
    if (serializer->isReading())
        mBlockTypeId = resolveBlockTypeName(mBlockTypeName);
}

MagicbookDescriptor::MagicbookDescriptor(ISerializer* serializer)
{
    mResourceCost.fill(kMissingUnsigned);
    mNumTurns = kMissingUnsigned;
    mCrystalsToPurchase = kMissingFloat;
    InventoryDescriptor::serialize(serializer);
}

void MagicbookDescriptor::nviSerialize(ISerializer* serializer)
{
    serializeAmounts(serializer, "resource_cost", mResourceCost);
    serializer->io("num_turns", mNumTurns);
    serializer->io("crystals_to_purchase", mCrystalsToPurchase);
    ISerializer::Scope grid(serializer, "grid_setup", true);
    unsigned int count = static_cast<unsigned int>(mCells.size());
    serializer->serializeNumElementsInScopeSeries(count);
    if (serializer->isReading()) {
        mCells.clear();
        for (unsigned int i = 0; i < count && i < InventoryDescriptorLimits::kMaxListEntries; ++i) {
            ISerializer::Scope element(serializer, "cell");
            CellDescriptor cell;
            // A cell that lacks a coordinate keeps UINT_MAX, which findFault then rejects as lying
            // outside the board, so no separate missing check is needed.
            cell.mX = kMissingUnsigned;
            cell.mY = kMissingUnsigned;
            cell.serialize(serializer);
            mCells.push_back(cell);
        }
        return;
    }
    for (CellDescriptor& cell : mCells) {
        ISerializer::Scope element(serializer, "cell");
        cell.serialize(serializer);
    }
}

std::string MagicbookDescriptor::findFault() const
{
    std::string fault = amountsFault(mResourceCost, "resource_cost");
    if (fault.empty() && missing(mNumTurns))
        fault = "\"num_turns\" is missing";
    if (fault.empty() && missing(mCrystalsToPurchase))
        fault = "\"crystals_to_purchase\" is missing";
    unsigned int const columns = static_cast<unsigned int>(alchemyGridDimensions.x);
    unsigned int const rows = static_cast<unsigned int>(alchemyGridDimensions.y);
    // Valid coordinates run from 0 to one less than the dimension. One bad cell makes the whole
    // magicbook, and with it its level, unusable.
    for (CellDescriptor const& cell : mCells)
        if (fault.empty() && (cell.mX >= columns || cell.mY >= rows))
            fault = "a \"cell\" lies outside the " + std::to_string(columns) + " x " + std::to_string(rows) + " board";
    return fault;
}

onPointer<IInventoryItem> MagicbookDescriptor::createAndRegister(int describedId, int requiredLevel) const
{
    unsigned int const columns = static_cast<unsigned int>(alchemyGridDimensions.x);
    unsigned int const rows = static_cast<unsigned int>(alchemyGridDimensions.y);
    BlockSetRepository* blocks = BlockSetRepository::Instance();
    // Squares that no cell mentions hold this id; 5 is used if the catalogue or its empty block is
    // unavailable.
    int const empty = blocks && blocks->getEmptyBlock() ? blocks->getEmptyBlock()->getUniqueBlockTypeIdentifier() : 5;
    // The outer index is the column, so squares are addressed as grid[x][y]. If two cells name the
    // same square, the later one wins.
    Magicbook::Grid grid(columns, std::vector<int>(rows, empty));
    // Repeats the bounds test of findFault, so a stray cell cannot write past the grid even if
    // findFault was not called.
    for (CellDescriptor const& cell : mCells)
        if (cell.mX < columns && cell.mY < rows)
            grid[cell.mX][cell.mY] = cell.mBlockTypeId;
    return registered(new Magicbook(resourcesFrom(mResourceCost), mNumTurns, std::move(grid),
                                    crystalPrice(mCrystalsToPurchase), describedId, mIconSmall, mName, mDescription,
                                    requiredLevel));
}

// Equipment ---------------------------------------------------------------------------------

EquipmentDescriptor::EquipmentDescriptor(ISerializer* serializer)
{
    // The lists need no marker here, because serializeAdjustments sets one for each element it
    // reads.
    mEquipmentType = kMissingInt;
    InventoryDescriptor::serialize(serializer);
}

void EquipmentDescriptor::nviSerialize(ISerializer* serializer)
{
    serializeAdjustments(serializer, "multipliers", mMultipliers);
    serializeAdjustments(serializer, "frequencies", mFrequencies);
    serializer->io("equipment_type", mEquipmentType);
}

std::string EquipmentDescriptor::findFault() const
{
    // Must come before the range test, which would otherwise report the marker as the strange
    // value -2147483648.
    if (missing(mEquipmentType))
        return "\"equipment_type\" is missing";
    if (mEquipmentType < EQUIPMENT_TYPE_WEAPON || mEquipmentType > EQUIPMENT_TYPE_TOOL)
        return "\"equipment_type\" " + std::to_string(mEquipmentType) + " is not 0 to 3";
    std::string fault = adjustmentsFault(mMultipliers);
    return fault.empty() ? adjustmentsFault(mFrequencies) : fault;
}

// Ignores both arguments, since equipment neither describes another item nor carries a required
// level. The cast to EquipmentType relies on the range check in findFault.
onPointer<IInventoryItem> EquipmentDescriptor::createAndRegister(int, int) const
{
    return registered(new Equipment(static_cast<EquipmentType>(mEquipmentType), mIconSmall, mName, mDescription,
                                    mMultipliers, mFrequencies));
}

// Skill -------------------------------------------------------------------------------------

SkillDescriptor::SkillDescriptor(ISerializer* serializer) { InventoryDescriptor::serialize(serializer); }

void SkillDescriptor::nviSerialize(ISerializer* serializer)
{
    serializer->io("icon_large", mIconLarge);
    serializeAdjustments(serializer, "multipliers", mMultipliers);
    serializeAdjustments(serializer, "frequencies", mFrequencies);
}

// Only the adjustment lists are checked; a skill has no required number of its own. Multipliers
// are reported before frequencies.
std::string SkillDescriptor::findFault() const
{
    std::string fault = adjustmentsFault(mMultipliers);
    return fault.empty() ? adjustmentsFault(mFrequencies) : fault;
}

onPointer<IInventoryItem> SkillDescriptor::createAndRegister(int, int) const
{
    return registered(new Skill(mIconLarge, mIconSmall, mName, mDescription, mMultipliers, mFrequencies));
}

// Level -------------------------------------------------------------------------------------

LevelDescriptor::LevelDescriptor(ISerializer* serializer)
{
    mRequiredOverallLevel = kMissingInt;
    serialize(serializer);
}

// The two polymorphic reads create whichever item kind the data names. A pointer still null
// afterwards is caught by findFault.
void LevelDescriptor::serialize(ISerializer* serializer)
{
    serializer->io("required_overall_level", mRequiredOverallLevel);
    serializer->serializePolymorphic("unlockable", mUnlockable);
    serializer->serializePolymorphic("award", mAward);
}

// The null checks come before the nested calls, which dereference both pointers. A nested fault
// gets a prefix, for example: its award: "equipment_type" is missing.
std::string LevelDescriptor::findFault() const
{
    if (missing(mRequiredOverallLevel))
        return "\"required_overall_level\" is missing";
    if (!mUnlockable)
        return "its \"unlockable\" is missing or of an unknown kind";
    if (!mAward)
        return "its \"award\" is missing or of an unknown kind";
    std::string fault = mAward->findFault();
    if (!fault.empty())
        return "its award: " + fault;
    fault = mUnlockable->findFault();
    return fault.empty() ? fault : "its unlockable: " + fault;
}

// Call only after findFault has returned empty, as both pointers are used unchecked.
onPointer<IInventoryItem> LevelDescriptor::createAndRegister() const
{
    // The award has to be registered first because registration assigns the id that the unlockable
    // stores. It gets -1 for both arguments, as it describes nothing and has no level requirement.
    onPointer<IInventoryItem> award = mAward->createAndRegister(-1, -1);
    return mUnlockable->createAndRegister(award ? award->getUniqueId() : -1, mRequiredOverallLevel);
}

// Group -------------------------------------------------------------------------------------

UnlockablesDescriptor::UnlockablesDescriptor(ISerializer* serializer) { serialize(serializer); }

void UnlockablesDescriptor::serialize(ISerializer* serializer)
{
    serializer->io("name", mName);
    serializer->io("icon", mIcon);
    serializer->io("block_type", mBlockTypeName);
    serializer->io("description", mDescription);
    ISerializer::Scope levels(serializer, "levels", true);
    unsigned int count = static_cast<unsigned int>(mLevels.size());
    serializer->serializeNumElementsInScopeSeries(count);
    if (serializer->isReading()) {
        mLevels.clear();
        for (unsigned int i = 0; i < count && i < InventoryDescriptorLimits::kMaxListEntries; ++i) {
            ISerializer::Scope element(serializer, "level");
            // The level reads itself while being constructed in place, so its "level" scope must
            // already be open.
            mLevels.emplace_back(serializer);
        }
        return;
    }
    for (LevelDescriptor& level : mLevels) {
        ISerializer::Scope element(serializer, "level");
        level.serialize(serializer);
    }
}

void UnlockablesDescriptor::createAndRegister() const
{
    std::string const name = mName.str();
    // Holds pointers into mLevels, which stay valid because this const method does not change the
    // vector. Usable levels keep their file order: if the second of three is faulty, the third is
    // registered second.
    std::vector<LevelDescriptor const*> sound;
    for (std::size_t i = 0; i < mLevels.size(); ++i) {
        std::string const fault = mLevels[i].findFault();
        if (fault.empty())
            sound.push_back(&mLevels[i]);
        else
            ns::log("Item definitions: level %zu of \"%s\" skipped: %s", i + 1, name.c_str(), fault.c_str());
    }
    // A mastery without levels could never be completed nor advanced.
    if (sound.empty()) {
        ns::log("Item definitions: mastery \"%s\" has no usable level; skipped", name.c_str());
        return;
    }
    UnlockablesRepository* unlockables = UnlockablesRepository::Instance();
    // Leaves before any award or unlockable has been created, so no items end up registered
    // without a group.
    if (!unlockables)
        return;
    onPointer<UnlockablesGroup> group = unlockables->createUnlockableGroup(
        mName, mIcon, mDescription, static_cast<unsigned int>(resolveBlockTypeName(mBlockTypeName)));
    for (LevelDescriptor const* level : sound)
        group->registerUnlockable(onPointer<UnlockableInventoryItem>(
            new UnlockableInventoryItem(onPointer<IInventoryItem const>(level->createAndRegister().get()))));
}
