#pragma once
// The page of one help screen: its picture centred near the top and its text below. Main
// thread only.

#include "Game/Help/HelpItem.h"
#include "Game/MainMenuPageController.h"

#include <string>

class HelpScreenController : public MainMenuPageController
{
public:
    static constexpr float kTop = 74;

    HelpScreenController(HelpScreen* screen, bool hasBackButton, std::string const& backButtonText,
                         UITargetAction<> mainMenuEvent = {});

    void loadView() override;
    HelpScreen* screen() const { return mHelpScreen.get(); }

private:
    ns::Ref<HelpScreen> mHelpScreen;
};
