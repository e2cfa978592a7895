#pragma once
// STAND-IN: replaced by the main menu hub.
// The main menu hub. (Minimal form until the hub exists: a page with a "Resume" button that
// goes back to the game, a "Current Game" button that opens the page it was given, and the
// "Profile" and "Store" buttons that open the player's own profile and the town's store; it
// saves nothing.)

#include "Game/Menus/VYUIViewController.h"

class ISerializer;

namespace ui {
class Control;
}

class MainMenuHubViewController final : public VYUIViewController
{
public:
    // initWithSummaryController: (a controller or null).
    static ns::Ref<MainMenuHubViewController> create(ui::ViewController* summaryController);
    explicit MainMenuHubViewController(ui::ViewController* summaryController);

    void loadView() override;
    // The menu save file: nothing is written or read.
    void doSerialization(ISerializer* serializer) {}
    ui::ViewController* getSummaryController() const { return mSummaryController.get(); }
    void _onResume(ui::Control* sender);
    void _onCurrentGame(ui::Control* sender);
    void _onProfile(ui::Control* sender);
    void _onStore(ui::Control* sender);

    static constexpr ui::Rect kResumeButtonFrame{60, 300, 200, 50};
    static constexpr ui::Rect kCurrentGameButtonFrame{60, 370, 200, 50};
    static constexpr ui::Rect kProfileButtonFrame{60, 190, 200, 40};
    static constexpr ui::Rect kStoreButtonFrame{60, 240, 200, 40};

private:
    ns::Ref<ui::ViewController> mSummaryController;
};
