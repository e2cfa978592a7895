/*
 * Fills the detail pages with rows from the item each page was given.
 * ItemDetailPage::createTableSection is the common path: it asks the page for rows and a header,
 * adds a spacer footer and wraps them into a section. The blueprint and magicbook pages go through
 * a history entry to its item, whereas the skill and weapon pages hold the item itself. In either
 * case a missing item gives a section without rows, while its header and footer are still made.
 * The repositories and the registry are looked up through Instance() at each use, with a check for
 * null.
 */
#include "Game/MainMenu/Inventory/ItemDetailMenus.h"

#include "Game/Blueprint.h"
#include "Game/InventoryItemRepository.h"
#include "Game/ItemCatalogues.h"
#include "Game/Magicbook.h"
#include "Game/MainMenu/ItemViews/ItemDescriptionView.h"
#include "Game/MainMenu/Shared/InventoryPageParts.h"

namespace {

// Puts the number in place of the two characters "%d", so "%d tries so far" with 3 becomes "3
// tries so far". The pattern must contain "%d": otherwise find gives npos and replace throws
// std::out_of_range.
std::string triesText(char const* pattern, unsigned int tries)
{
    std::string text = pattern;
    text.replace(text.find("%d"), 2, std::to_string(tries));
    return text;
}

// The picture for an unsolved blueprint's row; the null check lets the row be built when there is
// no repository.
std::string equipmentPicture()
{
    EquipmentRepository* repository = EquipmentRepository::Instance();
    return repository ? repository->getDefaultEquipmentIconFilename_100x75().str() : "";
}

std::string skillPicture()
{
    SkillRepository* repository = SkillRepository::Instance();
    return repository ? repository->getDefaultSkillIconFilename_100x75().str() : "";
}

// The row of an awarded item the registry knows; without it, the won entry's own item stands in
// (its name and description), so the page still tells what was completed.
ns::Ref<UILiteView> awardRow(onPointer<IInventoryItem const> const& award, IInventoryItem const* won,
                             unsigned int tries, int width)
{
    // The award takes precedence over the won item, and if both are null the name and description
    // are empty. The icon is read from the award alone, so a row made from the won item leaves
    // picture at its default value.
    IInventoryItem const* shown = award ? award.get() : won;
    ItemViewParts::Text picture;
    if (award)
        picture = award->getIconFilenameSmall().str();
    return ns::make<ItemDescriptionView>(picture, std::nullopt, shown ? shown->getName().str() : std::string(),
                                         shown ? shown->getDescription().str() : std::string(),
                                         triesText("%d tries to complete", tries), float(width));
}

} // namespace

ns::Ref<UILiteTableViewSection> ItemDetailPage::createTableSection(int section, UISkin* skin)
{
    // The local references hold the header and footer views until makeSection has received their
    // plain pointers.
    UILiteTableViewSection::Rows rows = rowsOfSection(section, contentWidth(*skin));
    ns::Ref<ui::View> header = createHeaderForSection(section);
    ns::Ref<ui::View> footer = createFooterForSection(section);
    return makeSection(rows, header.get(), footer.get(), skin);
}

ns::Ref<ui::View> ItemDetailPage::createFooterForSection(int section) const
{
    // The flag is true for the last section only: with two sections that is section 1, with a
    // single one it is section 0.
    return InventoryPageParts::spacerFooter(section == numberOfSections() - 1, mTableRect.width());
}

// --- Unsolved ---

SpecificBlueprintMenuNotSolved::SpecificBlueprintMenuNotSolved(onPointer<BlueprintWithHistory const> blueprint, bool,
                                                               std::string const& backButtonText,
                                                               UITargetAction<> event)
    : ItemDetailPage("Blueprint", "Blueprint", backButtonText, std::move(event)), mBlueprint(blueprint)
{}

UILiteTableViewSection::Rows SpecificBlueprintMenuNotSolved::rowsOfSection(int section, int width)
{
    // The entry may be null, and so may the item it refers to. One check on item covers both, and
    // past it mBlueprint is known to be non-null as well.
    onPointer<Blueprint const> item = mBlueprint ? mBlueprint->getBlueprint() : nullptr;
    if (!item)
        return {};
    if (section == 0)
        return {ns::make<ItemDescriptionView>(
            equipmentPicture(), std::nullopt, item->getName().str(), item->getDescription().str(),
            triesText("%d tries so far", mBlueprint->getNumTimesAttempted()), float(width))};
    // Any section other than 0 lists the costs, which fits numberOfSections() returning 2.
    return InventoryPageParts::resourceRows(item->getResourceCost(), width);
}

ns::Ref<ui::View> SpecificBlueprintMenuNotSolved::createHeaderForSection(int section) const
{
    return section == 0 ? InventoryPageParts::tallCaptionHeader("Blueprint Description")
                        : InventoryPageParts::shortCaptionHeader("Resources Needed to Build");
}

SpecificMagicbookMenuNotSolved::SpecificMagicbookMenuNotSolved(onPointer<MagicbookWithHistory const> magicbook, bool,
                                                               std::string const& backButtonText,
                                                               UITargetAction<> event)
    : ItemDetailPage("Magicbook", "Book", backButtonText, std::move(event)), mMagicbook(magicbook)
{}

UILiteTableViewSection::Rows SpecificMagicbookMenuNotSolved::rowsOfSection(int section, int width)
{
    // Same path as on the blueprint page, with the skill picture in place of the equipment one.
    onPointer<Magicbook const> item = mMagicbook ? mMagicbook->getMagicbook() : nullptr;
    if (!item)
        return {};
    if (section == 0)
        return {ns::make<ItemDescriptionView>(
            skillPicture(), std::nullopt, item->getName().str(), item->getDescription().str(),
            triesText("%d tries so far", mMagicbook->getNumTimesAttempted()), float(width))};
    return InventoryPageParts::resourceRows(item->getResourceCost(), width);
}

ns::Ref<ui::View> SpecificMagicbookMenuNotSolved::createHeaderForSection(int section) const
{
    return section == 0 ? InventoryPageParts::tallCaptionHeader("Magicbook Description")
                        : InventoryPageParts::shortCaptionHeader("Resources Needed to Mix");
}

// --- Solved ---

SpecificBlueprintMenuSolved::SpecificBlueprintMenuSolved(onPointer<BlueprintWithHistory const> blueprint, bool,
                                                         std::string const& backButtonText, UITargetAction<> event)
    : ItemDetailPage("Blueprint", "Blueprint", backButtonText, std::move(event)), mBlueprint(blueprint)
{}

// A solved page has a single section, so the section number is not looked at.
UILiteTableViewSection::Rows SpecificBlueprintMenuSolved::rowsOfSection(int, int width)
{
    onPointer<Blueprint const> item = mBlueprint ? mBlueprint->getBlueprint() : nullptr;
    if (!item)
        return {};
    InventoryItemRepository* registry = InventoryItemRepository::Instance();
    // The ID given by the blueprint leads to the equipment it awards. With no registry, or with an
    // ID for which it returns null, award is null and awardRow falls back on item, which the check
    // above has proved non-null.
    onPointer<IInventoryItem const> award(registry ? registry->findItem<Equipment>(item->getDescribedEquipmentID())
                                                   : nullptr);
    return {awardRow(award, item.get(), mBlueprint->getNumTimesAttempted(), width)};
}

ns::Ref<ui::View> SpecificBlueprintMenuSolved::createHeaderForSection(int) const
{
    return InventoryPageParts::tallCaptionHeader("Blueprint Description");
}

SpecificMagicbookMenuSolved::SpecificMagicbookMenuSolved(onPointer<MagicbookWithHistory const> magicbook, bool,
                                                         std::string const& backButtonText, UITargetAction<> event)
    : ItemDetailPage("Magicbook", "Book", backButtonText, std::move(event)), mMagicbook(magicbook)
{}

UILiteTableViewSection::Rows SpecificMagicbookMenuSolved::rowsOfSection(int, int width)
{
    onPointer<Magicbook const> item = mMagicbook ? mMagicbook->getMagicbook() : nullptr;
    if (!item)
        return {};
    InventoryItemRepository* registry = InventoryItemRepository::Instance();
    // The lookup is for a Skill here; its result is converted to the common IInventoryItem so that
    // awardRow serves both kinds of solved page.
    onPointer<IInventoryItem const> award(registry ? registry->findItem<Skill>(item->getDescribedSkillID()) : nullptr);
    return {awardRow(award, item.get(), mMagicbook->getNumTimesAttempted(), width)};
}

ns::Ref<ui::View> SpecificMagicbookMenuSolved::createHeaderForSection(int) const
{
    return InventoryPageParts::tallCaptionHeader("Magicbook Description");
}

// --- Skills and weapons ---

SpecificSkillMenu::SpecificSkillMenu(onPointer<Skill const> skill, bool, std::string const& backButtonText,
                                     UITargetAction<> event)
    : ItemDetailPage("Skills", "Skills", backButtonText, std::move(event)), mSkill(skill)
{}

UILiteTableViewSection::Rows SpecificSkillMenu::rowsOfSection(int, int width)
{
    if (!mSkill)
        return {};
    SkillRepository* repository = SkillRepository::Instance();
    // The type icon is the generic skill icon, the same for every skill; without a repository type
    // keeps its default value.
    ItemViewParts::Text type;
    if (repository)
        type = repository->getGenericSkillIconFilename_20x20().str();
    return {ns::make<WideDescriptionView>(mSkill->getIconFilenameSmall().str(), type, mSkill->getName().str(),
                                          mSkill->getDescription().str(), std::string(), float(width))};
}

ns::Ref<ui::View> SpecificSkillMenu::createHeaderForSection(int) const
{
    return InventoryPageParts::plainView(mTableRect.width(), 60);
}

SpecificToolMenu::SpecificToolMenu(onPointer<Equipment const> tool, bool, std::string const& backButtonText,
                                   UITargetAction<> event)
    : ItemDetailPage("Weapon", "Weapon", backButtonText, std::move(event)), mTool(tool)
{}

UILiteTableViewSection::Rows SpecificToolMenu::rowsOfSection(int, int width)
{
    if (!mTool)
        return {};
    EquipmentRepository* repository = EquipmentRepository::Instance();
    // The icon is asked for with the fixed type EQUIPMENT_TYPE_TOOL, not with the type read from
    // mTool.
    ItemViewParts::Text type;
    if (repository)
        type = repository->getGenericEquipmentIconFilenameByType_20x20(EQUIPMENT_TYPE_TOOL).str();
    // The empty text takes the place of the tries text, which a weapon page does not have.
    return {ns::make<ItemDescriptionView>(mTool->getIconFilenameSmall().str(), type, mTool->getName().str(),
                                          mTool->getDescription().str(), std::string(), float(width))};
}

ns::Ref<ui::View> SpecificToolMenu::createHeaderForSection(int) const
{
    return InventoryPageParts::tallCaptionHeader("Weapon Description");
}
