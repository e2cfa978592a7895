#pragma once
// The page of one arena duel: a one-row table holding the extended duel card, which loads and
// draws the duel by itself. A tap on the card's ghost half opens the ghost's profile, on the
// challenger's half the challenger's profile page.

#include "Game/Arena/ArenaDuelResult/ArenaDuelResult.h"
#include "Game/Menus/VYUIViewController.h"

class DuelResultExtendedSummaryView;
class UILiteTableViewController;
class UILiteTableViewSection;
class UISkin;

class ArenaDuelResultsView final : public VYUIViewController
{
public:
    // initWithDuelResult:andIsGhostOnLeft:andTitle:andShortTitle:
    ArenaDuelResultsView(onResourcePtr<ArenaDuelResult> duelResult, bool isGhostOnLeft, std::string const& title,
                         std::string const& shortTitle);

    void loadView() override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) override { return orientation == 1; }

    ns::Ref<UILiteTableViewSection> createTableSectionWithSkin(UISkin* skin);
    void onGhostSelected(ns::Object* ghost);
    void onChallengerSelected(ns::Object* challenger);

    bool isGhostOnLeft() const { return mIsGhostOnLeft; }
    UILiteTableViewController* table() const { return mTableController.get(); }
    DuelResultExtendedSummaryView* card() const { return mCard; }

private:
    onResourcePtr<ArenaDuelResult> mDuelResult;
    ui::Rect mTableRect;
    ns::Ref<UILiteTableViewController> mTableController;
    bool mIsGhostOnLeft = false;
    DuelResultExtendedSummaryView* mCard = nullptr;
};
