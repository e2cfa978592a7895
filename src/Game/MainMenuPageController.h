#pragma once
// Base of the pages reached from the main menu hub. Pages keep the hub's main-menu event
// (target and action) from their initialisers only to hand it on to the pages they open.

#include "Game/Menus/CustomUI/UITargetAction.h"
#include "Game/Menus/VYUIViewController.h"

class MainMenuPageController : public VYUIViewController
{
public:
    using VYUIViewController::VYUIViewController;

    UITargetAction<> const& mainMenuEvent() const { return mMainMenuEvent; }
    void setMainMenuEvent(UITargetAction<> event) { mMainMenuEvent = std::move(event); }
    void const* mainMenuEventTarget() const { return mMainMenuEvent.target(); }

    // Back to the running game, as the base does.
    void _onNavBarForward(ui::Control* sender) override;
    // Portrait only.
    bool shouldAutorotateToInterfaceOrientation(int orientation) override { return orientation == 1; }
    void viewDidLoad() override {}

private:
    UITargetAction<> mMainMenuEvent;
};
