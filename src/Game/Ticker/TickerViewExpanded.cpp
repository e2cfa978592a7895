/*
 * Runs the expanded ticker as a chain of animations whose end handlers start the next step.
 * Loading the view lays a full-screen button and darkens it; the end of that fade builds the
 * panel, which then slides between half open, fully open and closed. One flag, mAnimating, lets a
 * single slide run at a time, and a request made during a slide is dropped, not queued. Keyboard
 * notices drive the half and full slides, while a comment goes to the repository and comes back
 * through a saved or a failed callback. The end of the closing slide detaches the listener and the
 * observers and hands over to FrontController.
 */
#include "Game/Ticker/TickerViewExpanded.h"

#include "Common/onOCDelegate.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/CharacterSummary/CharacterSummary.h"
#include "Game/Accounts/PlayerAccount.h"
#include "Game/Menus/CustomUI/PrettyTextArea.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Game/Ticker/Ticker.h"
#include "Game/Ticker/TickerItemClick.h"
#include "Game/Ticker/TickerItemTableViewController.h"
#include "Game/Ticker/TickerView.h"
#include "Game/WallComment/WallComment.h"
#include "Game/WallComment/WallCommentRepository.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Font.h"
#include "Host/UIKit/ImageView.h"
#include "Host/UIKit/Keyboard.h"
#include "Host/UIKit/Screen.h"
#include "Host/UIKit/TableView.h"
#include "Host/UIKit/ViewAnimation.h"
#include "Platform/FrontController.h"

#include <algorithm>
#include <any>

// The end handlers compare these identifiers with a std::string, so the text counts, not the
// pointer. Each one needs its own non-empty text, because an empty identifier means that no state
// was reached.
char const* const TickerViewExpanded::TickerViewDarkenBackgroundComplete = "BackgroundDarkened";
char const* const TickerViewExpanded::TickerViewStateClosed = "Closed";
char const* const TickerViewExpanded::TickerViewStateHalfOpen = "HalfOpen";
char const* const TickerViewExpanded::TickerViewStateFullyOpen = "FullyOpen";

namespace {

char const* const kCommentFailedText =
    "Your comment failed to submit. Please verify your internet connection and try again.";

ui::Rect screenBounds() { return ui::Screen::mainScreen().bounds(); }

// The phone's keyboard took the lower 216 points while typing and the open panel sat above it.
// The desktop's keyboard covers nothing (it reports a height of 0): the panel keeps that layout,
// so the field and its buttons stay inside the 300-point panel where clicks reach them.
constexpr float kPhoneKeyboardHeight = 216;

// What was typed in the Tavern and neither sent nor cleared with "Cancel": kept while the Tavern
// is closed, and in the field when it opens again (main thread).
std::string& unsentText()
{
    // A function static outlives every Tavern object, which is how the text passes from one to the
    // next. It lives in memory only and ends with the process.
    static std::string text;
    return text;
}

} // namespace

ns::Ref<TickerViewExpanded> TickerViewExpanded::create(TickerView* compactView)
{
    return ns::make<TickerViewExpanded>(compactView);
}

TickerViewExpanded::TickerViewExpanded(TickerView* compactView)
    : VYUIViewController("Tavern", "Tavern", "tavern_background_image.png", true), mCompactView(compactView)
{
    setDontAddNavigationElements(true);
}

TickerViewExpanded::~TickerViewExpanded()
{
    // The text view holds this object as a plain delegate pointer, so it is cleared in case the
    // view outlives the controller.
    if (mTextArea)
        mTextArea->textView()->setDelegate(nullptr);
    ui::NotificationCenter::defaultCenter().removeObserver(this);
    // One Tavern at a time: a Tavern dropped without closing still holds the ticker's listener.
    if (!mClosed)
        if (Ticker* ticker = Ticker::Instance())
            ticker->setListener(Ticker::Listener());
}

// --- Opening ---

void TickerViewExpanded::loadView()
{
    ui::Rect const bounds = screenBounds();
    ns::Ref<ui::View> root = ui::View::create(bounds);
    root->setBackgroundColor(ui::Color::clearColor());
    root->setOpaque(false);
    setView(root.get());
    // The button is both the darkening layer and the parent of the panel built later, so it must
    // exist before any fade or populateView.
    mBackgroundButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    mBackgroundButton->setFrame(bounds);
    mBackgroundButton->setBackgroundColor(ui::Color::clearColor());
    mBackgroundButton->setOpaque(false);
    mBackgroundButton->addTarget(this, &TickerViewExpanded::onBackgroundClicked, ui::ControlEventTouchUpInside);
    root->addSubview(mBackgroundButton.get());
    if (VYUINavigationController* navigation = getNavigationController())
        if (ui::ImageView* background = navigation->getBackgroundView())
            background->setAlpha(0);
    if (Ticker* ticker = Ticker::Instance()) {
        // Cleared when the Tavern closes or goes: the ticker never calls a Tavern that is gone.
        ticker->setListener([this](Ticker::ItemList const& items) { onNewTickerItemsAdded(items); });
        // The end of this fade is what calls populateView, so both branches must start it or the
        // panel would never appear.
        fadeBackgroundToSemiTransparent();
        ticker->markAllItemsAsSeen();
    } else {
        // Without a ticker the panel still opens, with an empty list.
        fadeBackgroundToSemiTransparent();
    }
}

void TickerViewExpanded::viewWillAppear(bool animated)
{
    // Together with hiding the strip, this reverses what onTickerItemSelected does when it pushes
    // another screen, so the Tavern looks right when it appears again.
    fadeOutBackgroundImage();
    hideCompactView();
    VYUIViewController::viewWillAppear(animated);
}

void TickerViewExpanded::viewDidAppear(bool animated)
{
    fadeOutBackgroundImage();
    hideCompactView();
    VYUIViewController::viewDidAppear(animated);
}

void TickerViewExpanded::fadeBackgroundToColor(ui::Color const& color, char const* animationId, double seconds)
{
    // The button is made in loadView; a fade asked for earlier has nothing to colour.
    if (!mBackgroundButton)
        return;
    ui::ViewAnimation::begin(animationId ? animationId : "");
    ui::ViewAnimation::setDuration(seconds);
    // Only a named fade gets an end handler. The captured Ref keeps this controller alive for as
    // long as the handler is held.
    if (animationId) {
        ns::Ref<TickerViewExpanded> self(this);
        ui::ViewAnimation::setDidStop([self](std::string const& id, bool finished, void* context) {
            self->onFadeFinished(id, finished, context);
        });
    }
    mBackgroundButton->setBackgroundColor(color);
    ui::ViewAnimation::commit();
}

void TickerViewExpanded::fadeBackgroundToSemiTransparent()
{
    // Half-opaque black, reached in half the slide time: 0.35 / 2 = 0.175 seconds.
    fadeBackgroundToColor(ui::Color::rgba(0, 0, 0, 0.5f), TickerViewDarkenBackgroundComplete, mAnimationDuration / 2);
}

void TickerViewExpanded::fadeBackgroundToTransparent()
{
    // No identifier, so no end handler: the closing slide runs for the same 0.35 seconds and does
    // the work of closing.
    fadeBackgroundToColor(ui::Color::clearColor(), nullptr, mAnimationDuration);
}

void TickerViewExpanded::onFadeFinished(std::string const& animationId, bool, void*)
{
    // The finished flag is ignored, so a fade that was cut short still builds the panel. The two
    // state tests keep it from being built twice or after closing.
    if (animationId == TickerViewDarkenBackgroundComplete && !mPopulatedView && !mClosed)
        populateView();
}

void TickerViewExpanded::fadeBackgroundImageToAlpha(float alpha)
{
    // The image belongs to the navigation controller, not to this one, and either may be absent;
    // the fade is then skipped.
    VYUINavigationController* navigation = getNavigationController();
    ui::ImageView* background = navigation ? navigation->getBackgroundView() : nullptr;
    if (!background)
        return;
    ui::ViewAnimation::begin();
    ui::ViewAnimation::setDuration(mAnimationDuration);
    background->setAlpha(alpha);
    ui::ViewAnimation::commit();
}

void TickerViewExpanded::showCompactView()
{
    if (mCompactView)
        mCompactView->setEnabled(true);
}

void TickerViewExpanded::hideCompactView()
{
    if (mCompactView)
        mCompactView->setEnabled(false);
}

// --- The panel ---

void TickerViewExpanded::populateView()
{
    // Set before anything is built, because the slide started further down refuses to run while
    // this is false.
    mPopulatedView = true;
    ui::Rect const screen = screenBounds();
    float const W = screen.width();
    float const H = screen.height();
    float const insetX = mTableViewPadding.width;
    float const insetY = mTableViewPadding.height;
    // On a 480 by 300 screen the table is 480 by 144 at y 3 (150 less 3 above and below), the
    // closed field is 395 by 20 at (5, 150), and the closed panel is 170 high. The open rectangles
    // get their final y in animateToFullyExpanded.
    mTableRect = ui::Rect(insetX, insetY, W - 2 * insetX, H / 2 - 2 * insetY);
    // The one-line field leaves room for "Submit" at its right, as the open one does.
    mTextAreaRectClosed = ui::Rect(5, H / 2, W - mInputButtonAreaWidth - 5, mTextAreaHeightClosed);
    mTextAreaRectOpen = ui::Rect(5, H / 2, W - mInputButtonAreaWidth - 5, mTextAreaHeightOpen);
    mButtonAreaRectOpen =
        ui::Rect(W - mInputButtonAreaWidth, mTextAreaRectOpen.y(), mInputButtonAreaWidth, mTextAreaHeightOpen);
    mButtonAreaRectClosed =
        ui::Rect(W - mInputButtonAreaWidth, mTextAreaRectClosed.y(), mInputButtonAreaWidth, mTextAreaHeightClosed);
    mContentRectClosed = ui::Rect(0, 0, W, H / 2 + mTextAreaHeightClosed);
    mContentRectOpen = ui::Rect(0, 0, W, H / 2 + mTextAreaHeightOpen);

    // Slides move this view by its transform alone; its frame stays as set here, and only the
    // children inside are laid out again.
    mContentView = ui::View::create(mContentRectOpen);
    mContentView->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.8f));
    mContentView->setOpaque(false);
    mBackgroundButton->addSubview(mContentView.get());

    mButtonArea = ui::View::create(mButtonAreaRectClosed);
    mButtonArea->setBackgroundColor(ui::Color::clearColor());
    mButtonArea->setOpaque(false);
    struct ButtonPlace
    {
        char const* title;
        float centreFraction;
        void (TickerViewExpanded::*action)(ui::Control*);
    } const buttons[] = {{"Submit", 0.25f, &TickerViewExpanded::onSubmitPressed},
                         {"Cancel", 0.75f, &TickerViewExpanded::onCancelPressed}};
    // Centres are fractions of the open height of 60: Submit gets y = 60 * 0.25 - 10 = 5 and
    // Cancel y = 60 * 0.75 - 10 = 35, both at x = (80 - 60) / 2 = 10. The action pointer also
    // decides which member keeps the button.
    for (ButtonPlace const& place : buttons) {
        ns::Ref<ui::Button> button = ui::Button::buttonWithType(ui::ButtonType::RoundedRect);
        button->setTitle(place.title, ui::ControlStateNormal);
        button->setFont(ui::Font::systemFontOfSize(12));
        button->addTarget(this, place.action, ui::ControlEventTouchUpInside);
        button->setFrame(ui::Rect((mInputButtonAreaWidth - mInputButtonSize.width) / 2,
                                  mTextAreaHeightOpen * place.centreFraction - mInputButtonSize.height / 2,
                                  mInputButtonSize.width, mInputButtonSize.height));
        mButtonArea->addSubview(button.get());
        (place.action == &TickerViewExpanded::onSubmitPressed ? mSubmitButton : mCancelButton) = button;
    }
    // The loop placed both for the open field, so they are put into the closed layout before the
    // panel is seen.
    placeButtons(false);

    // Capitalisation of sentences (2); default keyboard, correction and return key.
    mTextArea = ns::make<PrettyTextArea>(mTextAreaRectClosed, "", 0, 2, 0, 0);
    // What was typed the last time and neither sent nor cleared is there again.
    mTextArea->textView()->setText(unsentText());
    mTextArea->setBackgroundColor(ui::Color::blackColor());
    mTextArea->setOpaque(true);
    // The field takes no input until the first slide has ended; onViewFinishedAnimating turns it
    // on.
    mTextArea->setUserInteractionEnabled(false);
    mTextArea->textView()->setDelegate(this);
    mTextArea->setOutlined(true);
    mTextArea->setHint(kFieldHint);

    Ticker* ticker = Ticker::Instance();
    // The list starts with all that the ticker holds now, including items that came during the
    // fade, when there was no table to append to.
    mTableViewController = ns::make<TickerItemTableViewController>(
        mTableRect, ticker ? ticker->getAllItems() : TickerItemTableViewController::Items());
    mTableViewController->setCallback([this](onPointer<TickerItem> const& item) { onTickerItemSelected(item); });
    mTableViewController->loadView();
    mContentView->addSubview(mTableViewController->view());
    mContentView->addSubview(mTextArea.get());
    mContentView->addSubview(mButtonArea.get());
    // The newest items are at the bottom, so the list opens there.
    mTableViewController->scrollToEnd(false);

    ns::Ref<ui::Image> bar = ui::Image::imageNamed("ticker_art_bottom.png");
    ns::Ref<ui::ImageView> topBar = ui::ImageView::create(bar);
    float const barHeight = topBar->frame().height();
    // The lower edge of the bar lies 3 points inside the panel, just where the table starts, and
    // the rest stands above the panel's top.
    topBar->setFrame(ui::Rect(0, 3 - barHeight, topBar->frame().width(), barHeight));
    topBar->setBackgroundColor(ui::Color::clearColor());
    topBar->setOpaque(false);
    mContentView->addSubview(topBar.get());
    mBottomBarImageView = ui::ImageView::create(bar);
    // The bar starts 9 points above the field and is moved with it in each slide.
    mBottomBarImageView->setFrame(ui::Rect(0, mTextAreaRectClosed.y() - mDistBetweenTextAreanAndBar,
                                           mBottomBarImageView->frame().width(), barHeight));
    mBottomBarImageView->setBackgroundColor(ui::Color::clearColor());
    mBottomBarImageView->setOpaque(false);
    mContentView->addSubview(mBottomBarImageView.get());

    // Parks the panel one screen height down, out of sight. This must come before the slide, which
    // animates from here.
    mContentView->setTransform(ui::AffineTransform::makeTranslation(0, H));
    // Half open with the field as it was left (empty, or what was typed and not sent).
    slideToHalfExpanded(false);
    // These handlers capture a plain this, so the observers have to be removed both at the end of
    // closing and in the destructor.
    ui::NotificationCenter& center = ui::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::kKeyboardWillShowNotification,
                       [this](ui::Notification const& n) { keyboardWillShow(n); });
    center.addObserver(this, ui::kKeyboardWillHideNotification,
                       [this](ui::Notification const& n) { keyboardWillHide(n); });
}

// Opens an animation block and leaves it open: the caller sets the new frames and transforms and
// must then commit. Callers test mAnimating before they touch the field or the keyboard, so they
// can ignore the result.
bool TickerViewExpanded::beginSlide(char const* animationId)
{
    if (mAnimating)
        return false;
    mAnimating = true;
    ui::ViewAnimation::begin(animationId);
    ui::ViewAnimation::setDuration(mAnimationDuration);
    // The Ref keeps the controller alive while the slide's handler is held, since that handler
    // still uses members after FrontController has been told to close the ticker.
    ns::Ref<TickerViewExpanded> self(this);
    ui::ViewAnimation::setDidStop([self](std::string const& id, bool finished, void* context) {
        self->onViewFinishedAnimating(id, finished, context);
    });
    return true;
}

void TickerViewExpanded::animateToHalfExpanded() { slideToHalfExpanded(true); }

// During a slide nothing happens at all: the field is not cleared either.
void TickerViewExpanded::slideToHalfExpanded(bool clearField)
{
    if (mAnimating || !mPopulatedView)
        return;
    if (clearField) {
        mTextArea->clearText();
        // Closing rewrites the kept text from the field, but a Tavern destroyed without closing
        // does not, and the cleared text would then return in the next one.
        unsentText().clear();
    }
    // Comes before beginSlide, so the animation block holds only the panel's own changes.
    hideKeyboardQuietly();
    beginSlide(TickerViewStateHalfOpen);
    float const H = screenBounds().height();
    // Leaves just the closed content showing at the bottom: on a 300-point screen the shift is 300
    // - 170 = 130.
    mContentView->setTransform(ui::AffineTransform::makeTranslation(0, H - mContentRectClosed.height()));
    mTextArea->setFrame(mTextAreaRectClosed);
    mTableViewController->view()->setFrame(mTableRect);
    mButtonArea->setFrame(mButtonAreaRectClosed);
    placeButtons(false);
    mBottomBarImageView->setFrame(ui::Rect(0, mTextAreaRectClosed.y() - mDistBetweenTextAreanAndBar,
                                           mBottomBarImageView->frame().width(),
                                           mBottomBarImageView->frame().height()));
    ui::ViewAnimation::commit();
    // Rows can be chosen again once the slide has ended too; onTickerItemSelected tests both
    // flags.
    mKeyboardExposed = false;
    hideCompactView();
    if (Ticker* ticker = Ticker::Instance())
        ticker->setHasAttention(true);
}

void TickerViewExpanded::animateToFullyExpanded()
{
    if (mAnimating || !mPopulatedView)
        return;
    ui::Rect const screen = screenBounds();
    float const insetX = mTableViewPadding.width;
    float const insetY = mTableViewPadding.height;
    // A reported height of 0 still gives 216; a taller keyboard gives its own height.
    float const keyboardHeight = std::max(mKeyboardRect.height(), kPhoneKeyboardHeight);
    // With a height of 300 the table gets 300 - 216 - 60 - 6 = 18 points and the field starts at 6
    // + 18 = 24, so it ends at 84, exactly where the 216 points begin.
    float const tableHeight = screen.height() - keyboardHeight - mTextAreaHeightOpen - 2 * insetY;
    float const fieldY = 2 * insetY + tableHeight;
    // The stored rectangles still have the half-screen y or that of an earlier keyboard, so both
    // are corrected before the frames below use them.
    mTextAreaRectOpen.origin.y = fieldY;
    mButtonAreaRectOpen.origin.y = fieldY;
    beginSlide(TickerViewStateFullyOpen);
    mTableViewController->view()->setFrame(ui::Rect(insetX, insetY, screen.width() - 2 * insetX, tableHeight));
    mTextArea->setFrame(mTextAreaRectOpen);
    mBottomBarImageView->setFrame(ui::Rect(0, mTextAreaRectOpen.y() - mDistBetweenTextAreanAndBar,
                                           mBottomBarImageView->frame().width(),
                                           mBottomBarImageView->frame().height()));
    mButtonArea->setFrame(mButtonAreaRectOpen);
    placeButtons(true);
    // No shift: the panel's top meets the top of the screen, which the heights above assume.
    mContentView->setTransform(ui::AffineTransform::identity());
    ui::ViewAnimation::commit();
    // Set as the slide starts, so rows stop answering at once and not only when it ends.
    mKeyboardExposed = true;
    hideCompactView();
    if (Ticker* ticker = Ticker::Instance())
        ticker->setHasAttention(true);
}

void TickerViewExpanded::animateToClosed()
{
    if (mAnimating || !mPopulatedView)
        return;
    // Read before the field is cleared, or an empty text would be kept. This also replaces older
    // kept text when the field is empty.
    unsentText() = mTextArea->getTextValue();
    mTextArea->clearText();
    hideKeyboardQuietly();
    beginSlide(TickerViewStateClosed);
    // A full screen height down, the same place from which populateView brought the panel in.
    mContentView->setTransform(ui::AffineTransform::makeTranslation(0, screenBounds().height()));
    mTextArea->setFrame(mTextAreaRectClosed);
    mBottomBarImageView->setFrame(ui::Rect(0, mTextAreaRectClosed.y() - mDistBetweenTextAreanAndBar,
                                           mBottomBarImageView->frame().width(),
                                           mBottomBarImageView->frame().height()));
    ui::ViewAnimation::commit();
    // Started after the commit, so that the fade is a block of its own beside the slide.
    fadeBackgroundToTransparent();
    mKeyboardExposed = false;
    if (Ticker* ticker = Ticker::Instance()) {
        // Attention ends when closing starts, while the listener stays until the slide is over;
        // items arriving in between are still marked as seen by onNewTickerItemsAdded.
        ticker->setHasAttention(false);
        ticker->markAllItemsAsSeen();
    }
}

void TickerViewExpanded::onViewFinishedAnimating(std::string const& animationId, bool, void*)
{
    // Cleared first and for any outcome, since every later slide is refused while it is set.
    mAnimating = false;
    if (!animationId.empty()) {
        if (animationId != TickerViewStateClosed) {
            mTextArea->setUserInteractionEnabled(true);
        } else {
            // From here canReceiveCallbacksNow answers false, and the destructor leaves the
            // ticker's listener alone, which by then may belong to a newer Tavern.
            mClosed = true;
            if (Ticker* ticker = Ticker::Instance())
                ticker->setListener(Ticker::Listener());
            ui::NotificationCenter::defaultCenter().removeObserver(this);
            showCompactView();
            FrontController::closeExpandedTicker();
        }
        // Rows are not selectable when fully open, where the player is typing; any other end state
        // makes them selectable.
        if (mTableViewController)
            mTableViewController->setContentSelectable(animationId != TickerViewStateFullyOpen);
    }
    if (mTextArea)
        mTextArea->setNeedsDisplay();
}

void TickerViewExpanded::keyboardWillShow(ui::Notification const& notification)
{
    // A notice without bounds leaves the last known rectangle in use.
    if (std::optional<ui::Rect> const bounds = ui::Keyboard::boundsIn(notification))
        mKeyboardRect = *bounds;
    animateToFullyExpanded();
}

void TickerViewExpanded::keyboardWillHide(ui::Notification const&)
{
    // The panel hiding the keyboard itself is already on its way to half open or closed. The
    // player clicking outside the field keeps what was typed, to be sent or cleared later.
    if (!mHidingKeyboard)
        slideToHalfExpanded(false);
}

void TickerViewExpanded::hideKeyboardQuietly()
{
    // Without this, the keyboard's hide notice would start the half-open slide first and refuse
    // the closing one: the panel would stay, off screen, with its bar over the strip and its
    // clear background over the map.
    mHidingKeyboard = true;
    mTextArea->hideKeyboard();
    mHidingKeyboard = false;
}

// --- Buttons ---

void TickerViewExpanded::onBackgroundClicked(ui::Control*)
{
    // Clicks during the opening fade are ignored, as there is no panel to slide away yet.
    if (mPopulatedView)
        animateToClosed();
}

void TickerViewExpanded::onCancelPressed(ui::Control*) { animateToHalfExpanded(); }

// Serves the button and the Return key alike, and the sender is not used. Only a wholly empty text
// is refused; spaces alone are sent.
void TickerViewExpanded::onSubmitPressed(ui::Control*)
{
    if (!mTextArea)
        return;
    std::string const text = mTextArea->getTextValue();
    if (text.empty())
        return;
    WallCommentRepository* comments = WallCommentRepository::Instance();
    // Takes the same path as a failed save, so the player sees the message and the text stays in
    // the field.
    if (!comments) {
        onCommentFailedSaving(nullptr);
        return;
    }
    // Stays up until one of the two callbacks below hides it. The field is not cleared here but in
    // onCommentSaved, so a failed comment can be sent again.
    showLoadingScreen();
    // A comment to everyone: no wall owner, no poster, no ghost, no duel result.
    onPointer<WallComment> comment(new WallComment(onRetainedPtr<NSString>(text), {}, {}, {}, {}));
    comments->saveWallCommentRemotely(onResourcePtr<WallComment>(comment),
                                      onOCDelegate(this, &TickerViewExpanded::onCommentSaved),
                                      onOCDelegate(this, &TickerViewExpanded::onCommentFailedSaving));
}

// Changes only the y of Submit: closed 20 / 2 - 10 = 0, open 60 * 0.25 - 10 = 5. Cancel keeps its
// place from populateView and is merely shown or hidden.
void TickerViewExpanded::placeButtons(bool open)
{
    if (!mSubmitButton || !mCancelButton)
        return;
    float const height = open ? mTextAreaHeightOpen : mTextAreaHeightClosed;
    float const submitCentre = open ? height * 0.25f : height / 2;
    ui::Rect frame = mSubmitButton->frame();
    frame.origin.y = submitCentre - mInputButtonSize.height / 2;
    mSubmitButton->setFrame(frame);
    // Nothing to cancel before typing; the one-line row has room for one button only.
    mCancelButton->setHidden(!open);
}

void TickerViewExpanded::textViewDidBeginEditing(ui::TextView&)
{
    if (mTextArea)
        mTextArea->setNeedsDisplay();
}

void TickerViewExpanded::textViewDidEndEditing(ui::TextView&)
{
    if (mTextArea)
        mTextArea->setNeedsDisplay();
}

bool TickerViewExpanded::textViewShouldChangeText(ui::TextView&, size_t, size_t, std::string const& text)
{
    // Only a change that is exactly one newline counts as Return; pasted text with a newline among
    // other characters goes into the field. Returning false keeps the newline out of it.
    if (text != "\n")
        return true;
    onSubmitPressed(nullptr);
    return false;
}

void TickerViewExpanded::onCommentSaved(ns::Object*)
{
    hideLoadingScreen();
    animateToHalfExpanded();
    // Asks for a poll now, so the player's own comment need not wait for the next regular one to
    // show up in the list.
    if (mCompactView)
        mCompactView->requestImmediatePoll();
}

void TickerViewExpanded::onCommentFailedSaving(ns::Object*)
{
    hideLoadingScreen();
    showConfirmationSheet(kCommentFailedText, "OK", "", nullptr);
}

// --- Rows and new items ---

void TickerViewExpanded::onTickerItemSelected(onPointer<TickerItem> const& item)
{
    // Rows answer only while the panel is half open and at rest.
    if (mKeyboardExposed || mAnimating || !mPopulatedView || !item)
        return;
    ns::Ref<VYUIViewController> screen = TickerItemClick::executeOnClickBehavior(*item);
    // A null result means that there is no screen to push; attention, background and strip then
    // stay as they are.
    if (!screen)
        return;
    screen->setActsAsDrillDownRoot(true);
    // Attention is given up while another screen lies on top, and the strip comes back below.
    if (Ticker* ticker = Ticker::Instance())
        ticker->setHasAttention(false);
    fadeInBackgroundImage();
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->pushViewController(screen.get(), true);
    showCompactView();
}

// Appends what the ticker reports and forces a scroll to the end if one of the items is the
// player's own, so that a comment just sent comes into view.
void TickerViewExpanded::onNewTickerItemsAdded(std::vector<onPointer<TickerItem>> const& items)
{
    bool forceScroll = false;
    if (PlayerAccount* account = AccountRepository::localAccountIfAny()) {
        std::string ownHeader;
        // Looks in the memory cache only. With the name "Ada" the header to match is "Ada:";
        // without a cached summary just "You:" counts.
        if (CharacterSummary* own = account->getCharacterSummary().getOrLoadFromInMemoryCache())
            ownHeader = own->getName() + ":";
        for (onPointer<TickerItem> const& item : items) {
            std::string const header = item ? item->getHeaderText() : std::string();
            // The test for an empty ownHeader matters: a null item gives an empty header, which
            // would otherwise match it and force a scroll.
            if (header == "You:" || (!ownHeader.empty() && header == ownHeader))
                forceScroll = true;
        }
    }
    // The message may come before the panel exists: the panel then lists the ticker's items.
    if (mTableViewController)
        mTableViewController->appendItemsToEnd(items, forceScroll);
    if (Ticker* ticker = Ticker::Instance())
        ticker->markAllItemsAsSeen();
}
