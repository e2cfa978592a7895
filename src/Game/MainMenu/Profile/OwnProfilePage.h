#pragma once
// STAND-IN: replaced by the profile page (ProfileMenu).
// The local player's own profile as far as it needs no web service: the summary card, and the
// rows "Level Details" and "Inventory" that open those pages (a tap on the card opens the level
// page too). Reached from the main menu.

#include "Game/MainMenu/Inventory/InventoryTablePage.h"
#include "Game/MainMenu/Profile/CharacterSummaryFields.h"

class OwnProfilePage : public InventoryTablePage
{
public:
    OwnProfilePage(std::string const& backButtonText, UITargetAction<> mainMenuEvent);

    int numberOfSections() const override { return 2; }
    ns::Ref<UILiteTableViewSection> createTableSection(int section, UISkin* skin) override;
    void itemSelectedInSection(int section, int row);

    CharacterSummaryFields const& summary() const { return mSummary; }

private:
    CharacterSummaryFields mSummary;
};
