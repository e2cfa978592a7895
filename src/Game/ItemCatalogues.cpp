/*
 * Creates the three scrolls and hands them to the item registry, while the other catalogues only
 * hold icon file names for their getters. The registry therefore has to exist before the scroll
 * catalogue is built, whereas the other four do not depend on it. File names are kept as bare
 * pointers to string literals, which stay valid for the whole run.
 */
#include "Game/ItemCatalogues.h"

#include "Game/InventoryItemRepository.h"
#include "Game/Scroll.h"

namespace {
char const* const kScrollText = "The story begins with this and this and that and this is why its awesome and such";
} // namespace

ScrollRepository::ScrollRepository()
{
    struct Entry
    {
        unsigned int price;
        char const* name;
        char const* description;
    };
    static Entry const kScrolls[] = {
        {500, "The Norrowin", "Part one"},
        {1000, "The Middle", "Part two"},
        {1500, "The End", "Part three"},
    };
    // Table order decides the ids: in a fresh registry The Norrowin gets 1, The Middle 2 and The
    // End 3. Adding a row would shift the id of everything registered later.
    for (Entry const& entry : kScrolls) {
        onPointer<IInventoryItem> scroll(new Scroll(entry.price, entry.name, kScrollText, entry.description, 0));
        if (InventoryItemRepository* registry = InventoryItemRepository::Instance())
            registry->registerItem(scroll);
    }
    mScrollIcon = "icon_scroll.png";
}

SkillRepository::SkillRepository()
    : mGenericIcon("icon_skills.png"), mSecondIcon("skill_icon_unsiclosed.png"),
      mDefaultPicture("skill_icon_undisclosed_big.png"), mGestureIcons{"gesture_icon_swipe.png",
                                                                       "gesture_icon_pinch.png",
                                                                       "gesture_icon_pull.png"}
{}

// The position in mIconsByType is the numeric value of the equipment type, so the four names must
// keep the order of that enum.
EquipmentRepository::EquipmentRepository()
    : mFirstIcon("icon_armor.png"), mSecondIcon("skill_icon_undisclosed.png"),
      mDefaultPicture("skill_icon_undisclosed_big.png"), mIconsByType{"icon_weapons.png", "icon_armor.png",
                                                                      "icon_accessories.png",
                                                                      "tool_icon_strategist_small.png"}
{}

onRetainedPtr<NSString> EquipmentRepository::getGenericEquipmentIconFilenameByType_20x20(EquipmentType type) const
{
    int const index = static_cast<int>(type);
    // Type 2 gives icon_accessories.png, while -1 or 4 falls outside the four entries and gives
    // the first, icon_weapons.png.
    if (index < 0 || index >= static_cast<int>(mIconsByType.size()))
        return mIconsByType.front();
    return mIconsByType[static_cast<std::size_t>(index)];
}

MagicbookRepository::MagicbookRepository()
    : mSolvedIcon("icon_magicbook_solved.png"), mNotSolvedIcon("icon_magicbook.png")
{}

BlueprintRepository::BlueprintRepository()
    : mSolvedIcon("icon_blueprint_solved.png"), mNotSolvedIcon("icon_blueprint.png")
{}
