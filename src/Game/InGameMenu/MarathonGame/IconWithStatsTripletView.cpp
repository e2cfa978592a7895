/*
 * Lays out a row as three equal columns, an icon and then its value label in each, and drops
 * statistics past the third. mLabels keeps plain pointers, so a label has to stay a child for as
 * long as valueLabel may return it.
 */
#include "Game/InGameMenu/MarathonGame/IconWithStatsTripletView.h"

#include "Game/Menus/CustomUI/UILiteImageView.h"
#include "Game/Menus/CustomUI/UILiteLabel.h"
#include "Host/UIKit/Image.h"

IconWithStatsTripletView::IconWithStatsTripletView(std::vector<Stat> const& stats, float maxWidth)
    : UILiteView(ui::Rect(0, 0, maxWidth, kRowHeight)), mStats(stats)
{
    // With maxWidth 300 a column is 100: icons start at x 0, 100 and 200, labels at 40, 140 and
    // 240, each 60 wide.
    float const column = maxWidth / 3.0f;
    for (std::size_t i = 0; i < mStats.size() && i < 3; ++i) {
        float const x = column * float(i);
        ns::Ref<UILiteImageView> icon =
            ns::make<UILiteImageView>(ui::Rect(x, (kRowHeight - kIconSize) / 2, kIconSize, kIconSize),
                                      ui::Image::imageNamed(mStats[i].icon), UILiteImageView::Stretched);
        addChild(icon.get());
        ns::Ref<UILiteLabel> value =
            ns::make<UILiteLabel>(ui::Rect(x + kIconSize + 6, (kRowHeight - 20) / 2, column - kIconSize - 6, 20),
                                  mStats[i].value, ui::Font::boldSystemFontOfSize(16), ui::Color::whiteColor(), 0);
        addChild(value.get());
        mLabels.push_back(value.get());
    }
}
