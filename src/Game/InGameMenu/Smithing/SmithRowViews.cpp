// STAND-IN: replaced by the main menu's row views (ItemDescriptionView, IconWithQuotaStatsTripletView,
// MinedResourcesView, ItemResourceCostView) when the menus land.
#include "Game/InGameMenu/Smithing/SmithRowViews.h"

#include "Game/Menus/CustomUI/UILiteImageView.h"
#include "Game/Menus/CustomUI/UILiteLabel.h"
#include "Host/UIKit/Font.h"
#include "Host/UIKit/Image.h"

#include <cstdio>

namespace SmithRows {

namespace {

// An empty name skips the image lookup and gives a view with a null image, so the row still gets
// its child.
ns::Ref<UILiteImageView> picture(ui::Rect const& rect, std::string const& name)
{
    ns::Ref<ui::Image> image = name.empty() ? ns::Ref<ui::Image>() : ui::Image::imageNamed(name);
    return ns::make<UILiteImageView>(rect, image, 1);
}

ns::Ref<UILiteLabel> label(ui::Rect const& rect, std::string const& text, ui::Font const& font, float alpha = 1.0f)
{
    auto l = ns::make<UILiteLabel>(rect, text, font, ui::Color::whiteColor(), 0);
    l->setAlpha(alpha);
    return l;
}

} // namespace

// A bottom of zero still counts as a quota: top 5 prints "5/0" with bottom 0 and "5" with bottom
// -1. The longest pair of ints fits the buffer.
std::string statText(IconStat const& stat)
{
    char text[48];
    if (stat.bottom >= 0)
        std::snprintf(text, sizeof text, "%d/%d", stat.top, stat.bottom);
    else
        std::snprintf(text, sizeof text, "%d", stat.top);
    return text;
}

ns::Ref<UILiteView> itemDescription(std::string const& itemImage, std::string const& typeImage, std::string const& name,
                                    std::string const& mainDescription, std::string const& subDescription,
                                    float maxWidth)
{
    auto row = ns::make<UILiteView>(ui::Rect(0, 0, maxWidth, 58));
    row->addChild(picture(ui::Rect(0, 4, 61, 46), itemImage).get());
    // Left edge of the name. A type icon moves it from 70 to 94, so at a maxWidth of 300 the
    // name's width shrinks from 230 to 206; the descriptions stay at 70.
    float x = 70;
    if (!typeImage.empty()) {
        row->addChild(picture(ui::Rect(x, 2, 20, 20), typeImage).get());
        x += 24;
    }
    row->addChild(label(ui::Rect(x, 2, maxWidth - x, 20), name, ui::Font::boldSystemFontOfSize(15)).get());
    row->addChild(label(ui::Rect(70, 24, maxWidth - 70, 16), mainDescription, ui::Font::systemFontOfSize(12)).get());
    if (!subDescription.empty())
        row->addChild(
            label(ui::Rect(70, 40, maxWidth - 70, 16), subDescription, ui::Font::systemFontOfSize(12), 0.85f).get());
    else if (UILiteLabel* main = static_cast<UILiteLabel*>(row->children().back().get())) {
        // A long description wraps over the two lines.
        main->setFrame(ui::Rect(70, 24, maxWidth - 70, 32));
    }
    return row;
}

ns::Ref<UILiteView> iconStatsRow(std::vector<IconStat> const& stats, float maxWidth)
{
    auto row = ns::make<UILiteView>(ui::Rect(0, 0, maxWidth, 40));
    float const cell = maxWidth / 3.0f;
    // Stats past the third are ignored, and fewer than three leave the cells on the right empty.
    // With a maxWidth of 300 the cells are 100 wide, so the second icon starts at 106 and its text
    // at 144, 54 wide.
    for (std::size_t i = 0; i < stats.size() && i < 3; ++i) {
        float const x = cell * float(i);
        row->addChild(picture(ui::Rect(x + 6, 3, 34, 34), stats[i].icon).get());
        row->addChild(
            label(ui::Rect(x + 44, 10, cell - 46, 20), statText(stats[i]), ui::Font::boldSystemFontOfSize(14)).get());
    }
    return row;
}

ns::Ref<UILiteView> itemResourceCost(std::string const& name, std::vector<IconStat> const& costs, bool locked,
                                     float maxWidth)
{
    // The dimming is applied to the name, each icon and each amount separately; the row's own
    // alpha is left alone.
    float const alpha = locked ? 0.45f : 1.0f;
    auto row = ns::make<UILiteView>(ui::Rect(0, 0, maxWidth, 50));
    row->addChild(label(ui::Rect(4, 2, maxWidth - 8, 18), name, ui::Font::boldSystemFontOfSize(14), alpha).get());
    float const cell = maxWidth / 5.0f;
    // Five cells share the width: at 300 each is 60 wide, so the fourth cost has its icon at 182
    // and its text at 208, 32 wide. Costs past the fifth are dropped.
    for (std::size_t i = 0; i < costs.size() && i < 5; ++i) {
        float const x = cell * float(i);
        auto icon = picture(ui::Rect(x + 2, 22, 24, 24), costs[i].icon);
        icon->setAlpha(alpha);
        row->addChild(icon.get());
        row->addChild(
            label(ui::Rect(x + 28, 26, cell - 28, 16), statText(costs[i]), ui::Font::systemFontOfSize(13), alpha)
                .get());
    }
    return row;
}

} // namespace SmithRows
