/*
 * Builds the small views and table rows that present a smithing game's state. The two row builders
 * scan the state they are given on each call and keep nothing between calls, so a row shows the
 * values of the moment it was built. Missing policies or repositories lead to empty texts or zero,
 * so a progress row is still produced. The quota rows depend on the scan's list of needed
 * resources and may be none at all.
 */
#include "Game/InGameMenu/Smithing/SmithScreenParts.h"

#include "Game/Block/BlockData.h"
#include "Game/BlockGame/Policies/TimeAndTopOptionsGameOver.h"
#include "Game/BlockGame/Smithing/SmithingGameTurnPolicy.h"
#include "Game/Blueprint.h"
#include "Game/ItemCatalogues.h"
#include "Game/MainMenu/ItemViews/ItemDescriptionView.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Host/UIKit/Font.h"
#include "Platform/FrontController.h"

#include <cstdio>

namespace SmithScreens {

ns::Ref<ui::View> plainView(ui::Rect const& rect)
{
    ns::Ref<ui::View> view = ui::View::create(rect);
    view->setBackgroundColor(ui::Color::clearColor());
    // A clear background goes with a view that is not opaque, as an opaque view is expected to
    // fill its whole area.
    view->setOpaque(false);
    return view;
}

ns::Ref<ui::Label> caption(ui::Rect const& rect, std::string const& text)
{
    ns::Ref<ui::Label> label = ns::make<ui::Label>(rect);
    label->setText(text);
    label->setFont(ui::Font::boldSystemFontOfSize(14));
    label->setTextColor(ui::Color::whiteColor());
    label->setBackgroundColor(ui::Color::clearColor());
    return label;
}

// The width loses its fraction before the skin sees it: 320.9 is passed as 320.
int contentWidth(UISkin& skin, float width) { return skin.getMaxContentWidthForViewOfWidth(int(width)); }

// Rounds to the nearest whole second instead of cutting off, so 12.6 reads "13 Seconds Remaining".
std::string secondsRemainingText(float seconds)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.0f Seconds Remaining", double(seconds));
    return text;
}

std::string percentText(int percent)
{
    char text[48];
    std::snprintf(text, sizeof text, "%d percent complete", percent);
    return text;
}

ns::Ref<UILiteView> progressRow(SpecialGameStateForSmithingMenu const& state, bool withTypeImage, float maxWidth)
{
    SmithingProgress const progress = SmithingProgress::scan(state);
    std::string itemImage;
    if (EquipmentRepository* equipment = EquipmentRepository::Instance())
        itemImage = equipment->getDefaultEquipmentIconFilename_100x75().str();
    std::string typeImage;
    if (withTypeImage)
        if (BlueprintRepository* blueprints = BlueprintRepository::Instance())
            typeImage = blueprints->getGenericBlueprintIconFilenameNotSolved_20x20().str();
    // Without a turn policy or blueprint the name is empty, and without a game-over policy the
    // time reads as 0 seconds.
    onPointer<Blueprint const> blueprint =
        state.mSmithingTurnPolicy ? state.mSmithingTurnPolicy->getBlueprintInformation() : nullptr;
    float const seconds = state.mGameOverPolicy ? state.mGameOverPolicy->getTimeLeftForGame() : 0.0f;
    // An empty type image is passed as a default-constructed Text, not as an empty file name.
    return ns::make<ItemDescriptionView>(itemImage, typeImage.empty() ? ItemViewParts::Text() : typeImage,
                                         blueprint ? blueprint->getName().str() : std::string(),
                                         secondsRemainingText(seconds), percentText(progress.percentComplete()),
                                         maxWidth);
}

std::vector<ns::Ref<UILiteView>> quotaRows(SpecialGameStateForSmithingMenu const& state, float maxWidth)
{
    SmithingProgress const progress = SmithingProgress::scan(state);
    std::vector<IconWithQuotaStatsTripletView::Stat> stats;
    for (onPointer<BlockData const> const& type : progress.resourcesNeeded) {
        int const id = type->getUniqueBlockTypeIdentifier();
        IconWithQuotaStatsTripletView::Stat stat;
        stat.icon = type->getStaticIconFilename();
        // The cast to unsigned lets one comparison reject both ends: a negative id becomes a huge
        // number, fails the size check and counts as 0, as does an id past the end.
        stat.top = unsigned(id) < state.mCollectedResources.size() ? int(state.mCollectedResources.getByIndex(id)) : 0;
        stat.bottom = unsigned(id) < state.mGoalResources.size() ? int(state.mGoalResources.getByIndex(id)) : 0;
        stats.push_back(stat);
    }
    std::vector<ns::Ref<UILiteView>> rows;
    if (stats.empty())
        return rows;
    // Up to three stats make a single row. Returning here also guarantees that begin() + 3 below
    // is in range and that the second row is never empty: five stats split into 3 and 2.
    if (stats.size() <= 3) {
        rows.push_back(ns::make<IconWithQuotaStatsTripletView>(stats, int(maxWidth)));
        return rows;
    }
    rows.push_back(ns::make<IconWithQuotaStatsTripletView>(
        std::vector<IconWithQuotaStatsTripletView::Stat>(stats.begin(), stats.begin() + 3), int(maxWidth)));
    rows.push_back(ns::make<IconWithQuotaStatsTripletView>(
        std::vector<IconWithQuotaStatsTripletView::Stat>(stats.begin() + 3, stats.end()), int(maxWidth)));
    return rows;
}

} // namespace SmithScreens
