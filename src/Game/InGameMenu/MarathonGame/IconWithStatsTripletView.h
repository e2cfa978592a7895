#pragma once
// One table row of up to three statistics side by side, each an icon with a whole number to its
// right: the Mine's crystals and collected resources on its paused and game-over screens.
// Each statistic takes a third of the row's width limit.

#include "Game/Menus/CustomUI/UILiteView.h"

#include <string>
#include <vector>

class UILiteLabel;

class IconWithStatsTripletView : public UILiteView
{
public:
    struct Stat
    {
        std::string icon;
        std::string value;
    };
    IconWithStatsTripletView(std::vector<Stat> const& stats, float maxWidth);

    static constexpr float kRowHeight = 40.0f;
    static constexpr float kIconSize = 34.0f;

    std::vector<Stat> const& stats() const { return mStats; }
    // The value label of statistic i (null past the end).
    UILiteLabel* valueLabel(std::size_t i) const { return i < mLabels.size() ? mLabels[i] : nullptr; }

private:
    std::vector<Stat> mStats;
    std::vector<UILiteLabel*> mLabels;
};
