/*
 * Builds a modal box with an optional image, optional text and one or two buttons. The four
 * factory methods differ only in the second button and the entrance animation, and all go through
 * makeDialogBox, which wraps new contents in a controller centred on the screen. loadView measures
 * the parts first, then stacks them from top to bottom in a content view and puts the skin's
 * decoration around it. Either button records its own dismiss state before FrontController
 * discards the overlay and unpauses the game.
 */
#include "Platform/Controls/DialogTypes/DialogTypeSimplePopUp.h"

#include "Audio/SoundEffect.h"
#include "Game/Menus/CustomUI/UIDecoratedView.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/ImageView.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/Screen.h"
#include "Platform/FrontController.h"

namespace {

// Used above the first part, below the buttons, and around the text to part it from image and
// buttons.
constexpr float cgMargin = 20;
constexpr float cgButtonHeight = 30;
// Horizontal space between two buttons; it also enters the width of a single one.
constexpr float cgButtonGap = 20;
// Goes to the controller and to the spin or bounce set alike, so both work with the same duration.
constexpr float cgFadeOutDuration = 0.25f;

// An otherButtonText of nullopt means one button. An empty string is still a value and gives a
// second button without a caption.
ns::Ref<UIDialogBoxController> makeDialogBox(std::string const& text, std::string const& buttonText,
                                             std::optional<std::string> const& otherButtonText,
                                             std::string const& imageFileName, bool spin)
{
    auto contents = ns::make<DialogTypeSimplePopUp>(text, buttonText, otherButtonText, imageFileName);
    auto box =
        ns::make<UIDialogBoxController>(contents.get(), ui::Screen::mainScreen().bounds().center(), cgFadeOutDuration);
    // The animations are applied to the finished controller, so spin changes only how the box
    // moves, not its contents.
    if (spin)
        UIOverlayController::applySpinAnimations(box.get(), cgFadeOutDuration);
    else
        UIOverlayController::applyBounceAnimations(box.get(), cgFadeOutDuration);
    return box;
}

} // namespace

DialogTypeSimplePopUp::DialogTypeSimplePopUp(std::string text, std::string buttonText,
                                             std::optional<std::string> otherButtonText, std::string imageFileName)
    : mText(std::move(text)), mImageFileName(std::move(imageFileName)), mButtonText(std::move(buttonText)),
      mButtonTextSecond(std::move(otherButtonText)),
      mPopUpEffect(SoundEffect::soundEffectWithContentsOfFile("tutorial_pop_up"))
{}

DialogTypeSimplePopUp::~DialogTypeSimplePopUp() = default;

ns::Ref<UIDialogBoxController> DialogTypeSimplePopUp::uiDialogBoxWithText(std::string const& text,
                                                                          std::string const& buttonText,
                                                                          std::string const& imageFileName)
{
    // No second text is passed, so loadView centres the single button.
    return makeDialogBox(text, buttonText, std::nullopt, imageFileName, false);
}

ns::Ref<UIDialogBoxController>
DialogTypeSimplePopUp::uiDialogBoxWithText(std::string const& text, std::string const& buttonText,
                                           std::optional<std::string> const& otherButtonText,
                                           std::string const& imageFileName)
{
    return makeDialogBox(text, buttonText, otherButtonText, imageFileName, false);
}

ns::Ref<UIDialogBoxController> DialogTypeSimplePopUp::uiDialogBoxSpinInWithText(std::string const& text,
                                                                                std::string const& buttonText,
                                                                                std::string const& imageFileName)
{
    return makeDialogBox(text, buttonText, std::nullopt, imageFileName, true);
}

ns::Ref<UIDialogBoxController>
DialogTypeSimplePopUp::uiDialogBoxSpinInWithText(std::string const& text, std::string const& buttonText,
                                                 std::optional<std::string> const& otherButtonText,
                                                 std::string const& imageFileName)
{
    return makeDialogBox(text, buttonText, otherButtonText, imageFileName, true);
}

void DialogTypeSimplePopUp::loadView()
{
    // The effect may be null, in which case the box opens silently.
    if (mPopUpEffect)
        mPopUpEffect->play();
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    ui::Rect const screen = ui::Screen::mainScreen().bounds();
    // The skin decides how much of the screen's width is left for content; image, text and buttons
    // are all laid out within w.
    float const w = static_cast<float>(skin->getMaxContentWidthForViewOfWidth(static_cast<int>(screen.width())));
    // An empty name skips the lookup. A null image, whether from that or from the lookup, takes no
    // height and gets no image view.
    ns::Ref<ui::Image> image = mImageFileName.empty() ? ns::Ref<ui::Image>() : ui::Image::imageNamed(mImageFileName);
    float imageHeight = image ? image->size().height : 0;
    ui::Font font = ui::Font::systemFontOfSize(ui::Font::labelFontSize());
    // The gap goes with the text: without text, both the one above it and the one below it shrink
    // to 0.
    float textGap = mText.empty() ? 0 : cgMargin;
    // Measured with the same font, width and word wrap that the label gets below, so the label's
    // frame fits its lines.
    float textHeight = mText.empty() ? 0 : ui::sizeWithFont(mText, font, {w, 0}, ui::LineBreakMode::WordWrap).height;
    float imageBlock = image ? imageHeight + textGap : 0;
    // With an image 100 high and text 40 high, imageBlock is 120 and the height 40 + 120 + 40 + 20
    // + 30 = 250. The text then starts at 140 and the button at 200, ending 20 above the bottom.
    float height = 2 * cgMargin + imageBlock + textHeight + textGap + cgButtonHeight;

    // Centred vertically on the screen, with x left at 0; the decoration view is built around this
    // frame.
    mContentView = ui::View::create({0, (screen.height() - height) / 2, w, height});
    mContentView->setBackgroundColor(ui::Color::clearColor());
    mContentView->setOpaque(false);
    if (image) {
        mImageView = ns::make<ui::ImageView>(image);
        ui::Size size = image->size();
        // The image keeps its own size and is only centred; one wider than w gets a negative x and
        // sticks out equally on both sides.
        mImageView->setFrame({(w - size.width) / 2, cgMargin, size.width, size.height});
        mContentView->addSubview(mImageView.get());
    }
    if (!mText.empty()) {
        mTextLabel = ns::make<ui::Label>(ui::Rect{0, cgMargin + imageBlock, w, textHeight});
        mTextLabel->setText(mText);
        mTextLabel->setLineBreakMode(ui::LineBreakMode::WordWrap);
        // Zero means no limit on lines; the label's default of one would cut wrapped text short.
        mTextLabel->setNumberOfLines(0);
        mTextLabel->setTextAlignment(ui::TextAlignment::Center);
        mTextLabel->setTextColor(ui::Color::whiteColor());
        mTextLabel->setBackgroundColor(ui::Color::clearColor());
        mTextLabel->setShadowColor(ui::Color::blackColor());
        mTextLabel->setFont(font);
        mContentView->addSubview(mTextLabel.get());
    }
    // The same sum as the height without the button and the bottom margin; a change to one must be
    // made to the other.
    float buttonY = cgMargin + imageBlock + textHeight + textGap;
    // Two buttons and their gap fill the width exactly: for w of 280 each is 130 wide and the
    // second starts at 150.
    float buttonWidth = (w - cgButtonGap) / 2;
    // A single button keeps the half width instead of stretching, so for w of 280 it starts at 75.
    if (!mButtonTextSecond) {
        mButton = skin->skinnedButton({(w - buttonWidth) / 2, buttonY, buttonWidth, cgButtonHeight}, mButtonText, this,
                                      [this](ui::Control* sender) { onDismissView(sender); });
        mContentView->addSubview(mButton.get());
    } else {
        // The primary button is on the left and the secondary on the right, each bound to the
        // handler that records its own state.
        mButton = skin->skinnedButton({0, buttonY, buttonWidth, cgButtonHeight}, mButtonText, this,
                                      [this](ui::Control* sender) { onDismissView(sender); });
        mSecondButton =
            skin->skinnedButton({buttonWidth + cgButtonGap, buttonY, buttonWidth, cgButtonHeight}, *mButtonTextSecond,
                                this, [this](ui::Control* sender) { onDismissViewSecondary(sender); });
        mContentView->addSubview(mButton.get());
        mContentView->addSubview(mSecondButton.get());
    }
    // The decorated view becomes the contents' view, with the content view inside it, so it must
    // be made after the content height is final.
    setView(UIDecoratedView::decorationViewAroundView(mContentView.get(), skin.get(), std::nullopt, true).get());
}

void DialogTypeSimplePopUp::onDismissView(ui::Control*)
{
    // Set before the discard, so that whoever looks at the contents while the box closes finds the
    // choice already made.
    setDismissState(DismissStatePrimaryButton);
    FrontController::discardOverlayAndUnpauseGame();
}

void DialogTypeSimplePopUp::onDismissViewSecondary(ui::Control*)
{
    // Differs from onDismissView only in the state; the box closes and the game resumes in the
    // same way, so a caller must read the state to tell the two buttons apart.
    setDismissState(DismissStateSecondaryButton);
    FrontController::discardOverlayAndUnpauseGame();
}
