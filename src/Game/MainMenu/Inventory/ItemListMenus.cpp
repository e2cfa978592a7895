/*
 * Collects what each inventory list shows and opens the detail page behind a row. Every page
 * gathers its list in the constructor, either from the character's history lists by way of
 * unsolved() or from the owned references by way of ownedItems(), and does not refresh it
 * afterwards. ItemListPage later asks for the icon, the names and the detail page, using the row
 * number as index into that same list. Names and list must therefore keep the same length and
 * order. A null character gives an empty list.
 */
#include "Game/MainMenu/Inventory/ItemListMenus.h"

#include "Game/Blueprint.h"
#include "Game/InventoryItemRepository.h"
#include "Game/ItemCatalogues.h"
#include "Game/Magicbook.h"
#include "Game/MainMenu/Inventory/ItemDetailMenus.h"
#include "Game/MainMenu/Shared/InventoryPageParts.h"

namespace {

// The item registry's item of a class for every owned reference of that class that it knows.
template <typename Item> std::vector<onPointer<Item const>> ownedItems(CharacterDescriptor* character)
{
    // Items come out in the order of the owned references, and two references to the same item
    // give two entries.
    std::vector<onPointer<Item const>> items;
    InventoryItemRepository* registry = InventoryItemRepository::Instance();
    if (!character || !registry)
        return items;
    // hold stays in scope until the function returns, so the whole walk over the owned references
    // runs under it.
    auto hold = character->lockRecord();
    // The class's s_RTTI selects the list. There may be no such list, and a single reference may
    // be null or unknown to the registry; each of these cases simply adds nothing.
    if (CharacterDescriptor::ReferenceList* owned = character->getInventoryOfType(&Item::s_RTTI))
        for (onPointer<DescriptorReference> const& reference : owned->getItems())
            if (onPointer<Item const> item = reference ? registry->findItem<Item>(reference->getUniqueId()) : nullptr)
                items.push_back(item);
    return items;
}

// The entries of a history list whose game is not won and whose item the registry knows.
template <typename Entry, typename Item>
std::vector<onPointer<Entry const>> unsolved(RecordableVector<Entry> const& histories,
                                             onPointer<Item const> (Entry::*itemOf)() const)
{
    // itemOf is the entry's own getter, getBlueprint or getMagicbook, so one template serves both
    // histories. Of three entries, one won, one open with a known item and one open with an
    // unknown item, only the second is kept.
    std::vector<onPointer<Entry const>> entries;
    // The null test comes first because the other two tests dereference the entry.
    for (onPointer<Entry> const& entry : histories.getItems())
        if (entry && !entry->hasBeenCompleted() && ((*entry).*itemOf)())
            entries.push_back(onPointer<Entry const>(entry.get()));
    return entries;
}

std::string toolIcon()
{
    EquipmentRepository* repository = EquipmentRepository::Instance();
    return repository ? repository->getGenericEquipmentIconFilenameByType_20x20(EQUIPMENT_TYPE_TOOL).str() : "";
}

ns::Ref<ui::View> listHeader(float tableWidth) { return InventoryPageParts::plainView(tableWidth, 60); }

} // namespace

// --- Blueprints ---

BlueprintsMenu::BlueprintsMenu(onPointer<CharacterDescriptor> character, bool, std::string const& backButtonText,
                               UITargetAction<> event)
    : ItemListPage("Blueprints", "Blueprints", backButtonText, std::move(event)), mCharacter(character)
{
    if (mCharacter) {
        // The hold spans the whole call of unsolved(), which walks a list obtained from the
        // character.
        auto hold = mCharacter->lockRecord();
        mBlueprintsNotSolved = unsolved(mCharacter->getBlueprintInventory(), &BlueprintWithHistory::getBlueprint);
    }
}

std::string BlueprintsMenu::rowIcon() const
{
    BlueprintRepository* repository = BlueprintRepository::Instance();
    return repository ? repository->getGenericBlueprintIconFilenameNotSolved_20x20().str() : "";
}

std::vector<std::string> BlueprintsMenu::itemNames() const
{
    // An entry whose item can no longer be found still gives an empty name instead of being
    // skipped. With entries A, B and C and no item for B, the names are A, empty, C, so row 2
    // still opens C.
    std::vector<std::string> names;
    for (onPointer<BlueprintWithHistory const> const& entry : mBlueprintsNotSolved)
        names.push_back(entry->getBlueprint() ? entry->getBlueprint()->getName().str() : std::string());
    return names;
}

ns::Ref<ui::View> BlueprintsMenu::createHeaderForSection(int section) const
{
    return section == 0 ? InventoryPageParts::tallCaptionHeader("Not Built Yet")
                        : InventoryPageParts::shortCaptionHeader("");
}

ns::Ref<ui::View> BlueprintsMenu::createFooterForSection(int section) const
{
    // The list has one section, so section 0 is also the last one, for which ItemDetailPage passes
    // true as well.
    return InventoryPageParts::spacerFooter(section == 0, mTableRect.width());
}

ns::Ref<ui::ViewController> BlueprintsMenu::detailPageForRow(std::size_t row)
{
    // The vector does not check row; itemSelectedInSection has already compared it with the number
    // of names. The new page's back-button text is this list's title.
    return ns::make<SpecificBlueprintMenuNotSolved>(mBlueprintsNotSolved[row], true, "Blueprints", mainMenuEvent());
}

// --- Magicbooks ---

MagicbooksMenu::MagicbooksMenu(onPointer<CharacterDescriptor> character, bool, std::string const& backButtonText,
                               UITargetAction<> event)
    : ItemListPage("Magicbooks", "Books", backButtonText, std::move(event)), mCharacter(character)
{
    if (mCharacter) {
        auto hold = mCharacter->lockRecord();
        // Won books are left out here, which is why the rows lead to the unsolved detail page.
        mNotSolvedMagicbooks = unsolved(mCharacter->getMagicbookInventory(), &MagicbookWithHistory::getMagicbook);
    }
}

std::string MagicbooksMenu::rowIcon() const
{
    MagicbookRepository* repository = MagicbookRepository::Instance();
    return repository ? repository->getGenericMagicbookIconFilenameNotSolved_20x20().str() : "";
}

std::vector<std::string> MagicbooksMenu::itemNames() const
{
    // As in BlueprintsMenu, one name per entry, found or not, keeps the row numbers valid.
    std::vector<std::string> names;
    for (onPointer<MagicbookWithHistory const> const& entry : mNotSolvedMagicbooks)
        names.push_back(entry->getMagicbook() ? entry->getMagicbook()->getName().str() : std::string());
    return names;
}

ns::Ref<ui::View> MagicbooksMenu::createHeaderForSection(int section) const
{
    return section == 0 ? InventoryPageParts::tallCaptionHeader("Not Learned Yet")
                        : InventoryPageParts::shortCaptionHeader("");
}

ns::Ref<ui::View> MagicbooksMenu::createFooterForSection(int section) const
{
    return InventoryPageParts::spacerFooter(section == 0, mTableRect.width());
}

ns::Ref<ui::ViewController> MagicbooksMenu::detailPageForRow(std::size_t row)
{
    // The page gets the history entry, not just the book, because it also shows the number of
    // tries.
    return ns::make<SpecificMagicbookMenuNotSolved>(mNotSolvedMagicbooks[row], true, "Magicbooks", mainMenuEvent());
}

// --- Skills ---

SkillsMenu::SkillsMenu(onPointer<CharacterDescriptor> character, bool, std::string const& backButtonText,
                       UITargetAction<> event)
    : ItemListPage("Skills", "Skills", backButtonText, std::move(event)), mCharacter(character)
{
    // mCharacter is already set by the initialiser list, and ownedItems accepts a null one.
    mSkills = ownedItems<Skill>(mCharacter.get());
    setTitle("Skills");
}

std::string SkillsMenu::rowIcon() const
{
    SkillRepository* repository = SkillRepository::Instance();
    return repository ? repository->getGenericSkillIconFilename_20x20().str() : "";
}

std::vector<std::string> SkillsMenu::itemNames() const
{
    std::vector<std::string> names;
    // No null check is needed: ownedItems adds only items that were found.
    for (onPointer<Skill const> const& skill : mSkills)
        names.push_back(skill->getName().str());
    return names;
}

ns::Ref<ui::View> SkillsMenu::createHeaderForSection(int) const { return listHeader(mTableRect.width()); }

ns::Ref<ui::View> SkillsMenu::createFooterForSection(int section) const
{
    return InventoryPageParts::spacerFooter(section == 0, mTableRect.width());
}

ns::Ref<ui::ViewController> SkillsMenu::detailPageForRow(std::size_t row)
{
    return ns::make<SpecificSkillMenu>(mSkills[row], true, "Skills", mainMenuEvent());
}

// --- Weapons (equipment of type 3) ---

ToolsMenu::ToolsMenu(onPointer<CharacterDescriptor> character, bool, std::string const& backButtonText,
                     UITargetAction<> event)
    : ItemListPage("Weapons", "Weapons", backButtonText, std::move(event)), mCharacter(character)
{
    // ownedItems returns a temporary that the loop keeps alive to its end. It holds owned
    // equipment of any type, so the type test is what limits the page to weapons: from items of
    // types 3, 1 and 3, two remain.
    for (onPointer<Equipment const> const& item : ownedItems<Equipment>(mCharacter.get()))
        if (item->getEquipmentType() == EQUIPMENT_TYPE_TOOL)
            mTools.push_back(item);
    setTitle("Weapons");
}

std::string ToolsMenu::rowIcon() const { return toolIcon(); }

std::vector<std::string> ToolsMenu::itemNames() const
{
    std::vector<std::string> names;
    // The order is that of mTools, which detailPageForRow indexes with the same row.
    for (onPointer<Equipment const> const& tool : mTools)
        names.push_back(tool->getName().str());
    return names;
}

ns::Ref<ui::View> ToolsMenu::createHeaderForSection(int) const { return listHeader(mTableRect.width()); }

ns::Ref<ui::View> ToolsMenu::createFooterForSection(int section) const
{
    return InventoryPageParts::spacerFooter(section == 0, mTableRect.width());
}

ns::Ref<ui::ViewController> ToolsMenu::detailPageForRow(std::size_t row)
{
    // The item itself goes to the page; there is no history entry in between.
    return ns::make<SpecificToolMenu>(mTools[row], true, "Weapons", mainMenuEvent());
}
