// The item and statistics rows laid out with worked numbers: the three-column statistics, the
// price rows, the description columns and the five resource columns.

#include "Game/MainMenu/ItemViews/IconWithStatsTripletView.h"
#include "Game/MainMenu/ItemViews/ItemCostViews.h"
#include "Game/MainMenu/ItemViews/ItemDescriptionView.h"
#include "Game/MainMenu/ItemViews/ResourceCostViews.h"
#include "Game/Menus/CustomUI/UILiteImageView.h"
#include "Game/Menus/CustomUI/UILiteLabel.h"

#include <gtest/gtest.h>

namespace {

// Checks the frames, texts and visibility of the item rows by building each view at a fixed width,
// mostly 280 points, and comparing it with numbers worked out by hand. The two statistics tests
// read the container's children in the order they were added, through framesOf, so an omitted icon
// or label moves later entries to lower indexes. The other tests ask the views for their parts
// through accessors, where a null pointer means that the part was not made.
std::vector<ui::Rect> framesOf(UILiteView const& container)
{
    std::vector<ui::Rect> frames;
    for (ns::Ref<UILiteView> const& child : container.children())
        frames.push_back(child->frame());
    return frames;
}

TEST(ItemViewsLayoutTest, StatisticsTakeThreeWholeColumnsTenPointsApart)
{
    IconWithStatsTripletView const row({{"a.png", "12"}, {"b.png", "3"}, {"c.png", "0"}}, 280);
    // Two gaps of 10 come off the width before it is shared: (280 - 20) / 3 = 86.67, cut to 86.
    // The cut keeps the column starts on whole points.
    EXPECT_EQ(IconWithStatsTripletView::columnWidth(280), 86);
    // Icon then value label per statistic: the columns start at 0, 96 and 192.
    std::vector<ui::Rect> const frames = framesOf(*row.container());
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames[0], ui::Rect(0, 0, 20, 20));
    // The value begins 30 points into its column, after the 20-point icon and a gap of 10, and
    // takes the rest: 86 - 30 = 56.
    EXPECT_EQ(frames[1], ui::Rect(30, 0, 56, 20));
    EXPECT_EQ(frames[2], ui::Rect(96, 0, 20, 20));
    EXPECT_EQ(frames[4], ui::Rect(192, 0, 20, 20));
    EXPECT_EQ(frames[5], ui::Rect(222, 0, 56, 20));
    EXPECT_EQ(row.valueLabel(1)->text(), "3");
    // W 281 still gives 87 (whole(261 / 3)); the icon and the value are independent.
    IconWithStatsTripletView const valueOnly({{std::nullopt, "7"}}, 281);
    // One statistic with no icon leaves a single child, yet its label still starts at 30: the
    // icon's space stays reserved.
    ASSERT_EQ(valueOnly.container()->numChildren(), 1u);
    EXPECT_EQ(valueOnly.container()->children()[0]->frame(), ui::Rect(30, 0, 57, 20));
}

// A quota statistic treats the icon as the switch for the whole column: without one the value
// label is not made either, unlike the plain row, which still shows a value alone.
TEST(ItemViewsLayoutTest, AQuotaStatisticWithoutAnIconShowsNothingAndKeepsItsColumn)
{
    IconWithQuotaStatsTripletView const row({{"fire.png", 3, 10}, {std::nullopt, 9, 9}, {"wind.png", 0, 4}}, 280);
    std::vector<ui::Rect> const frames = framesOf(*row.container());
    ASSERT_EQ(frames.size(), 4u);
    // Index 2 is the third statistic's icon, because the middle one added no children. Its x is
    // still 2 x 96 = 192, so the position follows the statistic's index and not the number of
    // children.
    EXPECT_EQ(frames[2], ui::Rect(192, 0, 20, 20));
    EXPECT_EQ(row.valueLabel(0)->text(), "3/10");
    EXPECT_EQ(row.valueLabel(1), nullptr);
    EXPECT_EQ(row.valueLabel(2)->text(), "0/4");
}

TEST(ItemViewsLayoutTest, PriceRowsShowANumberOnlyWhereThePriceAsksForOne)
{
    struct Case
    {
        int cost;
        bool plainShowsCost;
        bool storeShowsCost;
    };
    // The three prices separate the two rules. The plain row shows a positive price, while the
    // store row hides just zero, so -1 appears in the store row and not in the plain one.
    for (Case const c : {Case{-1, false, true}, Case{0, false, false}, Case{150, true, true}}) {
        ItemIconNameCostView const plain("icon_blueprint.png", "None to Buy", c.cost, 280);
        EXPECT_EQ(plain.costLabel() != nullptr, c.plainShowsCost) << c.cost;
        StoreItemAvailableView const store("icon_blueprint.png", "Cinder Wand", "d", c.cost, 280);
        EXPECT_EQ(store.costLabel() != nullptr, c.storeShowsCost) << c.cost;
        // The crystal icon is always there: X = whole(280 - 68) = 212, icon at 260.
        EXPECT_EQ(store.crystalIcon()->frame(), ui::Rect(260, 0, 20, 20));
    }
    ItemIconNameCostView const plain("icon_crystals.png", "Available Crystals", 300, 280);
    EXPECT_EQ(plain.nameLabel()->frame(), ui::Rect(25, 0, 210, 20));
    EXPECT_EQ(plain.costLabel()->frame(), ui::Rect(240, 0, 40, 20));
    EXPECT_EQ(plain.costLabel()->textAlignment(), 2);
    StoreItemAvailableView const store("icon_blueprint.png", "Cinder Wand", "A wand.", 150, 280);
    EXPECT_EQ(store.nameLabel()->frame(), ui::Rect(28, 5, 176, 15));
    EXPECT_EQ(store.costLabel()->frame(), ui::Rect(212, 0, 40, 20));
    EXPECT_EQ(store.descriptionLabel()->frame().x(), 28);
    EXPECT_EQ(store.descriptionLabel()->frame().y(), 28);
    EXPECT_EQ(store.descriptionLabel()->frame().width(), 252);
    // The locked row: half alpha, X = whole(280 - 65) = 215, crystal icon at 260.
    StoreItemLockedView const locked("icon_blueprint.png", "Pyre Scepter", 700, 280);
    EXPECT_FLOAT_EQ(locked.container()->alpha(), 0.5f);
    EXPECT_EQ(locked.nameLabel()->frame(), ui::Rect(25, 0, 185, 20));
    EXPECT_EQ(locked.costLabel()->frame(), ui::Rect(215, 0, 40, 20));
    EXPECT_EQ(locked.crystalIcon()->frame(), ui::Rect(260, 0, 20, 20));
}

TEST(ItemViewsLayoutTest, DescriptionsStackFivePointsApartInTheColumnBesideThePicture)
{
    ItemDescriptionView const nameless("p.png", std::nullopt, std::nullopt, "Main", "Sub", 280);
    EXPECT_EQ(nameless.mainDescriptionLabel()->frame().y(), 0);
    EXPECT_EQ(nameless.mainDescriptionLabel()->frame().x(), 51);
    EXPECT_EQ(nameless.mainDescriptionLabel()->frame().width(), 229);
    EXPECT_EQ(nameless.picture()->frame(), ui::Rect(0, 0, 46, 46));

    ItemDescriptionView const named("p.png", "t.png", "Cinder Wand", "Main", "Sub", 280);
    float const nameHeight = named.nameLabel()->frame().height();
    ASSERT_GT(nameHeight, 0);
    EXPECT_EQ(named.typeIcon()->frame(), ui::Rect(51, 0, 20, 20));
    EXPECT_EQ(named.nameLabel()->frame().x(), 76);
    EXPECT_EQ(named.nameLabel()->frame().width(), 204); // whole(280 - 76)
    // The name's height depends on its text, so the later positions are built from the actual
    // height. Each y is cut to a whole number before the next is built on it: a name 18.5 high
    // would put the main text at 23.
    int const mainY = int(nameHeight + 5);
    EXPECT_EQ(named.mainDescriptionLabel()->frame().y(), mainY);
    EXPECT_EQ(named.subDescriptionLabel()->frame().y(),
              int(float(mainY) + named.mainDescriptionLabel()->frame().height() + 5));

    WideDescriptionView const wide("skill.png", "icon_skills.png", "Ember", "Main", std::nullopt, 280);
    EXPECT_EQ(wide.picture()->frame(), ui::Rect(0, 0, 100, 75));
    EXPECT_EQ(wide.typeIcon()->frame(), ui::Rect(105, 0, 20, 20));
    EXPECT_EQ(wide.nameLabel()->frame().x(), 130);
    EXPECT_EQ(wide.nameLabel()->frame().width(), 150);
    EXPECT_EQ(wide.mainDescriptionLabel()->frame().x(), 105);
    EXPECT_EQ(wide.mainDescriptionLabel()->frame().width(), 175);
    EXPECT_EQ(wide.subDescriptionLabel(), nullptr);
}

TEST(ItemViewsLayoutTest, ResourceColumnsFollowTheNameColumn)
{
    EXPECT_EQ(ResourceColumns::nameWidth(280), 113);
    EXPECT_EQ(ResourceColumns::firstColumnX(280), 123);
    // What remains after the name column is split in five: (280 - 123) / 5 = 31.4, cut to 31. The
    // starts below therefore step by 31 with no gap.
    EXPECT_EQ(ResourceColumns::columnWidth(280), 31);
    ItemResourceCostView const costs("Cinder Wand", {1, 2, 0, 4, 5}, 280);
    float const starts[] = {123, 154, 185, 216, 247};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(costs.costLabels()[i]->frame(), ui::Rect(starts[i], 0, 31, 15)) << i;
        EXPECT_EQ(costs.costLabels()[i]->textAlignment(), 1);
    }
    EXPECT_EQ(costs.costLabels()[2]->text(), "0");
    EXPECT_EQ(costs.nameLabel()->frame().width(), 113);

    MinedResourcesView const mined({{{"f.png", 7}, {"w.png", 0}, {"e.png", 1}, {"a.png", 2}, {"s.png", 3}}}, 280);
    EXPECT_EQ(mined.captionLabel()->text(), "Mined Resources");
    EXPECT_EQ(mined.captionLabel()->frame().y(), 25);
    EXPECT_EQ(mined.icons()[4]->frame(), ui::Rect(247, 0, 20, 20));
    // Amounts share the x of their icons and stand 25 down, below the 20-point icons with 5 to
    // spare.
    EXPECT_EQ(mined.amountLabels()[0]->frame(), ui::Rect(123, 25, 31, 15));
    EXPECT_EQ(mined.amountLabels()[0]->text(), "7");
}

} // namespace
