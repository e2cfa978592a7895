/*
 * Declares one page class per kind of item on top of a shared section builder. The base loadView
 * calls createTableSection once for every index below numberOfSections(), and ItemDetailPage turns
 * each call into rowsOfSection, createHeaderForSection and createFooterForSection. A page receives
 * its item at construction and reads it only when the rows are built, so names and tries show the
 * state at loading time.
 */
#pragma once
// The detail pages of the inventory. An unsolved blueprint or magicbook: its name, description
// and "%d tries so far" beside the default picture, and the resources its game costs. A solved
// one: the equipment or skill it awarded, with "%d tries to complete". A skill or a weapon: its
// icon, type icon, name and description. Rows do nothing when tapped.

#include "Common/onPointer.h"
#include "Game/Equipment.h"
#include "Game/IInventoryItemAttemptable.h"
#include "Game/MainMenu/Inventory/InventoryTablePage.h"
#include "Game/Skill.h"

// Derived pages supply the rows, the header and the section count; the assembly of a section and
// its footer stay here. Unlike ItemListPage, it attaches no selection callback.
class ItemDetailPage : public InventoryTablePage
{
public:
    using InventoryTablePage::InventoryTablePage;
    ns::Ref<UILiteTableViewSection> createTableSection(int section, UISkin* skin) override;

protected:
    // contentWidth is the row width worked out from the skin and the table rectangle. An empty
    // result is allowed and is what the pages return for a missing item.
    virtual UILiteTableViewSection::Rows rowsOfSection(int section, int contentWidth) = 0;
    // Called after rowsOfSection for the same section, even if that gave no rows.
    virtual ns::Ref<ui::View> createHeaderForSection(int section) const = 0;
    // Not virtual: it compares the section with numberOfSections(), so a page with more sections
    // needs no footer code of its own.
    ns::Ref<ui::View> createFooterForSection(int section) const;
};

class SpecificBlueprintMenuNotSolved : public ItemDetailPage
{
public:
    // initWithBlueprint:hasBackButton:backButtonText:mainMenuTarget:mainMenuSelector:
    SpecificBlueprintMenuNotSolved(onPointer<BlueprintWithHistory const> blueprint, bool hasBackButton,
                                   std::string const& backButtonText, UITargetAction<> mainMenuEvent);
    // Section 0 is the description and section 1 the resource costs; rowsOfSection and the headers
    // rely on this split.
    int numberOfSections() const override { return 2; }

protected:
    UILiteTableViewSection::Rows rowsOfSection(int section, int contentWidth) override;
    ns::Ref<ui::View> createHeaderForSection(int section) const override;

private:
    // May be null, or may lead to no item; the page then has no rows.
    onPointer<BlueprintWithHistory const> mBlueprint;
};

class SpecificMagicbookMenuNotSolved : public ItemDetailPage
{
public:
    SpecificMagicbookMenuNotSolved(onPointer<MagicbookWithHistory const> magicbook, bool hasBackButton,
                                   std::string const& backButtonText, UITargetAction<> mainMenuEvent);
    int numberOfSections() const override { return 2; }

protected:
    UILiteTableViewSection::Rows rowsOfSection(int section, int contentWidth) override;
    ns::Ref<ui::View> createHeaderForSection(int section) const override;

private:
    onPointer<MagicbookWithHistory const> mMagicbook;
};

class SpecificBlueprintMenuSolved : public ItemDetailPage
{
public:
    SpecificBlueprintMenuSolved(onPointer<BlueprintWithHistory const> blueprint, bool hasBackButton,
                                std::string const& backButtonText, UITargetAction<> mainMenuEvent);
    // One section: the resource costs are left out once the game is won.
    int numberOfSections() const override { return 1; }

protected:
    UILiteTableViewSection::Rows rowsOfSection(int section, int contentWidth) override;
    ns::Ref<ui::View> createHeaderForSection(int section) const override;

private:
    // Both the number of tries and the ID of the awarded equipment are reached through this entry.
    onPointer<BlueprintWithHistory const> mBlueprint;
};

class SpecificMagicbookMenuSolved : public ItemDetailPage
{
public:
    SpecificMagicbookMenuSolved(onPointer<MagicbookWithHistory const> magicbook, bool hasBackButton,
                                std::string const& backButtonText, UITargetAction<> mainMenuEvent);
    int numberOfSections() const override { return 1; }

protected:
    UILiteTableViewSection::Rows rowsOfSection(int section, int contentWidth) override;
    ns::Ref<ui::View> createHeaderForSection(int section) const override;

private:
    // Leads to the awarded skill by way of the magicbook's getDescribedSkillID().
    onPointer<MagicbookWithHistory const> mMagicbook;
};

class SpecificSkillMenu : public ItemDetailPage
{
public:
    SpecificSkillMenu(onPointer<Skill const> skill, bool hasBackButton, std::string const& backButtonText,
                      UITargetAction<> mainMenuEvent);
    int numberOfSections() const override { return 1; }

protected:
    UILiteTableViewSection::Rows rowsOfSection(int section, int contentWidth) override;
    ns::Ref<ui::View> createHeaderForSection(int section) const override;

private:
    onPointer<Skill const> mSkill;
};

class SpecificToolMenu : public ItemDetailPage
{
public:
    SpecificToolMenu(onPointer<Equipment const> tool, bool hasBackButton, std::string const& backButtonText,
                     UITargetAction<> mainMenuEvent);
    int numberOfSections() const override { return 1; }

protected:
    UILiteTableViewSection::Rows rowsOfSection(int section, int contentWidth) override;
    ns::Ref<ui::View> createHeaderForSection(int section) const override;

private:
    // Expected to be of type EQUIPMENT_TYPE_TOOL, since the type icon is chosen for that type
    // without asking the item.
    onPointer<Equipment const> mTool;
};
