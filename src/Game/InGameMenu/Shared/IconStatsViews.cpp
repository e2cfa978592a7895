// STAND-IN: replaced by the main menu's IconWithStatsTripletView and IconWithQuotaStatsTripletView.
#include "Game/InGameMenu/Shared/IconStatsViews.h"

#include "Game/InGameMenu/Shared/LiteRowParts.h"

#include <cstdio>

// This form and the two below pack their arguments into a list and delegate, so the layout lives
// in the list constructor alone.
IconWithStatsTripletView::IconWithStatsTripletView(std::string const& iconOne, std::string const& valueOne,
                                                   int maxWidth)
    : IconWithStatsTripletView(std::vector<Stat>{{iconOne, valueOne}}, maxWidth)
{}

IconWithStatsTripletView::IconWithStatsTripletView(std::string const& iconOne, std::string const& valueOne,
                                                   std::string const& iconTwo, std::string const& valueTwo,
                                                   int maxWidth)
    : IconWithStatsTripletView(std::vector<Stat>{{iconOne, valueOne}, {iconTwo, valueTwo}}, maxWidth)
{}

IconWithStatsTripletView::IconWithStatsTripletView(std::string const& iconOne, std::string const& valueOne,
                                                   std::string const& iconTwo, std::string const& valueTwo,
                                                   std::string const& iconThree, std::string const& valueThree,
                                                   int maxWidth)
    : IconWithStatsTripletView(std::vector<Stat>{{iconOne, valueOne}, {iconTwo, valueTwo}, {iconThree, valueThree}},
                               maxWidth)
{}

// Places up to three icon and value pairs and ignores later entries. With maxWidth 300 a column is
// 100: the first icon spans x 4 to 36 and its label 42 to 98, two points short of the next column.
// The label takes the column less 44, so maxWidth must exceed 132 for it to have a width.
IconWithStatsTripletView::IconWithStatsTripletView(std::vector<Stat> const& stats, int maxWidth)
{
    float const column = static_cast<float>(maxWidth) / 3.0f;
    for (std::size_t i = 0; i < stats.size() && i < 3; ++i) {
        float const x = column * static_cast<float>(i);
        addChild(LiteRowParts::image({x + 4, 2, kIconSize, kIconSize}, stats[i].icon).get());
        ns::Ref<UILiteLabel> value =
            LiteRowParts::label({x + kIconSize + 10, 8, column - kIconSize - 12, 22}, stats[i].value, 17, true);
        addChild(value.get());
        mValues.push_back(value);
    }
    // The frame is set here since the base gets no size; 36 high gives the icon two points above
    // and below.
    setFrame({0, 0, static_cast<float>(maxWidth), kIconSize + 4});
}

namespace {

// A free function because the result is needed for the base constructor, before the quota view
// itself exists. Order is kept, and quotas past the third are formatted but then left out by the
// base.
std::vector<IconWithStatsTripletView::Stat> quotaStats(std::vector<IconWithQuotaStatsTripletView::Quota> const& quotas)
{
    std::vector<IconWithStatsTripletView::Stat> stats;
    for (auto const& quota : quotas)
        stats.push_back({quota.icon, IconWithQuotaStatsTripletView::formatQuota(quota.top, quota.bottom)});
    return stats;
}

} // namespace

IconWithQuotaStatsTripletView::IconWithQuotaStatsTripletView(std::vector<Quota> const& quotas, int maxWidth)
    : IconWithStatsTripletView(quotaStats(quotas), maxWidth)
{}

std::string IconWithQuotaStatsTripletView::formatQuota(int top, int bottom)
{
    // Two 32-bit integers take at most 11 characters each, so with the slash and the terminator 24
    // of the 32 are used. The numbers are not compared: 12 of 10 gives "12/10".
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", top, bottom);
    return text;
}
