#pragma once
// The Tavern: the expanded ticker. A half-screen panel slides up over a darkened screen and lists
// every ticker item (new ones appended at the bottom) above a field for a comment to everyone.
// Tapping a row opens what the item names; typing opens the panel fully above the keyboard;
// tapping the darkened background closes it. While it is open the strip is hidden, the ticker has
// attention (the poller polls every 5 s) and whatever arrives counts as read. Half open, the
// field is an outlined box with a hint and "Submit" beside it; typing adds "Cancel" below
// "Submit". Main thread only.

#include "Game/Menus/VYUIViewController.h"
#include "Game/Ticker/TickerItem.h"
#include "Host/UIKit/NotificationCenter.h"
#include "Host/UIKit/TextView.h"

#include <string>
#include <vector>

class PrettyTextArea;
class TickerItemTableViewController;
class TickerView;
namespace ui {
class Button;
class ImageView;
} // namespace ui

class TickerViewExpanded final : public VYUIViewController, public ui::TextViewDelegate
{
public:
    // The animation identifiers.
    static char const* const TickerViewDarkenBackgroundComplete;
    static char const* const TickerViewStateClosed;
    static char const* const TickerViewStateHalfOpen;
    static char const* const TickerViewStateFullyOpen;
    // The grey hint in the empty field.
    static constexpr char const* kFieldHint = "Write to everyone";

    // initWithCompactView:
    static ns::Ref<TickerViewExpanded> create(TickerView* compactView);
    explicit TickerViewExpanded(TickerView* compactView);
    ~TickerViewExpanded() override;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    // Answers while the Tavern is up: a post answered after it closed changes nothing.
    bool canReceiveCallbacksNow() override { return !mClosed; }

    void populateView();
    void animateToHalfExpanded();
    void animateToFullyExpanded();
    void animateToClosed();
    void onViewFinishedAnimating(std::string const& animationId, bool finished, void* context);
    void fadeBackgroundToColor(ui::Color const& color, char const* animationId, double seconds);
    void fadeBackgroundToSemiTransparent();
    void fadeBackgroundToTransparent();
    void onFadeFinished(std::string const& animationId, bool finished, void* context);
    void fadeBackgroundImageToAlpha(float alpha);
    void fadeInBackgroundImage() { fadeBackgroundImageToAlpha(1); }
    void fadeOutBackgroundImage() { fadeBackgroundImageToAlpha(0); }
    void showCompactView();
    void hideCompactView();
    void keyboardWillShow(ui::Notification const& notification);
    void keyboardWillHide(ui::Notification const& notification);
    void onBackgroundClicked(ui::Control* sender);
    void onCancelPressed(ui::Control* sender);
    void onSubmitPressed(ui::Control* sender);
    void onCommentSaved(ns::Object* result);
    void onCommentFailedSaving(ns::Object* result);
    void onTickerItemSelected(onPointer<TickerItem> const& item);
    void onNewTickerItemsAdded(std::vector<onPointer<TickerItem>> const& items);
    // Return in the field posts, as a desktop chat field does (the phone's took a new line).
    bool textViewShouldChangeText(ui::TextView& textView, size_t location, size_t length,
                                  std::string const& text) override;
    // The hint goes while the player types and comes back when the field is left empty.
    void textViewDidBeginEditing(ui::TextView& textView) override;
    void textViewDidEndEditing(ui::TextView& textView) override;

    // What tests and scripts look at.
    bool isPopulated() const { return mPopulatedView; }
    bool isAnimating() const { return mAnimating; }
    bool isKeyboardExposed() const { return mKeyboardExposed; }
    TickerItemTableViewController* tableViewController() const { return mTableViewController.get(); }
    PrettyTextArea* textArea() const { return mTextArea.get(); }
    ui::View* contentView() const { return mContentView.get(); }
    ui::Button* backgroundButton() const { return mBackgroundButton.get(); }
    ui::View* buttonArea() const { return mButtonArea.get(); }

private:
    // The half-open slide; `clearField` empties the field first (Cancel, a post sent), while a
    // click elsewhere that only lets the field go keeps what was typed.
    void slideToHalfExpanded(bool clearField);
    // Starts one slide with its identifier; refused (false) while another one runs.
    bool beginSlide(char const* animationId);
    // Lets the field go without the keyboard's hide notice sliding the panel.
    void hideKeyboardQuietly();
    // "Submit" beside the one-line field, or "Submit" over "Cancel" beside the open one.
    void placeButtons(bool open);

    ns::Ref<TickerItemTableViewController> mTableViewController;
    ui::Size mTableViewPadding{0, 3};
    ns::Ref<ui::Button> mBackgroundButton;
    ns::Ref<ui::View> mContentView;
    ns::Ref<ui::View> mButtonArea;
    ns::Ref<ui::Button> mSubmitButton;
    ns::Ref<ui::Button> mCancelButton;
    ns::Ref<ui::ImageView> mBottomBarImageView;
    ns::Ref<PrettyTextArea> mTextArea;
    float mAnimationDuration = 0.35f;
    float mTextAreaHeightClosed = 20;
    float mTextAreaHeightOpen = 60;
    float mDistBetweenTextAreanAndBar = 9;
    ui::Rect mTableRect;
    ui::Rect mTextAreaRectClosed;
    ui::Rect mTextAreaRectOpen;
    ui::Rect mContentRectClosed;
    ui::Rect mContentRectOpen;
    ui::Rect mButtonAreaRectOpen;
    ui::Rect mButtonAreaRectClosed;
    ui::Size mInputButtonSize{60, 20};
    float mInputButtonAreaWidth = 80;
    ui::Rect mKeyboardRect;
    bool mKeyboardExposed = false;
    bool mAnimating = false;
    ns::Ref<TickerView> mCompactView;
    bool mPopulatedView = false;
    bool mClosed = false;
    bool mHidingKeyboard = false;
};
