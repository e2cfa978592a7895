/*
 * Lays out up to three icon-and-text statistics in equal columns, in a plain and a quota form.
 * Both constructors copy the first three statistics, build the parts inside one container and take
 * their column positions from the same two static functions, so the two kinds of row line up.
 */
#include "Game/MainMenu/ItemViews/IconWithStatsTripletView.h"

#include "Game/MainMenu/ItemViews/ItemViewParts.h"

#include <algorithm>

using ItemViewParts::whole;

// For a maximum width of 300 this is 280 / 3 = 93.3, cut to 93; the 20 taken off are the two gaps.
int IconWithStatsTripletView::columnWidth(int maxWidth) { return whole((double(maxWidth) - 20.0) / 3.0); }

// With columns of 93 the three start at 0, 103 and 206.
float IconWithStatsTripletView::columnX(int k, int maxWidth)
{
    return static_cast<float>(k * (columnWidth(maxWidth) + 10));
}

IconWithStatsTripletView::IconWithStatsTripletView(std::vector<Stat> const& stats, int maxWidth)
    : UILiteView(ui::Rect()), mStats(stats.begin(), stats.begin() + long(std::min<std::size_t>(stats.size(), 3)))
{
    ns::Ref<UILiteView> container = UILiteView::emptyView();
    float const c = static_cast<float>(columnWidth(maxWidth));
    // One slot per kept statistic, null until a label is made, so an index means the same in
    // mStats and mLabels.
    mLabels.assign(mStats.size(), nullptr);
    for (std::size_t k = 0; k < mStats.size(); ++k) {
        float const x = columnX(int(k), maxWidth);
        if (mStats[k].icon)
            container->addChild(ItemViewParts::icon({x, 0, 20, 20}, *mStats[k].icon).get());
        if (mStats[k].value) {
            ns::Ref<UILiteLabel> value = ItemViewParts::plainLabel({x + 30, 0, c - 30, 20}, *mStats[k].value);
            mLabels[k] = value.get();
            container->addChild(value.get());
        }
    }
    mContainer = container.get();
    addChild(container.get());
}

std::string IconWithQuotaStatsTripletView::quotaText(int top, int bottom)
{
    return std::to_string(top) + "/" + std::to_string(bottom);
}

IconWithQuotaStatsTripletView::IconWithQuotaStatsTripletView(std::vector<Stat> const& stats, int maxWidth)
    : UILiteView(ui::Rect()), mStats(stats.begin(), stats.begin() + long(std::min<std::size_t>(stats.size(), 3)))
{
    ns::Ref<UILiteView> container = UILiteView::emptyView();
    float const c = static_cast<float>(IconWithStatsTripletView::columnWidth(maxWidth));
    mLabels.assign(mStats.size(), nullptr);
    for (std::size_t k = 0; k < mStats.size(); ++k) {
        // A skipped statistic leaves its column empty and its label null; later ones keep their
        // own columns.
        if (!mStats[k].icon)
            continue;
        float const x = IconWithStatsTripletView::columnX(int(k), maxWidth);
        container->addChild(ItemViewParts::icon({x, 0, 20, 20}, *mStats[k].icon).get());
        ns::Ref<UILiteLabel> value =
            ItemViewParts::plainLabel({x + 30, 0, c - 30, 20}, quotaText(mStats[k].top, mStats[k].bottom));
        mLabels[k] = value.get();
        container->addChild(value.get());
    }
    mContainer = container.get();
    addChild(container.get());
}
