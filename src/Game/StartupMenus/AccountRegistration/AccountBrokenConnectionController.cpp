/*
 * Shows one centred message, chosen by whether the game server is reachable at the moment the view
 * is built, with an optional "Retry" button under it. The caller's callback is kept with the page
 * and run at each press; the page does not close itself or update its text, so moving on is up to
 * the callback.
 */
#include "Game/StartupMenus/AccountRegistration/AccountBrokenConnectionController.h"

#include "Game/Menus/CustomUI/UILayoutHelper.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/Screen.h"
#include "Network/Reachability/Reachability.h"

AccountBrokenConnectionController::AccountBrokenConnectionController(bool backButton, std::function<void()> retry)
    : VYUIViewController("Connection", "Connection", "BlueForestMenuBackground.png", true), mRetry(std::move(retry))
{
    if (!backButton)
        setForbidBackwardsNavigation(true);
}

void AccountBrokenConnectionController::loadView()
{
    Reachability* reachability = Reachability::Instance();
    // No Reachability instance counts as unreachable.
    bool const reachable = reachability && reachability->isGameServerReachable();
    UILayoutHelper layout(72, 10, 320);
    ui::Rect const rect = layout.nextRectCentered(0, 260, 300, true);
    ns::Ref<ui::View> view = ui::View::create(ui::Screen::mainScreen().bounds());
    ns::Ref<ui::Label> label = ui::Label::create(rect);
    UISkin::formatLabelAsStandard(label.get());
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::LineBreakMode::WordWrap);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(reachable ? kReachableText : kUnreachableText);
    view->addSubview(label.get());
    // An empty function tests false, so a page opened without `retry` gets no button.
    if (mRetry)
        view->addSubview(UISkin::skinWithActiveType()
                             ->skinnedButton(ui::Rect(10, rect.maxY() + 10, 300, 30), "Retry", this,
                                             [this](ui::Control*) {
                                                 // Runs a copy, because the callback may remove this
                                                 // page and so destroy mRetry while the call is still
                                                 // in progress.
                                                 std::function<void()> retry = mRetry;
                                                 retry();
                                             })
                             .get());
    setView(view.get());
}
