#pragma once
// The text pop-up: an optional picture, a text and one or two buttons in the skin's box,
// shown in a dialog box. Its buttons record how it was dismissed and close the overlay.

#include "Platform/Controls/UIDialogBoxController.h"
#include "Platform/Controls/UIDialogContents.h"

#include <optional>
#include <string>

class SoundEffect;
namespace ui {
class Button;
class Control;
class ImageView;
class Label;
} // namespace ui

class DialogTypeSimplePopUp : public UIDialogContents
{
public:
    DialogTypeSimplePopUp(std::string text, std::string buttonText, std::optional<std::string> otherButtonText,
                          std::string imageFileName);
    ~DialogTypeSimplePopUp() override;

    // Dialog boxes around new contents, spotlit at the screen centre, fading out in 0.25 s.
    static ns::Ref<UIDialogBoxController> uiDialogBoxWithText(std::string const& text, std::string const& buttonText,
                                                              std::string const& imageFileName);
    static ns::Ref<UIDialogBoxController> uiDialogBoxWithText(std::string const& text, std::string const& buttonText,
                                                              std::optional<std::string> const& otherButtonText,
                                                              std::string const& imageFileName);
    static ns::Ref<UIDialogBoxController>
    uiDialogBoxSpinInWithText(std::string const& text, std::string const& buttonText, std::string const& imageFileName);
    static ns::Ref<UIDialogBoxController> uiDialogBoxSpinInWithText(std::string const& text,
                                                                    std::string const& buttonText,
                                                                    std::optional<std::string> const& otherButtonText,
                                                                    std::string const& imageFileName);

    void loadView() override;
    void onDismissView(ui::Control* sender);
    void onDismissViewSecondary(ui::Control* sender);

    // The laid-out parts (after loadView).
    ui::View* contentView() const { return mContentView.get(); }
    ui::ImageView* imageView() const { return mImageView.get(); }
    ui::Label* textLabel() const { return mTextLabel.get(); }
    ui::Button* button() const { return mButton.get(); }
    ui::Button* secondButton() const { return mSecondButton.get(); }

private:
    std::string mText;
    std::string mImageFileName;
    std::string mButtonText;
    std::optional<std::string> mButtonTextSecond;
    ns::Ref<SoundEffect> mPopUpEffect;
    ns::Ref<ui::View> mContentView;
    ns::Ref<ui::ImageView> mImageView;
    ns::Ref<ui::Label> mTextLabel;
    ns::Ref<ui::Button> mButton;
    ns::Ref<ui::Button> mSecondButton;
};
