/*
 * Builds the balloon view with a screen-sized clear button on top and holds back dismissal until a
 * timer fires. loadView plays the sound, fills the overlay and starts the timer; onDismissEnabled
 * then brightens the dismiss line and enables the button. A tap records the dismiss state and asks
 * FrontController to discard the overlay and unpause the game.
 */
#include "Platform/Controls/DialogTypes/DialogTypeAnchorPopUp.h"

#include "Audio/SoundEffect.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Screen.h"
#include "Host/UIKit/ViewAnimation.h"
#include "Platform/FrontController.h"

DialogTypeAnchorPopUp::DialogTypeAnchorPopUp(std::string text, std::vector<OverlayAnchorPoint> anchorPoints)
    : mText(std::move(text)), mAnchorPoints(std::move(anchorPoints)),
      mPopUpEffect(SoundEffect::soundEffectWithContentsOfFile("tutorial_pop_up"))
{}

DialogTypeAnchorPopUp::~DialogTypeAnchorPopUp()
{
    // The timer's callback holds a plain pointer to this object, so it must not fire after
    // destruction.
    if (mDismissTimer)
        mDismissTimer->invalidate();
}

ns::Ref<UIOverlayController>
DialogTypeAnchorPopUp::uiPopupFadeInWithText(std::string const& text,
                                             std::vector<OverlayAnchorPoint> const& anchorPoints)
{
    auto contents = ns::make<DialogTypeAnchorPopUp>(text, anchorPoints);
    auto overlay = ns::make<UIOverlayController>(contents.get(), false);
    UIOverlayController::applyFadeAnimations(overlay.get(), 0.25f);
    return overlay;
}

void DialogTypeAnchorPopUp::loadView()
{
    if (mPopUpEffect)
        mPopUpEffect->play();
    mAnchorOverlay = ns::make<AnchorOverlay>(mText, "Click to Continue", 20.0f);
    mAnchorOverlay->setFont(ui::Font::systemFontOfSize(ui::Font::labelFontSize()));
    mAnchorOverlay->setTextColor(ui::Color::whiteColor());
    mAnchorOverlay->setBalloonBackgroundColor(ui::Color::rgba(0.1f, 0.15f, 0.25f, 0.9f));
    mAnchorOverlay->setBorderColor(ui::Color::rgba(0.7f, 0.7f, 1, 0.5f));
    for (OverlayAnchorPoint const& point : mAnchorPoints)
        mAnchorOverlay->addAnchorPoint(point);
    setView(mAnchorOverlay.get());

    mDismissButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    mDismissButton->setFrame(ui::Screen::mainScreen().bounds());
    mDismissButton->setOpaque(false);
    mDismissButton->setBackgroundColor(ui::Color::clearColor());
    // Stays disabled until onDismissEnabled, so an early tap meant for the game does not close the
    // text unread.
    mDismissButton->setEnabled(false);
    mDismissButton->addTarget(
        this, [this](ui::Control* sender) { onDismissView(sender); }, ui::ControlEventTouchUpInside);
    // Added after the overlay's own dismiss label, so the button lies above it and takes taps over
    // the whole screen.
    mAnchorOverlay->addSubview(mDismissButton.get());

    // The timer does not own the contents; it is stopped when they go.
    if (mDismissTimer)
        mDismissTimer->invalidate();
    // Any earlier timer is stopped first; otherwise a second loadView would let the old one enable
    // the new button too soon.
    mDismissTimer = ns::Timer::singleShot(kDismissDelay, [this](ns::Timer&) { onDismissEnabled(); });
}

void DialogTypeAnchorPopUp::onDismissEnabled()
{
    // This method is public and may run before loadView has made the overlay.
    if (!mAnchorOverlay)
        return;
    ui::ViewAnimation::begin();
    ui::ViewAnimation::setDuration(0.5);
    ui::ViewAnimation::setCurve(ui::AnimationCurve::EaseInOut);
    // Only the label's alpha is animated, from 0.25 to 1 over half a second. The button is enabled
    // after the commit and does not wait for the fade to end.
    if (ui::Label* label = mAnchorOverlay->dismissLabel())
        label->setAlpha(1);
    ui::ViewAnimation::commit();
    if (mDismissButton)
        mDismissButton->setEnabled(true);
}

void DialogTypeAnchorPopUp::onDismissView(ui::Control*)
{
    // The state is set before the overlay is discarded, so it is already in place when the closing
    // begins.
    setDismissState(DismissStatePrimaryButton);
    FrontController::discardOverlayAndUnpauseGame();
}
