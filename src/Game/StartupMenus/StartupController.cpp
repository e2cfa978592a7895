// STAND-IN: replaced by the accounts and first-launch screens.
#include "Game/StartupMenus/StartupController.h"

#include "Host/UIKit/Button.h"
#include "Host/UIKit/Label.h"
#include "Platform/FrontController.h"

ns::Ref<StartupController> StartupController::create() { return ns::make<StartupController>(); }

StartupController::StartupController() : VYUIViewController("Quelm", "Quelm") { setDontAddNavigationElements(true); }

void StartupController::loadView()
{
    ns::Ref<ui::View> view = ui::View::create(ui::Rect(0, 0, 320, 480));
    view->setBackgroundColor(ui::Color::rgba(0.10f, 0.10f, 0.30f));

    ns::Ref<ui::Label> title = ui::Label::create(ui::Rect(0, 120, 320, 60));
    title->setText("Quelm");
    title->setFont(ui::Font::boldSystemFontOfSize(28));
    title->setTextColor(ui::Color::whiteColor());
    title->setBackgroundColor(ui::Color::clearColor());
    title->setTextAlignment(ui::TextAlignment::Center);
    view->addSubview(title.get());

    ns::Ref<ui::Button> play = ns::make<ui::Button>(ui::ButtonType::Custom, kPlayButtonFrame);
    play->setBackgroundColor(ui::Color::rgba(0.90f, 0.80f, 0.20f));
    play->setTitle("Play", ui::ControlStateNormal);
    play->setTitleColor(ui::Color::blackColor(), ui::ControlStateNormal);
    play->addTarget(this, &StartupController::_onPlay, ui::ControlEventTouchUpInside);
    view->addSubview(play.get());
    setView(view.get());
}

void StartupController::_onPlay(ui::Control*)
{
    FrontController::launchGame();
}
