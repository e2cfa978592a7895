/*
 * Supplies the list pages with their content through the hooks of ItemListPage. Each class stores
 * the character and a vector filled by its constructor; that vector is the source of the names, of
 * the row indexes and of the accessor that exposes it. Blueprints and magicbooks are held as
 * history entries, skills and weapons as the items themselves. The base page builds the table from
 * these hooks and calls detailPageForRow when a listed row is selected.
 */
#pragma once
// The inventory's list pages: the owned weapon blueprints and resource magicbooks whose game
// has not been won yet (their lists fixed when the page is made), and the owned skills and
// weapons of equipment type 3. Entries whose item the item registry does not know are left out.

#include "Common/onPointer.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/Equipment.h"
#include "Game/InventoryDescriptors.h"
#include "Game/MainMenu/Inventory/ItemListPage.h"
#include "Game/Skill.h"

class BlueprintsMenu : public ItemListPage
{
public:
    // initWithCharacter:hasBackButton:backButtonText:mainMenuTarget:mainMenuSelector:
    BlueprintsMenu(onPointer<CharacterDescriptor> character, bool hasBackButton, std::string const& backButtonText,
                   UITargetAction<> mainMenuEvent);

    std::string rowIcon() const override;
    // Shown as the only row when itemNames() is empty.
    std::string emptyText() const override { return "No Unsolved Blueprints"; }
    // One name per element of mBlueprintsNotSolved, in the same order, because the row number is
    // also the index for detailPageForRow.
    std::vector<std::string> itemNames() const override;
    ns::Ref<ui::View> createHeaderForSection(int section) const override;
    ns::Ref<ui::View> createFooterForSection(int section) const override;
    // Makes a new page on each call; row must be below the size of the list.
    ns::Ref<ui::ViewController> detailPageForRow(std::size_t row) override;

    // Refers to the page's own vector, so the reference must not outlive the page.
    std::vector<onPointer<BlueprintWithHistory const>> const& entries() const { return mBlueprintsNotSolved; }

private:
    // May be null, which leaves the list empty.
    onPointer<CharacterDescriptor> mCharacter;
    // Holds no null entries, and each had a known item and an unwon game when the page was made. A
    // game won later does not remove its entry.
    std::vector<onPointer<BlueprintWithHistory const>> mBlueprintsNotSolved;
};

class MagicbooksMenu : public ItemListPage
{
public:
    MagicbooksMenu(onPointer<CharacterDescriptor> character, bool hasBackButton, std::string const& backButtonText,
                   UITargetAction<> mainMenuEvent);

    std::string rowIcon() const override;
    std::string emptyText() const override { return "No Unsolved Magicbooks"; }
    std::vector<std::string> itemNames() const override;
    ns::Ref<ui::View> createHeaderForSection(int section) const override;
    ns::Ref<ui::View> createFooterForSection(int section) const override;
    ns::Ref<ui::ViewController> detailPageForRow(std::size_t row) override;

    std::vector<onPointer<MagicbookWithHistory const>> const& entries() const { return mNotSolvedMagicbooks; }

private:
    onPointer<CharacterDescriptor> mCharacter;
    // Follows the same rules as the blueprint list: no null entries, and no change after
    // construction.
    std::vector<onPointer<MagicbookWithHistory const>> mNotSolvedMagicbooks;
};

class SkillsMenu : public ItemListPage
{
public:
    SkillsMenu(onPointer<CharacterDescriptor> character, bool hasBackButton, std::string const& backButtonText,
               UITargetAction<> mainMenuEvent);

    std::string rowIcon() const override;
    std::string emptyText() const override { return "No Skills"; }
    std::vector<std::string> itemNames() const override;
    ns::Ref<ui::View> createHeaderForSection(int section) const override;
    ns::Ref<ui::View> createFooterForSection(int section) const override;
    ns::Ref<ui::ViewController> detailPageForRow(std::size_t row) override;

    std::vector<onPointer<Skill const>> const& skills() const { return mSkills; }

private:
    onPointer<CharacterDescriptor> mCharacter;
    // Holds no null items, which itemNames() relies on.
    std::vector<onPointer<Skill const>> mSkills;
};

class ToolsMenu : public ItemListPage
{
public:
    ToolsMenu(onPointer<CharacterDescriptor> character, bool hasBackButton, std::string const& backButtonText,
              UITargetAction<> mainMenuEvent);

    std::string rowIcon() const override;
    std::string emptyText() const override { return "No Weapons"; }
    std::vector<std::string> itemNames() const override;
    ns::Ref<ui::View> createHeaderForSection(int section) const override;
    ns::Ref<ui::View> createFooterForSection(int section) const override;
    ns::Ref<ui::ViewController> detailPageForRow(std::size_t row) override;

    std::vector<onPointer<Equipment const>> const& tools() const { return mTools; }

private:
    onPointer<CharacterDescriptor> mCharacter;
    // Holds only items whose type is EQUIPMENT_TYPE_TOOL; the constructor drops other owned
    // equipment.
    std::vector<onPointer<Equipment const>> mTools;
};
