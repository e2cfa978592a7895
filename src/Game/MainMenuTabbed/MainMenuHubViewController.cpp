// STAND-IN: replaced by the main menu hub.
#include "Game/MainMenuTabbed/MainMenuHubViewController.h"

#include "Game/MainMenu/Profile/OwnProfilePage.h"
#include "Game/MainMenu/Store/StoreItemMenu.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Label.h"
#include "Platform/FrontController.h"

ns::Ref<MainMenuHubViewController> MainMenuHubViewController::create(ui::ViewController* summaryController)
{
    return ns::make<MainMenuHubViewController>(summaryController);
}

MainMenuHubViewController::MainMenuHubViewController(ui::ViewController* summaryController)
    : VYUIViewController("Main Menu", "Menu", "BlueForestMenuBackground.png", false),
      mSummaryController(summaryController)
{
    setDontAddNavigationElements(true);
}

void MainMenuHubViewController::loadView()
{
    ns::Ref<ui::View> view = ui::View::create(ui::Rect(0, 0, 320, 480));
    view->setBackgroundColor(ui::Color::rgba(0.30f, 0.10f, 0.30f));

    ns::Ref<ui::Label> title = ui::Label::create(ui::Rect(0, 120, 320, 60));
    title->setText(mSummaryController ? "Main Menu (Current Game)" : "Main Menu");
    title->setFont(ui::Font::boldSystemFontOfSize(22));
    title->setTextColor(ui::Color::whiteColor());
    title->setBackgroundColor(ui::Color::clearColor());
    title->setTextAlignment(ui::TextAlignment::Center);
    view->addSubview(title.get());

    ns::Ref<ui::Button> resume = ns::make<ui::Button>(ui::ButtonType::Custom, kResumeButtonFrame);
    resume->setBackgroundColor(ui::Color::rgba(0.20f, 0.80f, 0.80f));
    resume->setTitle("Resume", ui::ControlStateNormal);
    resume->setTitleColor(ui::Color::blackColor(), ui::ControlStateNormal);
    resume->addTarget(this, &MainMenuHubViewController::_onResume, ui::ControlEventTouchUpInside);
    view->addSubview(resume.get());
    ns::Ref<UISkin> skin = UISkin::skinWithType(4);
    view->addSubview(
        skin->skinnedButton(kProfileButtonFrame, "Profile", this, [this](ui::Control* sender) { _onProfile(sender); })
            .get());
    view->addSubview(
        skin->skinnedButton(kStoreButtonFrame, "Store", this, [this](ui::Control* sender) { _onStore(sender); }).get());
    if (mSummaryController) {
        ns::Ref<ui::Button> current = ns::make<ui::Button>(ui::ButtonType::Custom, kCurrentGameButtonFrame);
        current->setBackgroundColor(ui::Color::rgba(0.85f, 0.70f, 0.25f));
        current->setTitle("Current Game", ui::ControlStateNormal);
        current->setTitleColor(ui::Color::blackColor(), ui::ControlStateNormal);
        current->addTarget(this, &MainMenuHubViewController::_onCurrentGame, ui::ControlEventTouchUpInside);
        view->addSubview(current.get());
    }
    setView(view.get());
}

void MainMenuHubViewController::_onResume(ui::Control*) { FrontController::resumeGameFromMenu(); }

void MainMenuHubViewController::_onCurrentGame(ui::Control*)
{
    auto* page = dynamic_cast<VYUIViewController*>(mSummaryController.get());
    if (VYUINavigationController* navigation = getNavigationController(); navigation && page)
        navigation->pushViewController(page, true);
}

void MainMenuHubViewController::_onProfile(ui::Control*)
{
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->pushViewController(ns::make<OwnProfilePage>("Main Menu", UITargetAction<>()).get(), true);
}

void MainMenuHubViewController::_onStore(ui::Control*)
{
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->pushViewController(ns::make<StoreItemMenu>().get(), true);
}
