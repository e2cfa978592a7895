#pragma once
// The inventory page ("Inventory"): the local character's crystals, the resources it has mined
// and two rows leading to its incomplete challenges, the unsolved weapon blueprints and the
// unsolved resource magicbooks. The two list pages are made with the page and show the lists of
// that moment.

#include "Common/onPointer.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/MainMenu/Inventory/InventoryTablePage.h"

#include <string>
#include <vector>

class InventoryCategoryDesc
{
public:
    std::string iconFile;
    std::string name;
    ns::Ref<ui::ViewController> viewController;
};

class InventoryMenu : public InventoryTablePage
{
public:
    // initWithHasBackButton:backButtonText:mainMenuTarget:mainMenuSelector: (the flag is not used).
    InventoryMenu(bool hasBackButton, std::string const& backButtonText, UITargetAction<> mainMenuEvent);

    int numberOfSections() const override { return 3; }
    ns::Ref<UILiteTableViewSection> createTableSection(int section, UISkin* skin) override;
    ns::Ref<ui::View> createHeaderForSection(int section) const;
    ns::Ref<ui::View> createFooterForSection(int section) const;
    void itemSelectedInSection(int section, int row);

    std::vector<InventoryCategoryDesc> const& categories() const { return mKnowledgeCategories; }

private:
    std::vector<InventoryCategoryDesc> mKnowledgeCategories;
    onPointer<CharacterDescriptor> mCurrentPlayerCharacter;
};
