#pragma once
// The screen shown when a Mine game ends: "Return to Map", "Mine More" (the Mine's location
// screen again), the crystals collected and the resources collected. Owns its snapshot. Main
// thread, except the constructor, which the turn policy runs on the game thread.

#include "Game/BlockGame/Marathon/SpecialGameStateForMarathonMenu.h"
#include "Game/Menus/VYUIViewController.h"

#include <memory>

class UILiteTableViewController;
class UILiteTableViewSection;
class UISkin;

class MarathonGameOverView : public VYUIViewController
{
public:
    explicit MarathonGameOverView(std::unique_ptr<SpecialGameStateForMarathonMenu>& menuState);
    ~MarathonGameOverView() override;

    void loadView() override;
    ns::Ref<UILiteTableViewSection> createTableSection(int section, UISkin* skin);
    ns::Ref<ui::View> createHeaderForSection(int section, UISkin* skin);
    ns::Ref<ui::View> createFooterForSection(int section, UISkin* skin);
    void onQuit(ui::Control* sender);
    void onPlayAgain(ui::Control* sender);
    bool shouldAutorotateToInterfaceOrientation(int orientation) override { return orientation == 1; }

    SpecialGameStateForMarathonMenu const* menuState() const { return mMenuState.get(); }
    UILiteTableViewController* tableController() const { return mStatsTableViewController.get(); }
    ui::Button* returnButton() const { return mReturnButton.get(); }
    ui::Button* playAgainButton() const { return mPlayAgainButton.get(); }

    static constexpr int kSectionCount = 2;

private:
    std::unique_ptr<SpecialGameStateForMarathonMenu> mMenuState;
    ui::Rect mTableRect;
    ns::Ref<UILiteTableViewController> mStatsTableViewController;
    ns::Ref<ui::Button> mReturnButton;
    ns::Ref<ui::Button> mPlayAgainButton;
};
