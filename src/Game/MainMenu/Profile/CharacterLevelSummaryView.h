#pragma once
// The "Level Details" page: a character's level in each mastery, one row per group with its
// icon, its name and "level/most". Groups 0 to 5 form "Weapon Masteries", 6 to 10 "Resource
// Masteries". Groups the catalogue lacks are left out; a level the summary lacks (or a summary not at hand) reads 0. No
// row can be selected.

#include "Game/Accounts/CharacterSummary/CharacterSummary.h"
#include "Game/MainMenu/Inventory/InventoryTablePage.h"

class CharacterLevelSummaryView : public InventoryTablePage
{
public:
    // initWithCharacter:hasBackButton:backButtonText:mainMenuTarget:mainMenuSelector:
    CharacterLevelSummaryView(onResourcePtr<CharacterSummary> character, bool hasBackButton,
                              std::string const& backButtonText, UITargetAction<> mainMenuEvent);

    int numberOfSections() const override { return 2; }
    ns::Ref<UILiteTableViewSection> createTableSection(int section, UISkin* skin) override;
    ns::Ref<ui::View> createHeaderForSection(int section) const;
    ns::Ref<ui::View> createFooterForSection(int section) const;

    // The group ids of a section: 0 to 5, or 6 to 10.
    static std::pair<unsigned int, unsigned int> groupRange(int section);
    // "%d/%d" with the level and the group's highest unlockable id + 1.
    static std::string levelText(unsigned int level, unsigned int maxUnlockableId);

private:
    onResourcePtr<CharacterSummary> mCurrentPlayerCharacter;
};
