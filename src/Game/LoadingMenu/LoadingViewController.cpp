/*
 * Builds a translucent full-screen view with a spinner above the centre and a message below it.
 * The constructor only stores the text; loadView creates the views and copies the text into a new
 * label.
 */
#include "Game/LoadingMenu/LoadingViewController.h"

#include "Host/UIKit/ActivityIndicatorView.h"
#include "Host/UIKit/Screen.h"

LoadingViewController::LoadingViewController(std::string const& message) : mMessageText(message)
{
    setDontAddNavigationElements(true);
}

void LoadingViewController::loadView()
{
    ui::Rect const screen = ui::Screen::mainScreen().bounds();
    float const centreX = screen.midX();
    float const centreY = screen.midY();

    ns::Ref<ui::View> root = ui::View::create(screen);
    root->setClipsToBounds(true);
    root->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.6f));

    ns::Ref<ui::ActivityIndicatorView> spinner =
        ns::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge);
    spinner->setFrame(ui::Rect(centreX - 10, centreY - 20, 20, 20));
    spinner->startAnimating();
    root->addSubview(spinner.get());

    mMessage = ui::Label::create(ui::Rect(0, 0, screen.width(), 50));
    // On a screen 480 high the spinner spans 220 to 240 and this label 235 to 285. They overlap by
    // 5, so the label, which lies on top, needs its clear background.
    mMessage->setCenter({centreX, centreY + 20});
    mMessage->setTextColor(ui::Color::whiteColor());
    mMessage->setTextAlignment(ui::TextAlignment::Center);
    mMessage->setLineBreakMode(ui::LineBreakMode::WordWrap);
    // Zero means no limit on the number of lines.
    mMessage->setNumberOfLines(0);
    mMessage->setBackgroundColor(ui::Color::clearColor());
    mMessage->setText(mMessageText);
    root->addSubview(mMessage.get());

    setView(root.get());
}
