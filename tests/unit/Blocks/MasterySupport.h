#pragma once
// Real masteries for the block catalogue tests: groups bound to block types whose levels are
// blueprints awarding equipment, and a character whose mastery levels and owned equipment are
// set by restoring them from a small saved form.

#include "Game/Blueprint.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/Equipment.h"
#include "Game/InventoryItemRepository.h"
#include "Game/UnlockablesRepository.h"
#include "Kernel/Xml/XmlReader.h"

#include <map>
#include <string>
#include <vector>

namespace masterytest {

inline void start()
{
    UnlockablesRepository::Initialize();
    InventoryItemRepository::Initialize();
}

inline void stop()
{
    UnlockablesRepository::Shutdown();
    InventoryItemRepository::Shutdown();
}

// A mastery bound to the block type with one blueprint per level; answers the awards (with
// registered equipment when `withAwards`, else blueprints naming no item).
inline std::vector<onPointer<IInventoryItem const>> addMastery(unsigned int blockTypeId, int levels,
                                                               bool withAwards = true)
{
    InventoryItemRepository* registry = InventoryItemRepository::Instance();
    onPointer<UnlockablesGroup> group =
        UnlockablesRepository::Instance()->createUnlockableGroup("Mastery", "icon.png", "", blockTypeId);
    std::vector<onPointer<IInventoryItem const>> awards;
    for (int i = 0; i < levels; ++i) {
        int awardId = -1;
        if (withAwards) {
            onPointer<IInventoryItem> award(new Equipment(EQUIPMENT_TYPE_WEAPON, "award.png", "Award", "", {}, {}));
            registry->registerItem(award);
            awards.push_back(onPointer<IInventoryItem const>(award.get()));
            awardId = award->getUniqueId();
        }
        onPointer<IInventoryItem> blueprint(
            new Blueprint(ResourceInventory(), ResourceInventory(), 60.0f, 100, awardId, "bp.png", "Blueprint", "", 0));
        registry->registerItem(blueprint);
        group->registerUnlockable(onPointer<UnlockableInventoryItem>(
            new UnlockableInventoryItem(onPointer<IInventoryItem const>(blueprint.get()))));
    }
    return awards;
}

// Restores the given stored levels (by group id; others 0) and exactly the given owned items.
inline void restore(CharacterDescriptor& character, std::map<unsigned int, unsigned int> const& levels,
                    std::vector<onPointer<IInventoryItem const>> const& owned = {})
{
    unsigned int const groups = static_cast<unsigned int>(character.getUnlockableGroupLevels().size());
    std::string xml =
        "<character><specification><num_unlockable_levels>" + std::to_string(groups) + "</num_unlockable_levels>";
    for (unsigned int g = 0; g < groups; ++g) {
        auto found = levels.find(g);
        xml += "<unlockable_level_" + std::to_string(g) + ">" +
               std::to_string(found == levels.end() ? 0u : found->second) + "</unlockable_level_" + std::to_string(g) +
               ">";
    }
    xml += "</specification><equipments><num_elements>" + std::to_string(owned.size()) + "</num_elements>";
    for (auto const& item : owned)
        xml += "<equipment><unique_id>" + std::to_string(item->getUniqueId()) + "</unique_id></equipment>";
    xml += "</equipments></character>";
    onPointer<XmlReader> reader(
        new XmlReader(std::span<uint8_t const>(reinterpret_cast<uint8_t const*>(xml.data()), xml.size()), nullptr));
    ISerializer::Scope root(reader.get(), "character");
    character.serialize(reader.get());
}

inline onPointer<CharacterDescriptor> newCharacter()
{
    return onPointer<CharacterDescriptor>(new CharacterDescriptor("Tester", onPointer<CharacterClassification>()));
}

} // namespace masterytest
