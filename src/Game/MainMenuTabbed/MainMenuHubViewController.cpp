// STAND-IN: replaced by the main menu hub.
#include "Game/MainMenuTabbed/MainMenuHubViewController.h"

#include "Game/Menus/VYUINavigationController.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Label.h"
#include "Platform/FrontController.h"

ns::Ref<MainMenuHubViewController> MainMenuHubViewController::create(ui::ViewController* summaryController)
{
    return ns::make<MainMenuHubViewController>(summaryController);
}

MainMenuHubViewController::MainMenuHubViewController(ui::ViewController* summaryController)
    : VYUIViewController("Main Menu", "Menu"), mSummaryController(summaryController)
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
