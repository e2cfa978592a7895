/*
 * Supplies the look of the menus: box pictures and geometry, navigation bars, buttons and label
 * styles, chosen by a skin type. A skin is filled in a fixed order: common values, then the
 * overrides of its type, then the box pictures, whose names are final only at that point. Box
 * layout works from those loaded pictures together with the borders and insets, while bars and
 * buttons look up their pictures by name each time one is built.
 */
#include "Game/Menus/CustomUI/UISkin.h"

#include "Game/Menus/CustomUI/UIAssert.h"
#include "Game/Menus/CustomUI/UIIgnoreInputView.h"
#include "Game/Menus/CustomUI/UILiteLabel.h"
#include "Game/Menus/CustomUI/UIQuartzFontLabel.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/ImageView.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/Screen.h"

#include <algorithm>
#include <cmath>

int UISkin::smActiveSkinType = UISkin::kDefaultActiveSkinType;

namespace {

// Box data of one skin type. The images are indexed by box part number, and nullptr means that the
// skin has no picture for that part.
struct BoxRow
{
    int type;
    std::array<char const*, UISkin::BoxPartsNum> images;
    // The borders bound the content and the middle background. The edge pictures are placed by the
    // insets instead.
    int borderLeft, borderRight, borderTop, borderBottom;
    // left edge: x, top, bottom; right edge: from right, top, bottom; top edge: top, left,
    // right; bottom edge: bottom, left, right.
    std::array<int, 12> insets;
};

char const* const cgForestTiling = "ForestSkinBoxBackgroundTiling.png";
char const* const cgForestTop = "ForestSkinBoxBackgroundTop.png";
char const* const cgForestBottom = "ForestSkinBoxBackgroundBottom.png";

// A type without a row, such as 5, leaves the box names, borders and insets untouched. Keep the
// types distinct: the search does not stop at a match, so a later row would overwrite an earlier
// one.
BoxRow const cgBoxRows[] = {
    {0,
     {cgForestTiling, cgForestTop, cgForestBottom, "ForestSkinBoxLeftBorder.png", "ForestSkinBoxRightBorder.png",
      "ForestSkinBoxTopBorder.png", "ForestSkinBoxBottomBorder.png", "ForestSkinBoxTopLeftCorner.png",
      "ForestSkinBoxTopRightCorner.png", "ForestSkinBoxBottomLeftCorner.png", "ForestSkinBoxBottomRightCorner.png"},
     18,
     20,
     32,
     15,
     {12, 93, 60, 14, 93, 60, 27, 78, 79, 15, 79, 79}},
    {2,
     {"menu_border_with_background_middle.png", "menu_table_top.png", "menu_table_bottom.png", nullptr, nullptr,
      "menu_border_top_2.png", "menu_border_bottom_2.png", nullptr, nullptr, nullptr, nullptr},
     10,
     10,
     10,
     10,
     {}},
    {3,
     {cgForestTiling, cgForestTop, cgForestBottom, "MetalSkinLeftEdge.png", "MetalSkinRightEdge.png",
      "MetalSkinTopEdge.png", "MetalSkinBottomEdge.png", "MetalSkinTopLeftCorner.png", "MetalSkinTopRightCorner.png",
      "MetalSkinBottomLeftCorner.png", "MetalSkinBottomRightCorner.png"},
     12,
     12,
     27,
     12,
     {9, 86, 70, 8, 85, 65, 20, 75, 75, 5, 71, 75}},
    {4,
     {"ZozivAzuroSkinBackground.png", nullptr, nullptr, "ZozivAzuroSkinLeftEdge.png", "ZozivAzuroSkinRightEdge.png",
      "ZozivAzuroSkinTopEdge.png", "ZozivAzuroSkinBottomEdge.png", "ZozivAzuroSkinTopLeftCorner.png",
      "ZozivAzuroSkinTopRightCorner.png", "ZozivAzuroSkinBottomLeftCorner.png", "ZozivAzuroSkinBottomRightCorner.png"},
     24,
     22,
     27,
     20,
     {0, 80, 80, 0, 80, 80, 0, 80, 80, 0, 80, 80}},
};

// The bitmap's pixel size, which the layout below takes as points one for one. A missing picture
// counts as 0 x 0, so callers need no check of their own.
ui::Size imageSize(ui::Image* image)
{
    if (!image || !image->CGImage())
        return {0, 0};
    return {static_cast<float>(image->CGImage()->width()), static_cast<float>(image->CGImage()->height())};
}

void formatLabel(ui::Label* label, ui::Font const& font)
{
    if (!label)
        return;
    label->setTextColor(ui::Color::whiteColor());
    label->setFont(font);
    label->setOpaque(false);
    label->setBackgroundColor(ui::Color::clearColor());
}

void formatLiteLabel(UILiteLabel* label, ui::Font const& font)
{
    if (!label)
        return;
    label->setColor(ui::Color::whiteColor());
    label->setFont(font);
}

} // namespace

// An empty name stands for a picture the skin does not have. The bar builders test the null result
// and leave that picture out.
ns::Ref<ui::Image> UISkin::imageNamedOrNone(std::string const& name)
{
    return name.empty() ? ns::Ref<ui::Image>() : ui::Image::imageNamed(name);
}

ns::Ref<UISkin> UISkin::skinWithType(int type) { return ns::make<UISkin>(type); }

ns::Ref<UISkin> UISkin::skinWithActiveType() { return skinWithType(smActiveSkinType); }

// Affects skins made with the active type from now on; an existing skin keeps the values it was
// built with.
void UISkin::setActiveSkinType(int type) { smActiveSkinType = type; }

int UISkin::getActiveSkinType(int) { return smActiveSkinType; }

UISkin::UISkin(int type) : mType(type)
{
    setCommonValues();
    setValuesOfType(type);
    // A part with an empty name holds a null picture, which getRectForBoxPart answers with the
    // zero rect.
    for (unsigned part = 0; part < BoxPartsNum; ++part)
        mBoxPartImages[part] = UISkin::imageNamedOrNone(mBoxPartImageNames[part]);
}

void UISkin::setCommonValues()
{
    mNavBarBackButtonDesc = {"button_arrow_left_cap_right_press.png", "button_arrow_left_cap_right", {80, 26}};
    // Has no pictures unless the type sets them, as type 4 does.
    mNavBarForwardButtonDesc = {};
    mNavBarImageName = "navigation_bar.png";
    mButtonImageName = "menu_action_button.png";
    mButtonHighlightedImageName = "menu_action_button_dark.png";
    mStandardButtonWidth = 300;
    mStandardButtonHeight = 30;
    mHeaderTextRect = {10, -20, 200, 20};
    mInnerPaddingLeft = 16;
    mInnerPaddingRight = 16;
    mInnerPaddingTop = 8;
    mInnerPaddingBottom = 8;
    mDisclosureIconName = "ZozivAzuroRightArrowSmall.png";
}

void UISkin::setValuesOfType(int type)
{
    for (BoxRow const& row : cgBoxRows) {
        if (row.type != type)
            continue;
        for (unsigned part = 0; part < BoxPartsNum; ++part)
            mBoxPartImageNames[part] = row.images[part] ? row.images[part] : "";
        mBoxBorderLeft = row.borderLeft;
        mBoxBorderRight = row.borderRight;
        mBoxBorderTop = row.borderTop;
        mBoxBorderBottom = row.borderBottom;
        // The insets are unpacked by position, three for each edge, so the order of the numbers in
        // the rows must match these reads. The first one is how far the left edge picture stands
        // in from the box's left side.
        mLeftEdgeInsetRight = row.insets[0];
        mLeftEdgeInsetTop = row.insets[1];
        mLeftEdgeInsetBottom = row.insets[2];
        mRightEdgeInsetLeft = row.insets[3];
        mRightEdgeInsetTop = row.insets[4];
        mRightEdgeInsetBottom = row.insets[5];
        mTopEdgeInsetTop = row.insets[6];
        mTopEdgeInsetLeft = row.insets[7];
        mTopEdgeInsetRight = row.insets[8];
        mBottomEdgeInsetBottom = row.insets[9];
        mBottomEdgeInsetLeft = row.insets[10];
        mBottomEdgeInsetRight = row.insets[11];
    }
    // Bars and buttons are not in the table, so types that differ there are handled here. Type 4
    // alone sets footer pictures and ornaments.
    if (type == 4) {
        mButtonImageName = "ZozivAzuroButtonUp.png";
        mButtonHighlightedImageName = "ZozivAzuroButtonDown.png";
        mHeaderTextRect = {0, 35, 320, 15};
        mNavBarImageName = "GradientNavigationBar.png";
        mNavBarDingbatImageName = "ZozivAzuroDingBat.png";
        mNavBarBackButtonDesc = {"HeaveMetalLeftArrow.png", "ZozivAzuroLeftArrowSmall", {110, 46}};
        mNavBarForwardButtonDesc = {"ZozivAzuroRightArrow.png", "ZozivAzuroRightArrow", {110, 46}};
        mNavBarFooterImageName = "GradientNavigationFooterBar.png";
        mNavBarFooterDingbatRightName = "ZozivAzuroSkinRightCorner.png";
        mNavBarFooterDingbatLeftName = "ZozivAzuroSkinLeftCorner.png";
    } else if (type == 5) {
        // Type 5 changes nothing but the padding: 4 above and below in place of 8.
        mInnerPaddingTop = 4;
        mInnerPaddingBottom = 4;
    }
}

// The part number indexes the array directly, so it must be below BoxPartsNum. A part without a
// picture gives null.
cg::Image* UISkin::getBoxPartCGImage(unsigned part) const
{
    UI_ASSERT(part < BoxPartsNum, "part < BoxPartsNum");
    return mBoxPartImages[part] ? mBoxPartImages[part]->CGImage() : nullptr;
}

ui::Image* UISkin::getBoxPartImage(unsigned part) const
{
    UI_ASSERT(part < BoxPartsNum, "part < BoxPartsNum");
    return mBoxPartImages[part].get();
}

std::string const& UISkin::getBoxPartImageName(unsigned part) const
{
    UI_ASSERT(part < BoxPartsNum, "part < BoxPartsNum");
    return mBoxPartImageNames[part];
}

// Width left between borders and padding: for type 0, a view 320 wide leaves 320 - 18 - 20 - 16 -
// 16 = 250. A width below that sum of 70 comes out negative.
int UISkin::getMaxContentWidthForViewOfWidth(int width) const
{
    return width - mBoxBorderLeft - mBoxBorderRight - mInnerPaddingLeft - mInnerPaddingRight;
}

// The reverse of getMaxContentWidthForViewOfWidth, with the height as well: for type 0, content of
// 250 x 100 at x 0 needs a box of 320 x 163, or 320 x 183 with the 20-point header. The origin is
// kept, so the box grows to the right and down.
ui::Rect UISkin::calcDecoratedRectAroundRect(ui::Rect const& rect, bool includeHeader) const
{
    float height =
        rect.height() + static_cast<float>(mBoxBorderTop + mBoxBorderBottom + mInnerPaddingTop + mInnerPaddingBottom);
    if (includeHeader)
        height += mHeaderTextRect.height();
    float width =
        rect.width() + static_cast<float>(mBoxBorderLeft + mBoxBorderRight + mInnerPaddingLeft + mInnerPaddingRight);
    // Keeps the right side on the screen: a box that starts at x 20 on a 320-point screen is at
    // most 300 wide. The height has no such limit.
    width = std::min(width, ui::Screen::mainScreen().bounds().width() - rect.x());
    return {rect.x(), rect.y(), width, height};
}

ui::Rect UISkin::getRectForBoxPart(unsigned part, ui::Rect const& box) const
{
    if (part >= BoxPartsNum || !mBoxPartImages[part])
        return {};
    float x = box.x(), y = box.y(), w = box.width(), h = box.height();
    ui::Size is = imageSize(mBoxPartImages[part].get());
    auto f = [](int v) { return static_cast<float>(v); };
    switch (part) {
    // The area inside the borders: for type 0, a 300 x 200 box gives 262 x 153 at (18, 32) from
    // its corner.
    case MiddleBackground:
        return {x + f(mBoxBorderLeft), y + f(mBoxBorderTop), w - f(mBoxBorderLeft + mBoxBorderRight),
                h - f(mBoxBorderTop + mBoxBorderBottom)};
    // Starts at the edge insets, not at the borders, and so lies further out than the middle: for
    // type 0 at (12, 27) from the box's corner, not (18, 32).
    case BackgroundTop:
        return {x + f(mLeftEdgeInsetRight), y + f(mTopEdgeInsetTop), w - f(mLeftEdgeInsetRight + mRightEdgeInsetLeft),
                is.height};
    // Keeps the picture's own height and stands on the box's lower side, with no inset.
    case BackgroundBottom:
        return {x + f(mBoxBorderLeft), y + h - is.height, w - f(mBoxBorderLeft + mBoxBorderRight), is.height};
    // Side edges keep the picture's width and stretch between the corners. For type 0 the left one
    // is 200 - 93 - 60 = 47 high in a box of 200; in a box lower than 153 the limit makes it 0
    // instead of negative.
    case LeftEdge:
        return {x + f(mLeftEdgeInsetRight), y + f(mLeftEdgeInsetTop), is.width,
                std::max(0.0f, h - f(mLeftEdgeInsetTop + mLeftEdgeInsetBottom))};
    // Measured from the right side, so the picture's width comes off too: for type 0 in a box 300
    // wide, a picture 10 wide starts at 300 - 14 - 10 = 276.
    case RightEdge:
        return {x + w - f(mRightEdgeInsetLeft) - is.width, y + f(mRightEdgeInsetTop), is.width,
                std::max(0.0f, h - f(mRightEdgeInsetTop + mRightEdgeInsetBottom))};
    case TopEdge:
        return {x + f(mTopEdgeInsetLeft), y + f(mTopEdgeInsetTop), w - f(mTopEdgeInsetLeft + mTopEdgeInsetRight),
                is.height};
    // The inset lies between the box's lower side and the picture's lower side, so the picture's
    // height is subtracted to get its top.
    case BottomEdge:
        return {x + f(mBottomEdgeInsetLeft), y + h - f(mBottomEdgeInsetBottom) - is.height,
                w - f(mBottomEdgeInsetLeft + mBottomEdgeInsetRight), is.height};
    default:
        break;
    }
    // Corners: a box lower than the two corners of one column splits its height between them.
    unsigned other = part == TopLeftCorner      ? BottomLeftCorner
                     : part == TopRightCorner   ? BottomRightCorner
                     : part == BottomLeftCorner ? TopLeftCorner
                                                : TopRightCorner;
    float own = is.height;
    float theirs = imageSize(mBoxPartImages[other].get()).height;
    float height = own;
    // Two corners of 80 in a box of 120 get 60 each. Corners of 30 and 80 in a box of 100 come out
    // as 30 and 70: the one below half keeps its height and the other takes the rest.
    if (h < own + theirs) {
        // Rounded down to whole points, so that two halves never overlap.
        float half = static_cast<float>(static_cast<int>(h) / 2);
        if (own >= half && theirs >= half)
            height = half;
        else if (own < half)
            height = own;
        else
            height = h - theirs;
    }
    bool right = part == TopRightCorner || part == BottomRightCorner;
    bool bottom = part == BottomLeftCorner || part == BottomRightCorner;
    // A bottom corner is placed by its final height, so a shortened one still ends on the box's
    // lower side.
    return {right ? x + w - is.width : x, bottom ? y + h - height : y, is.width, height};
}

ns::Ref<ui::Button> UISkin::navigationButton(UIButtonDescriptor const& desc, ui::Point origin,
                                             std::string const& text) const
{
    ns::Ref<ui::Button> button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // The size comes from the descriptor and not from the picture, so a caller that aligns to the
    // right has to subtract desc.size.width.
    button->setFrame({origin, desc.size});
    button->setBackgroundImage(UISkin::imageNamedOrNone(desc.imageName), ui::ControlStateNormal);
    button->setBackgroundImage(UISkin::imageNamedOrNone(desc.highlightedImageName), ui::ControlStateHighlighted);
    if (!text.empty()) {
        button->setTitle(text, ui::ControlStateNormal);
        button->setTitle(text, ui::ControlStateHighlighted);
        button->setFont(ui::Font::systemFontOfSize(12));
    }
    return button;
}

// Subviews are added from back to front: background, title, ornament, then buttons. Each button is
// built only when its flag is set, and it acts on touch down.
ns::Ref<ui::View> UISkin::skinnedNavigationBar(std::string const& title, bool useBackButton,
                                               std::string const& backButtonText, bool useForwardButton,
                                               std::string const& forwardButtonText, void const* target,
                                               ui::Control::Action onBackAction,
                                               ui::Control::Action onForwardAction) const
{
    float const s = ui::Screen::mainScreen().bounds().width();
    ns::Ref<ui::View> bar = ns::make<UIIgnoreInputView>(ui::Rect{0, 0, s, 40});
    bar->setOpaque(false);
    if (ns::Ref<ui::Image> image = UISkin::imageNamedOrNone(mNavBarImageName)) {
        auto background = ns::make<ui::ImageView>(image);
        // Stretched to the screen width but kept at the picture's own height, which need not be
        // the bar's 40.
        background->setFrame({0, 0, s, imageSize(image.get()).height});
        bar->addSubview(background.get());
    }
    // Centred 22 points down, not 32: the letters' tails ("g" of "Chaining") end above the bar's
    // lower border instead of running through it.
    auto titleLabel = ns::make<UIQuartzFontLabel>(ui::Rect{0, 0, s, 44}, title, UIQuartzFontLabel::gameFontAsset(), 26,
                                                  ui::Color::whiteColor());
    titleLabel->setOpaque(false);
    // The buttons lie over the title's ends: the title keeps to the space they leave open.
    constexpr float kButtonClearance = 2;
    // With type 4 each button covers 3 + 110 + 2 = 115 points, so both together leave 90 open on a
    // 320-point bar. An absent button covers nothing.
    titleLabel->setCoveredEnds(useBackButton ? 3 + mNavBarBackButtonDesc.size.width + kButtonClearance : 0,
                               useForwardButton ? 3 + mNavBarForwardButtonDesc.size.width + kButtonClearance : 0);
    bar->addSubview(titleLabel.get());
    if (ns::Ref<ui::Image> dingbat = UISkin::imageNamedOrNone(mNavBarDingbatImageName)) {
        ui::Size size = imageSize(dingbat.get());
        auto dingbatView = ns::make<ui::ImageView>(dingbat);
        // Centred across and started 2 points above the bar's lower end, so a higher picture hangs
        // out below the bar.
        dingbatView->setFrame({(s - size.width) * 0.5f, 38, size.width, size.height});
        bar->addSubview(dingbatView.get());
    }
    if (useBackButton) {
        ns::Ref<ui::Button> back = navigationButton(mNavBarBackButtonDesc, {3, 10}, backButtonText);
        back->setTitleEdgeInsets({0, 0, 4, 0});
        back->addTarget(target, std::move(onBackAction), ui::ControlEventTouchDown);
        bar->addSubview(back.get());
    }
    if (useForwardButton) {
        // Mirrors the back button, 3 points from the right side: for type 4 on a 320-point screen
        // x is 320 - 110 - 3 = 207.
        float w = mNavBarForwardButtonDesc.size.width;
        ns::Ref<ui::Button> forward = navigationButton(mNavBarForwardButtonDesc, {s - w - 3, 10}, forwardButtonText);
        forward->addTarget(target, std::move(onForwardAction), ui::ControlEventTouchDown);
        bar->addSubview(forward.get());
    }
    return bar;
}

ns::Ref<ui::View> UISkin::skinnedNavigationBar(std::string const& title) const
{
    // Without buttons both covered ends are 0, so the title is drawn centred at its full size.
    return skinnedNavigationBar(title, false, {}, false, {}, nullptr, {}, {});
}

ns::Ref<ui::View> UISkin::skinnedNavigationFooterBar(std::string const& title, void const* target,
                                                     ui::Control::Action onClickAction) const
{
    ui::Rect screen = ui::Screen::mainScreen().bounds();
    float const s = screen.width();
    ns::Ref<ui::View> bar = ns::make<UIIgnoreInputView>(ui::Rect{0, screen.height() - 40, s, 40});
    bar->setOpaque(false);
    if (ns::Ref<ui::Image> image = UISkin::imageNamedOrNone(mNavBarFooterImageName)) {
        float h = imageSize(image.get()).height;
        auto background = ns::make<ui::ImageView>(image);
        // Child positions count from the bar's top, so 40 - h stands the picture on the bar's
        // lower end. One 60 high starts at -20 and rises above the bar.
        background->setFrame({0, 40 - h, s, h});
        bar->addSubview(background.get());
    }
    // The button needs a text, a target and an action; if one is missing, the bar is built without
    // it.
    if (!title.empty() && target && onClickAction) {
        ui::Font font = ui::Font::boldSystemFontOfSize(16);
        // The extra 80 leaves 40 on each side of the text: a text 100 wide makes a button of 180,
        // at x 70 on a 320-point screen.
        float width = ui::widthOfString(title, font) + 80;
        ns::Ref<ui::Button> button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({(s - width) / 2, -9, width, 30});
        button->setTitle(title, ui::ControlStateNormal);
        button->setTitle(title, ui::ControlStateHighlighted);
        button->setFont(font);
        button->addTarget(target, std::move(onClickAction), ui::ControlEventTouchDown);
        bar->addSubview(button.get());
    }
    // The two ornaments belong together: if either name is empty, neither is shown.
    if (!mNavBarFooterDingbatLeftName.empty() && !mNavBarFooterDingbatRightName.empty()) {
        if (ns::Ref<ui::Image> left = UISkin::imageNamedOrNone(mNavBarFooterDingbatLeftName)) {
            ui::Size size = imageSize(left.get());
            auto view = ns::make<ui::ImageView>(left);
            // Keeps 10 points to the left side and to the bar's lower end: a picture 20 high has
            // its top at y 10.
            view->setFrame({10, 40 - (size.height + 10), size.width, size.height});
            bar->addSubview(view.get());
        }
        if (ns::Ref<ui::Image> right = UISkin::imageNamedOrNone(mNavBarFooterDingbatRightName)) {
            ui::Size size = imageSize(right.get());
            auto view = ns::make<ui::ImageView>(right);
            view->setFrame({s - (size.width + 10), 40 - (size.height + 10), size.width, size.height});
            bar->addSubview(view.get());
        }
    }
    return bar;
}

// Unlike the bar buttons, this one acts when the finger lifts inside it, so a touch can still be
// called off by sliding away.
ns::Ref<ui::Button> UISkin::skinnedButton(ui::Rect const& rect, std::string const& title, void const* target,
                                          ui::Control::Action action) const
{
    ns::Ref<ui::Button> button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(rect);
    button->setTitle(title, ui::ControlStateNormal);
    button->setBackgroundImage(UISkin::imageNamedOrNone(mButtonImageName), ui::ControlStateNormal);
    button->setBackgroundImage(UISkin::imageNamedOrNone(mButtonHighlightedImageName), ui::ControlStateHighlighted);
    button->setFont(ui::Font::systemFontOfSize(16));
    button->setTitleColor(ui::Color::white(1, 0.5f), ui::ControlStateDisabled);
    // A button without an action is still returned, just with no target attached.
    if (action)
        button->addTarget(target, std::move(action), ui::ControlEventTouchUpInside);
    return button;
}

ns::Ref<UIQuartzFontLabel> UISkin::getHugePrettyFontViewWithText(std::string const& text, ui::Rect const& rect) const
{
    // No covered ends are set, so the text is drawn at size 60 even where it is wider than the
    // rect.
    return ns::make<UIQuartzFontLabel>(rect, text, UIQuartzFontLabel::gameFontAsset(), 60, ui::Color::whiteColor());
}

// The format methods from here on choose a font and leave the white colour to the two helpers,
// which also accept null. Platform labels get a clear background as well.
void UISkin::formatLabelAsStandard(ui::Label* label) { formatLabel(label, ui::Font::systemFontOfSize(13)); }
void UISkin::formatLiteLabelAsStandard(UILiteLabel* label) { formatLiteLabel(label, ui::Font::systemFontOfSize(13)); }
void UISkin::formatLabelAsHeavy(ui::Label* label) { formatLabel(label, ui::Font::systemFontOfSize(18)); }
void UISkin::formatLiteLabelAsSmall(UILiteLabel* label) { formatLiteLabel(label, ui::Font::systemFontOfSize(10)); }
void UISkin::formatLabelAsTableHeader(ui::Label* label) { formatLabel(label, ui::Font::boldSystemFontOfSize(14)); }
void UISkin::formatLiteLabelAsTableHeader(UILiteLabel* label)
{
    formatLiteLabel(label, ui::Font::boldSystemFontOfSize(14));
}
void UISkin::formatLabelAsNavBarTitle(ui::Label* label) { formatLabel(label, ui::Font::boldSystemFontOfSize(16)); }
void UISkin::formatLabelAsTableViewMoreCell(UILiteLabel* label)
{
    formatLiteLabel(label, ui::Font::boldSystemFontOfSize(14));
    // The helper returns silently on null, so the alignment needs a check of its own.
    if (label)
        label->setTextAlignment(1);
}
void UISkin::formatLabelAsHuge(ui::Label* label) { formatLabel(label, ui::Font::boldSystemFontOfSize(28)); }
