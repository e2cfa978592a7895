#pragma once
// Rows of up to three statistics side by side, each an icon (20 x 20) with a text to its right,
// in three columns of whole((W - 20) / 3) points with 10 points between them (W: the row's
// maximum width). The plain form shows any text; the quota form shows "top/bottom" and shows a
// statistic only when it has an icon.

#include "Game/Menus/CustomUI/UILiteView.h"

#include <optional>
#include <string>
#include <vector>

class UILiteLabel;

class IconWithStatsTripletView : public UILiteView
{
public:
    struct Stat
    {
        std::optional<std::string> icon;  // no icon: none drawn
        std::optional<std::string> value; // no value: no label
    };
    // initWithStatsOneIcon:statsOneValue:[statsTwo…:][statsThree…:]maxWidth: (the first three stats).
    IconWithStatsTripletView(std::vector<Stat> const& stats, int maxWidth);

    static int columnWidth(int maxWidth);
    static float columnX(int k, int maxWidth);

    std::vector<Stat> const& stats() const { return mStats; }
    // The value label of statistic i (null when it has none).
    UILiteLabel* valueLabel(std::size_t i) const { return i < mLabels.size() ? mLabels[i] : nullptr; }
    UILiteView* container() const { return mContainer; }

private:
    std::vector<Stat> mStats;
    std::vector<UILiteLabel*> mLabels;
    UILiteView* mContainer = nullptr;
};

class IconWithQuotaStatsTripletView : public UILiteView
{
public:
    struct Stat
    {
        std::optional<std::string> icon; // no icon: the statistic shows nothing
        int top = 0;
        int bottom = 0;
    };
    // initWithStatsOneIcon:statsOneValueTop:statsOneValueBottom:…maxWidth: (the first three stats).
    IconWithQuotaStatsTripletView(std::vector<Stat> const& stats, int maxWidth);

    // "%d/%d".
    static std::string quotaText(int top, int bottom);

    std::vector<Stat> const& stats() const { return mStats; }
    UILiteLabel* valueLabel(std::size_t i) const { return i < mLabels.size() ? mLabels[i] : nullptr; }
    UILiteView* container() const { return mContainer; }

private:
    std::vector<Stat> mStats;
    std::vector<UILiteLabel*> mLabels;
    UILiteView* mContainer = nullptr;
};
