#pragma once
// The look of the menus, chosen by a skin type: the eleven images of a framed box with its
// borders, edge insets and inner paddings, the header text rect, the navigation bar, its back
// and forward buttons and the footer bar, the action buttons and the disclosure icon. A skin
// is immutable once made and cheap to make; every caller makes its own. It also builds the
// skinned platform controls and formats labels. Main thread only.

#include "Game/Menus/CustomUI/UIButtonDescriptor.h"
#include "Host/CoreGraphics/Image.h"
#include "Host/UIKit/Control.h"
#include "Host/UIKit/Image.h"
#include "Host/UIKit/View.h"

#include <array>
#include <string>

namespace ui {
class Button;
class Label;
} // namespace ui
class UILiteLabel;
class UIQuartzFontLabel;

class UISkin : public ns::Object
{
public:
    enum BoxPart {
        MiddleBackground = 0,
        BackgroundTop = 1,
        BackgroundBottom = 2,
        LeftEdge = 3,
        RightEdge = 4,
        TopEdge = 5,
        BottomEdge = 6,
        TopLeftCorner = 7,
        TopRightCorner = 8,
        BottomLeftCorner = 9,
        BottomRightCorner = 10,
        BoxPartsNum = 11,
    };
    // The type of every menu.
    static constexpr int kDefaultActiveSkinType = 4;

    static ns::Ref<UISkin> skinWithType(int type);
    static ns::Ref<UISkin> skinWithActiveType();
    static void setActiveSkinType(int type);
    static int getActiveSkinType(int ignored = 0);
    // The bundle's image of that name; none for an empty name.
    static ns::Ref<ui::Image> imageNamedOrNone(std::string const& name);

    explicit UISkin(int type);
    int type() const { return mType; }

    // Box images (asserting part < BoxPartsNum); null where the part has none.
    cg::Image* getBoxPartCGImage(unsigned part) const;
    ui::Image* getBoxPartImage(unsigned part) const;
    std::string const& getBoxPartImageName(unsigned part) const;
    std::string const& getNavBarImageName() const { return mNavBarImageName; }
    std::string const& getDisclosureIconName() const { return mDisclosureIconName; }
    UIButtonDescriptor const& navBarBackButtonDesc() const { return mNavBarBackButtonDesc; }
    UIButtonDescriptor const& navBarForwardButtonDesc() const { return mNavBarForwardButtonDesc; }
    std::string const& navBarFooterImageName() const { return mNavBarFooterImageName; }
    std::string const& buttonImageName() const { return mButtonImageName; }
    std::string const& buttonHighlightedImageName() const { return mButtonHighlightedImageName; }

    int standardButtonWidth() const { return mStandardButtonWidth; }
    int standardButtonHeight() const { return mStandardButtonHeight; }
    int boxBorderLeft() const { return mBoxBorderLeft; }
    int boxBorderRight() const { return mBoxBorderRight; }
    int boxBorderTop() const { return mBoxBorderTop; }
    int boxBorderBottom() const { return mBoxBorderBottom; }
    int innerPaddingLeft() const { return mInnerPaddingLeft; }
    int innerPaddingRight() const { return mInnerPaddingRight; }
    int innerPaddingTop() const { return mInnerPaddingTop; }
    int innerPaddingBottom() const { return mInnerPaddingBottom; }
    int topEdgeInsetTop() const { return mTopEdgeInsetTop; }
    int topEdgeInsetLeft() const { return mTopEdgeInsetLeft; }
    int topEdgeInsetRight() const { return mTopEdgeInsetRight; }
    int bottomEdgeInsetBottom() const { return mBottomEdgeInsetBottom; }
    int bottomEdgeInsetLeft() const { return mBottomEdgeInsetLeft; }
    int bottomEdgeInsetRight() const { return mBottomEdgeInsetRight; }
    int leftEdgeInsetRight() const { return mLeftEdgeInsetRight; }
    int leftEdgeInsetTop() const { return mLeftEdgeInsetTop; }
    int leftEdgeInsetBottom() const { return mLeftEdgeInsetBottom; }
    int rightEdgeInsetLeft() const { return mRightEdgeInsetLeft; }
    int rightEdgeInsetTop() const { return mRightEdgeInsetTop; }
    int rightEdgeInsetBottom() const { return mRightEdgeInsetBottom; }
    ui::Rect const& headerTextRect() const { return mHeaderTextRect; }

    // Geometry.
    int getMaxContentWidthForViewOfWidth(int width) const;
    ui::Rect calcDecoratedRectAroundRect(ui::Rect const& rect, bool includeHeader) const;
    ui::Rect getRectForBoxPart(unsigned part, ui::Rect const& box) const;

    // Skinned controls. Navigation and footer buttons fire on touch down; `target` only
    // identifies the actions (it is not retained).
    ns::Ref<ui::View> skinnedNavigationBar(std::string const& title, bool useBackButton,
                                           std::string const& backButtonText, bool useForwardButton,
                                           std::string const& forwardButtonText, void const* target,
                                           ui::Control::Action onBackAction, ui::Control::Action onForwardAction) const;
    ns::Ref<ui::View> skinnedNavigationBar(std::string const& title) const;
    ns::Ref<ui::View> skinnedNavigationFooterBar(std::string const& title, void const* target,
                                                 ui::Control::Action onClickAction) const;
    // A button firing on touch up inside.
    ns::Ref<ui::Button> skinnedButton(ui::Rect const& rect, std::string const& title, void const* target,
                                      ui::Control::Action action) const;
    ns::Ref<UIQuartzFontLabel> getHugePrettyFontViewWithText(std::string const& text, ui::Rect const& rect) const;

    // Label formats; each does nothing without a label.
    static void formatLabelAsStandard(ui::Label* label);
    static void formatLiteLabelAsStandard(UILiteLabel* label);
    static void formatLabelAsHeavy(ui::Label* label);
    static void formatLiteLabelAsSmall(UILiteLabel* label);
    static void formatLabelAsTableHeader(ui::Label* label);
    static void formatLiteLabelAsTableHeader(UILiteLabel* label);
    static void formatLabelAsNavBarTitle(ui::Label* label);
    static void formatLabelAsTableViewMoreCell(UILiteLabel* label);
    static void formatLabelAsHuge(ui::Label* label);

private:
    void setCommonValues();
    void setValuesOfType(int type);
    ns::Ref<ui::Button> navigationButton(UIButtonDescriptor const& desc, ui::Point origin,
                                         std::string const& text) const;

    int mType;
    std::array<ns::Ref<ui::Image>, BoxPartsNum> mBoxPartImages;
    std::array<std::string, BoxPartsNum> mBoxPartImageNames;
    int mInnerPaddingLeft = 0, mInnerPaddingRight = 0, mInnerPaddingTop = 0, mInnerPaddingBottom = 0;
    int mBoxBorderLeft = 0, mBoxBorderRight = 0, mBoxBorderTop = 0, mBoxBorderBottom = 0;
    int mTopEdgeInsetTop = 0, mTopEdgeInsetLeft = 0, mTopEdgeInsetRight = 0;
    int mBottomEdgeInsetBottom = 0, mBottomEdgeInsetLeft = 0, mBottomEdgeInsetRight = 0;
    int mLeftEdgeInsetRight = 0, mLeftEdgeInsetTop = 0, mLeftEdgeInsetBottom = 0;
    int mRightEdgeInsetLeft = 0, mRightEdgeInsetTop = 0, mRightEdgeInsetBottom = 0;
    ui::Rect mHeaderTextRect;
    std::string mNavBarImageName;
    std::string mNavBarDingbatImageName;
    UIButtonDescriptor mNavBarBackButtonDesc;
    UIButtonDescriptor mNavBarForwardButtonDesc;
    std::string mNavBarFooterImageName;
    std::string mNavBarFooterDingbatRightName;
    std::string mNavBarFooterDingbatLeftName;
    std::string mButtonImageName;
    std::string mButtonHighlightedImageName;
    int mStandardButtonHeight = 0;
    int mStandardButtonWidth = 0;
    std::string mDisclosureIconName;

    static int smActiveSkinType;
};
