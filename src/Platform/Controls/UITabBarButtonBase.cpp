/*
 * Connects each button with the view that shows it. A touch that ends inside a view calls its
 * button's selectFromView, which runs setSelected (action first, then every button of the bar
 * deselected) and only then marks its own view selected. The button holds a counted reference to
 * its view, while the view points back with a plain pointer. The two button kinds follow the same
 * path and differ only in how their view draws the state.
 */
#include "Platform/Controls/UITabBarButtonBase.h"

#include "Host/UIKit/Touch.h"

namespace {

// Makes a white label whose shadow has no offset, so it surrounds the letters evenly. Font size 15
// matches the selected label, which keeps the copies congruent with the text they lie over.
ns::Ref<UILiteLabel> glowingCopy(std::string const& text, float blur)
{
    ns::Ref<UILiteLabel> copy =
        ns::make<UILiteLabel>(ui::Rect{}, text, ui::Font::boldSystemFontOfSize(15), ui::Color::whiteColor(), 1);
    copy->setShadow(ui::Color::whiteColor(), blur, {0, 0});
    return copy;
}

bool endsInside(ui::View* view, ui::TouchSet const& touches)
{
    // front() on an empty set would be invalid, and only the first touch decides when several end
    // together.
    if (touches.empty())
        return false;
    return view->bounds().contains(touches.front()->locationInView(view));
}

} // namespace

void UITabBarButtonBase::setSelected()
{
    // The action may drop the last outside reference to this button; the local one keeps it valid
    // for the rest of the method.
    ns::Ref<UITabBarButtonBase> keep(this);
    mAction.perform(this);
    // Copied after the action has run, so a list replaced by the action is the one used, and a
    // later setAllButtons cannot disturb the loop.
    std::vector<UITabBarButtonBase*> buttons = mAllButtons;
    // This button is normally in the list as well, so a caller that wants it shown selected must
    // do that after this call.
    for (UITabBarButtonBase* button : buttons)
        button->setDeselected();
}

InternalButtonView::InternalButtonView(ui::Rect const& frame, UITabBarTextButton* owner, std::string const& text)
    : UILiteWrapperView(frame, nullptr), mOwner(owner)
{
    setBackgroundColor(ui::Color::clearColor());
    setOpaque(false);
    ns::Ref<UILiteView> root = ns::make<UILiteView>(ui::Rect{});
    mLabel = ns::make<UILiteLabel>(ui::Rect{0, 5, 0, 0}, text, ui::Font::boldSystemFontOfSize(14),
                                   ui::Color::whiteColor(), 1);
    root->addChild(mLabel.get());
    setLiteView(root.get());
    // Applies the unselected look at once, replacing the plain white given to the label above.
    showSelected(false);
}

void InternalButtonView::showSelected(bool selected)
{
    // Glow copies from an earlier selection go first; otherwise selecting twice would stack four
    // of them, and deselecting would leave the glow on screen.
    mLabel->removeAllChildren();
    if (selected) {
        mLabel->setFont(ui::Font::boldSystemFontOfSize(15));
        mLabel->setColor(ui::Color::whiteColor());
        mLabel->setShadow(ui::Color::whiteColor(), 25, {0, 0});
        // The label's own shadow of 25 and the copies' 15 and 7 add up to a glow that is denser
        // near the letters.
        mLabel->addChild(glowingCopy(mLabel->text(), 15).get());
        mLabel->addChild(glowingCopy(mLabel->text(), 7).get());
    } else {
        mLabel->setFont(ui::Font::boldSystemFontOfSize(14));
        mLabel->setColor(ui::Color::white(0.9f, 1));
        mLabel->disableShadow();
    }
    setNeedsDisplay();
}

void InternalButtonView::touchesEnded(ui::TouchSet const& touches, ui::Event const&)
{
    if (mOwner && endsInside(this, touches))
        mOwner->selectFromView();
}

ns::Ref<UITabBarTextButton> UITabBarTextButton::buttonWithText(std::string const& text)
{
    return ns::make<UITabBarTextButton>(text);
}

ns::Ref<InternalButtonView> UITabBarTextButton::_createViewForTabBar(ui::Rect const& frame, bool)
{
    // A second call replaces the stored view, and from then on only the newer one follows the
    // selection.
    mInternalView = ns::make<InternalButtonView>(frame, this, mText);
    return mInternalView;
}

void UITabBarTextButton::selectFromView()
{
    // The reference held inside setSelected ends when that returns, yet mInternalView is read
    // afterwards, so this method needs its own.
    ns::Ref<UITabBarTextButton> keep(this);
    // Must come before showSelected(true), because it deselects this button along with the others.
    setSelected();
    if (mInternalView)
        mInternalView->showSelected(true);
}

void UITabBarTextButton::setDeselected()
{
    if (mInternalView)
        mInternalView->showSelected(false);
}

UICenteredImage::UICenteredImage(ui::Rect const& frame, UITabBarImageButton* button, ns::Ref<ui::Image> unselected,
                                 ns::Ref<ui::Image> selected, std::string const& text)
    : ui::View(frame), mButton(button)
{
    setBackgroundColor(ui::Color::clearColor());
    setOpaque(false);
    // The selected image sets the frame for both image views; without it the size is 0 by 0. In an
    // 80-wide frame a 30 by 48 image starts at x = 25, and the caption covers y = 33 to 43, over
    // the image's lower part.
    ui::Size size = selected ? selected->size() : ui::Size{0, 0};
    ui::Rect imageRect{(frame.width() - size.width) / 2, 0, size.width, size.height};
    mImageViewSelected = ns::make<ui::ImageView>(imageRect);
    mImageViewSelected->setImage(selected);
    mImageViewUnselected = ns::make<ui::ImageView>(imageRect);
    mImageViewUnselected->setImage(unselected);
    mLabel = ns::make<ui::Label>(ui::Rect{0, size.height - 15, frame.width(), 10});
    mLabel->setText(text);
    mLabel->setFont(ui::Font::boldSystemFontOfSize(10));
    mLabel->setTextAlignment(ui::TextAlignment::Center);
    mLabel->setTextColor(ui::Color::whiteColor());
    mLabel->setBackgroundColor(ui::Color::clearColor());
    addSubview(mLabel.get());
    showSelected(false);
}

void UICenteredImage::showSelected(bool selected)
{
    // Null on the first call, from the constructor; later it takes the previous image out, so one
    // image at a time is in the view.
    if (mCurrentlyActiveView)
        mCurrentlyActiveView->removeFromSuperview();
    mCurrentlyActiveView = selected ? mImageViewSelected.get() : mImageViewUnselected.get();
    // Index 0 puts the image behind the caption, which the constructor added earlier.
    insertSubview(mCurrentlyActiveView, 0);
}

void UICenteredImage::touchesEnded(ui::TouchSet const& touches, ui::Event const&)
{
    if (mButton && endsInside(this, touches))
        mButton->selectFromView();
}

ns::Ref<UITabBarImageButton> UITabBarImageButton::buttonWithUnselected(std::string const& unselectedImage,
                                                                       std::string const& selectedImage,
                                                                       std::string const& text)
{
    return ns::make<UITabBarImageButton>(ui::Image::imageNamed(unselectedImage), ui::Image::imageNamed(selectedImage),
                                         text);
}

ns::Ref<UICenteredImage> UITabBarImageButton::_createViewForTabBar(ui::Rect const& frame, bool)
{
    mActiveView = ns::make<UICenteredImage>(frame, this, mUnselectedImage, mSelectedImage, mText);
    return mActiveView;
}

void UITabBarImageButton::selectFromView()
{
    // Keeps the button alive past setSelected, since the action may release it and mActiveView is
    // still needed.
    ns::Ref<UITabBarImageButton> keep(this);
    setSelected();
    if (mActiveView)
        mActiveView->showSelected(true);
}

void UITabBarImageButton::setDeselected()
{
    if (mActiveView)
        mActiveView->showSelected(false);
}
