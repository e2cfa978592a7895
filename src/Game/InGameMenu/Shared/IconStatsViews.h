#pragma once
// STAND-IN: replaced by the main menu's IconWithStatsTripletView and IconWithQuotaStatsTripletView.
// Lite rows of one to three statistics side by side, each an icon (32 x 32) with its value
// beside it, the row's width split in three equal columns. The quota form writes each value as
// "%d/%d" (collected of required).

#include "Game/Menus/CustomUI/UILiteLabel.h"
#include "Game/Menus/CustomUI/UILiteView.h"

#include <string>
#include <vector>

class IconWithStatsTripletView : public UILiteView
{
public:
    struct Stat
    {
        std::string icon;
        std::string value;
    };
    static constexpr float kIconSize = 32;

    // initWithStatsOneIcon:statsOneValue:maxWidth: and the two- and three-stat forms.
    IconWithStatsTripletView(std::string const& iconOne, std::string const& valueOne, int maxWidth);
    IconWithStatsTripletView(std::string const& iconOne, std::string const& valueOne, std::string const& iconTwo,
                             std::string const& valueTwo, int maxWidth);
    IconWithStatsTripletView(std::string const& iconOne, std::string const& valueOne, std::string const& iconTwo,
                             std::string const& valueTwo, std::string const& iconThree, std::string const& valueThree,
                             int maxWidth);
    IconWithStatsTripletView(std::vector<Stat> const& stats, int maxWidth);

    std::vector<ns::Ref<UILiteLabel>> const& valueLabels() const { return mValues; }

private:
    std::vector<ns::Ref<UILiteLabel>> mValues;
};

class IconWithQuotaStatsTripletView : public IconWithStatsTripletView
{
public:
    struct Quota
    {
        std::string icon;
        int top;
        int bottom;
    };
    // initWithStatsOneIcon:statsOneValueTop:statsOneValueBottom:maxWidth: and the two- and
    // three-stat forms, as a list of one to three quotas.
    IconWithQuotaStatsTripletView(std::vector<Quota> const& quotas, int maxWidth);

    static std::string formatQuota(int top, int bottom);
};
