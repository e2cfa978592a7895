#pragma once
// STAND-IN: replaced by the main menu's row views (ItemDescriptionView, IconWithQuotaStatsTripletView,
// MinedResourcesView, ItemResourceCostView) when the menus land.
// The lite-table rows the Smith's screens show: an item with its picture, name and two lines
// of description; up to three resource icons with "collected/required"; the player's five
// resource amounts; a blueprint's name with its cost in each of the five resources.

#include "Game/Menus/CustomUI/UILiteView.h"

#include <string>
#include <vector>

namespace SmithRows {

struct IconStat
{
    std::string icon;
    int top = 0;
    int bottom = -1; // -1: no "/bottom"
};

ns::Ref<UILiteView> itemDescription(std::string const& itemImage, std::string const& typeImage, std::string const& name,
                                    std::string const& mainDescription, std::string const& subDescription,
                                    float maxWidth);
// One row of at most three stats.
ns::Ref<UILiteView> iconStatsRow(std::vector<IconStat> const& stats, float maxWidth);
// A blueprint's name and its five costs; dimmed when locked.
ns::Ref<UILiteView> itemResourceCost(std::string const& name, std::vector<IconStat> const& costs, bool locked,
                                     float maxWidth);
// "%d/%d" of a quota stat, or "%d" without a bottom.
std::string statText(IconStat const& stat);

} // namespace SmithRows
