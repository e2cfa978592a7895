#pragma once
// Tab-bar buttons with custom views: selecting one performs its action with the button and
// then deselects every button of its bar; the button's view then shows itself selected. The
// bar's list is not owned (each button is in it, so owning it would keep every button alive
// for ever); whoever builds the bar keeps the buttons.

#include "Game/Menus/CustomUI/UILiteLabel.h"
#include "Game/Menus/CustomUI/UILiteWrapperView.h"
#include "Game/Menus/CustomUI/UITargetAction.h"
#include "Host/UIKit/ImageView.h"
#include "Host/UIKit/Label.h"

#include <string>
#include <vector>

class UITabBarButtonBase : public ns::Object
{
public:
    template <typename T> void setTarget(T* target, void (T::*action)(UITabBarButtonBase*))
    {
        mAction.set(target, action);
    }
    void setAllButtons(std::vector<UITabBarButtonBase*> buttons) { mAllButtons = std::move(buttons); }
    std::vector<UITabBarButtonBase*> const& allButtons() const { return mAllButtons; }

    void setSelected();
    virtual void setDeselected() {}
    bool isSystemItem() const { return false; }

private:
    UITargetAction<UITabBarButtonBase*> mAction;
    std::vector<UITabBarButtonBase*> mAllButtons;
};

class UITabBarTextButton;

// The text button's view: one lite label, glowing while its button is selected.
class InternalButtonView : public UILiteWrapperView
{
public:
    InternalButtonView(ui::Rect const& frame, UITabBarTextButton* owner, std::string const& text);
    void showSelected(bool selected);
    UILiteLabel* label() const { return mLabel.get(); }
    void touchesEnded(ui::TouchSet const& touches, ui::Event const& event) override;

private:
    UITabBarTextButton* mOwner;
    ns::Ref<UILiteLabel> mLabel;
};

class UITabBarTextButton : public UITabBarButtonBase
{
public:
    static ns::Ref<UITabBarTextButton> buttonWithText(std::string const& text);
    explicit UITabBarTextButton(std::string text) : mText(std::move(text)), mFont(ui::Font::boldSystemFontOfSize(14)) {}

    ns::Ref<InternalButtonView> _createViewForTabBar(ui::Rect const& frame, bool showingBadge);
    void selectFromView();
    void setDeselected() override;
    std::string const& text() const { return mText; }
    InternalButtonView* internalView() const { return mInternalView.get(); }

private:
    std::string mText;
    ui::Font mFont;
    ns::Ref<InternalButtonView> mInternalView;
};

class UITabBarImageButton;

// The image button's view: the unselected or selected image centred at the top and a caption.
class UICenteredImage : public ui::View
{
public:
    UICenteredImage(ui::Rect const& frame, UITabBarImageButton* button, ns::Ref<ui::Image> unselected,
                    ns::Ref<ui::Image> selected, std::string const& text);
    void showSelected(bool selected);
    ui::ImageView* currentlyActiveView() const { return mCurrentlyActiveView; }
    ui::ImageView* selectedImageView() const { return mImageViewSelected.get(); }
    ui::ImageView* unselectedImageView() const { return mImageViewUnselected.get(); }
    ui::Label* label() const { return mLabel.get(); }
    void touchesEnded(ui::TouchSet const& touches, ui::Event const& event) override;

private:
    ui::ImageView* mCurrentlyActiveView = nullptr;
    UITabBarImageButton* mButton;
    ns::Ref<ui::ImageView> mImageViewSelected;
    ns::Ref<ui::ImageView> mImageViewUnselected;
    ns::Ref<ui::Label> mLabel;
};

class UITabBarImageButton : public UITabBarButtonBase
{
public:
    static ns::Ref<UITabBarImageButton> buttonWithUnselected(std::string const& unselectedImage,
                                                             std::string const& selectedImage, std::string const& text);
    UITabBarImageButton(ns::Ref<ui::Image> unselected, ns::Ref<ui::Image> selected, std::string text)
        : mUnselectedImage(std::move(unselected)), mSelectedImage(std::move(selected)), mText(std::move(text))
    {}

    ns::Ref<UICenteredImage> _createViewForTabBar(ui::Rect const& frame, bool showingBadge);
    void selectFromView();
    void setDeselected() override;
    UICenteredImage* activeView() const { return mActiveView.get(); }

private:
    ns::Ref<UICenteredImage> mActiveView;
    ns::Ref<ui::Image> mUnselectedImage;
    ns::Ref<ui::Image> mSelectedImage;
    std::string mText;
};
