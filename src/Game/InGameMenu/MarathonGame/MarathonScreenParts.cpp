/*
 * Turns a game snapshot into table rows and supplies the clear views and captions around them,
 * keeping no state between calls.
 */
#include "Game/InGameMenu/MarathonGame/MarathonScreenParts.h"

#include "Game/Block/BlockData.h"
#include "Host/UIKit/Label.h"

namespace MarathonScreenParts {

ns::Ref<ui::View> caption(ui::Rect const& frame, std::string const& text)
{
    ns::Ref<ui::Label> label = ui::Label::create(frame);
    label->setText(text);
    label->setFont(ui::Font::boldSystemFontOfSize(14));
    label->setTextColor(ui::Color::whiteColor());
    label->setBackgroundColor(ui::Color::clearColor());
    return label;
}

// Both casts drop fractions: a score of 12.9 would read "12", and a width limit of 300.5 becomes
// 300.
ns::Ref<IconWithStatsTripletView> crystalRow(SpecialGameStateForMarathonMenu const& state, float maxWidth)
{
    return ns::make<IconWithStatsTripletView>(
        std::vector<IconWithStatsTripletView::Stat>{{"icon_crystals.png", std::to_string(int(state.mScore))}},
        int(maxWidth));
}

std::vector<ns::Ref<UILiteView>> resourceRows(SpecialGameStateForMarathonMenu const& state, float maxWidth)
{
    std::vector<IconWithStatsTripletView::Stat> stats;
    // Null entries are passed over without using up a place, so with a null at index 1 of a set of
    // seven the types at 0, 2, 3, 4 and 5 are taken. A type is listed whatever its amount, zero
    // included.
    for (std::size_t i = 0; i < state.mBlockSet.size() && stats.size() < 5; ++i) {
        onPointer<BlockData const> const& type = state.mBlockSet[i];
        if (!type)
            continue;
        stats.push_back({type->getStaticIconFilename(),
                         std::to_string(state.collectedAmountOf(type->getUniqueBlockTypeIdentifier()))});
    }
    std::vector<ns::Ref<UILiteView>> rows;
    // Five statistics give rows of three and two, two give a single row, and none gives an empty
    // list, not an empty row.
    std::size_t const firstRow = std::min<std::size_t>(3, stats.size());
    if (firstRow > 0)
        rows.push_back(ns::make<IconWithStatsTripletView>(
            std::vector<IconWithStatsTripletView::Stat>(stats.begin(), stats.begin() + long(firstRow)), int(maxWidth)));
    if (stats.size() > 3)
        rows.push_back(ns::make<IconWithStatsTripletView>(
            std::vector<IconWithStatsTripletView::Stat>(stats.begin() + 3, stats.end()), int(maxWidth)));
    return rows;
}

ns::Ref<ui::View> spacer(float width, float height)
{
    ns::Ref<ui::View> view = ui::View::create(ui::Rect(0, 0, width, height));
    view->setBackgroundColor(ui::Color::clearColor());
    view->setOpaque(false);
    return view;
}

} // namespace MarathonScreenParts
