// The character row: its column arithmetic with and without the disclosure arrow, the ownership
// line of the local player's own character, rebuilding on a second load, the load-failed text,
// and the wrapper.

#include "unit/Social/SocialTestSupport.h"

#include "Game/Accounts/PlayerAccount.h"
#include "Game/MainMenuTabbed/Friends/CharacterSummaryView.h"
#include "Game/Menus/CustomUI/UILiteImageView.h"
#include "Game/Menus/CustomUI/UILiteWrapperView.h"
#include "Host/UIKit/Font.h"

#include <gtest/gtest.h>

namespace {

using socialtest::SocialWorld;

// Measures text as the labels do and cuts the height to whole points, as the row's integer
// arithmetic does. Expected positions are built from this, so no font height is written into the
// tests.
int textHeight(std::string const& text, float size, int width)
{
    return static_cast<int>(UILiteLabel::measure(text, ui::Font::systemFontOfSize(size), float(width), 0).height);
}

// GoogleTest makes a new fixture for each test, so each one gets its own SocialWorld.
class CharacterSummaryViewTest : public ::testing::Test
{
protected:
    SocialWorld world;
};

TEST_F(CharacterSummaryViewTest, ColumnsLeaveRoomForTheArrowOnlyWhenItIsShown)
{
    struct Case
    {
        bool disclosure;
        float nameWidth, levelWidth;
    };
    // W = 300: the name 105 or 110 points narrower, the level lines 150 or 178.
    for (Case const& c : {Case{false, 195, 150}, Case{true, 190, 122}}) {
        SCOPED_TRACE(c.disclosure);
        auto row = ns::make<CharacterSummaryView>(300, SocialWorld::cachedSummary(41, "Ann", 7), c.disclosure);
        ASSERT_NE(row->content(), nullptr);
        // The row is 110 high with or without the arrow; only the column widths change.
        EXPECT_EQ(row->frame(), ui::Rect(0, 0, 300, 110));
        EXPECT_EQ(row->nameLabel()->frame().origin, ui::Point(110, 0));
        EXPECT_EQ(row->nameLabel()->frame().width(), c.nameWidth);
        EXPECT_EQ(row->levelTitleLabel()->frame().width(), c.levelWidth);
        EXPECT_EQ(row->levelLabel()->frame().width(), c.levelWidth);
        EXPECT_EQ(row->levelLabel()->text(), "Level 7");
        EXPECT_EQ(row->ownershipLabel(), nullptr);

        // y1 = name + 2; y2 = y1 + 2 without the ownership line; y3 = y2 + title + 1.
        int const y1 = textHeight("Ann", 20, int(c.nameWidth)) + 2;
        // With a name 24 high, y1 is 26 and y2 is 28. The icon then stands at 30, two points below
        // the top of the title beside it.
        int const y2 = y1 + 2;
        EXPECT_EQ(row->levelTitleIcon()->frame(), ui::Rect(110, float(y2 + 2), 30, 30));
        EXPECT_EQ(row->levelTitleLabel()->frame().origin, ui::Point(150, float(y2)));
        int const y3 = y2 + static_cast<int>(row->levelTitleLabel()->frame().height()) + 1;
        EXPECT_EQ(row->levelLabel()->frame().origin, ui::Point(150, float(y3)));
        if (c.disclosure) {
            // The height the arrow is centred in: the text column plus 2, but never less than the
            // portrait's 75.
            int const h = std::max(75, y3 + static_cast<int>(row->levelLabel()->frame().height()) + 2);
            EXPECT_EQ(h, 75); // a one-line name: the portrait is the taller column
            ASSERT_NE(row->disclosureArrow(), nullptr);
            // The arrow is 23 square and touches the right edge: x = 300 - 23 = 277, y = (75 - 23)
            // / 2 = 26.
            EXPECT_EQ(row->disclosureArrow()->frame(), ui::Rect(277, 26, 23, 23));
        } else {
            EXPECT_EQ(row->disclosureArrow(), nullptr);
        }
        // The content is one block: its children in the order they are drawn.
        std::vector<UILiteView*> order;
        for (auto const& child : row->content()->children())
            order.push_back(child.get());
        // The arrow comes first when there is one, so the other parts are drawn after it. The list
        // type is spelled out so that each pointer converts to UILiteView* and can be compared by
        // identity.
        std::vector<UILiteView*> expected;
        if (c.disclosure)
            expected.push_back(row->disclosureArrow());
        for (UILiteView* v : std::initializer_list<UILiteView*>{
                 row->portrait(), row->nameLabel(), row->levelTitleIcon(), row->levelTitleLabel(), row->levelLabel()})
            expected.push_back(v);
        EXPECT_EQ(order, expected);
        EXPECT_EQ(row->portrait()->frame(), ui::Rect(0, 0, 100, 75));
        // The block's own frame has height 0 although its children reach further down, so its
        // height must not be taken for that of the text column.
        EXPECT_EQ(row->content()->frame(), ui::Rect(0, 0, 300, 0));
        EXPECT_EQ(row->content()->verticalAlignment(), UILiteView::AlignCentre);
    }
}

TEST_F(CharacterSummaryViewTest, TheLocalPlayersOwnCharacterSaysOwnedByYouAtOnce)
{
    // The account has to exist before the row is built, because the summary is taken from it.
    world.makeLocalAccount(onRetainedPtr<NSString>("Cy"));
    onResourcePtr<CharacterSummary> own = AccountRepository::Instance()->getLocalAccount()->getCharacterSummary();
    auto row = ns::make<CharacterSummaryView>(280, own, false);
    // Built from the local account: no request, the content is there when the row is.
    ASSERT_NE(row->content(), nullptr);
    EXPECT_EQ(row->nameLabel()->text(), "Cy");
    ASSERT_NE(row->ownershipLabel(), nullptr);
    EXPECT_EQ(row->ownershipLabel()->text(), "Owned by You");
    EXPECT_EQ(row->ownershipLabel()->font().pointSize(), 10);
    // At width 280 the ownership line gets 280 - 110 = 170, while the name gets 280 - 105 = 175,
    // the width measured below.
    EXPECT_EQ(row->ownershipLabel()->frame().width(), 170);
    int const y1 = textHeight("Cy", 20, 175) + 2;
    EXPECT_EQ(row->ownershipLabel()->frame().origin, ui::Point(110, float(y1)));
    // The ownership line adds its own height and a gap of 4, in place of the gap of 2 used without
    // it.
    int const y2 = y1 + textHeight("Owned by You", 10, 170) + 4;
    EXPECT_EQ(row->levelTitleLabel()->frame().y(), float(y2));
    // There is no arrow here, so the ownership line is the first child and is drawn before the
    // portrait and the name.
    EXPECT_EQ(row->content()->children().front().get(), row->ownershipLabel());

    // Another player's row under the same account has no ownership line.
    auto other = ns::make<CharacterSummaryView>(280, SocialWorld::cachedSummary(42, "Bo", 1), false);
    // The local account still exists at this point, so the line depends on whose character is
    // shown and not on there being an account.
    EXPECT_EQ(other->ownershipLabel(), nullptr);
}

TEST_F(CharacterSummaryViewTest, ALongNameWrapsAndPushesTheLevelLinesDown)
{
    std::string const longName = "Bartholomew Fitzgerald of the Long Western Marches";
    auto row = ns::make<CharacterSummaryView>(300, SocialWorld::cachedSummary(43, longName, 12), true);
    ASSERT_NE(row->content(), nullptr);
    // Taken from the label itself, since the number of lines depends on the font. The comparison
    // below uses a short name at the same width, 300 - 110 = 190, as the height of one line.
    int const nameHeight = static_cast<int>(row->nameLabel()->frame().height());
    EXPECT_GT(nameHeight, textHeight("Bo", 20, 190)); // more than one line
    int const y2 = nameHeight + 2 + 2;
    EXPECT_EQ(row->levelTitleLabel()->frame().y(), float(y2));
    int const y3 = y2 + static_cast<int>(row->levelTitleLabel()->frame().height()) + 1;
    // The same formula as for a one-line name, but here the text column must win over the
    // portrait, or the test would not reach the other branch of the maximum.
    int const h = std::max(75, y3 + static_cast<int>(row->levelLabel()->frame().height()) + 2);
    EXPECT_GT(h, 75);
    // The arrow follows the taller column: with h = 101 it would stand at (101 - 23) * 0.5 = 39.
    // Halves are kept, as the product is a float.
    EXPECT_EQ(row->disclosureArrow()->frame().y(), (h - 23) * 0.5f);
}

TEST_F(CharacterSummaryViewTest, LoadingAgainLeavesOneContentBlock)
{
    auto row = ns::make<CharacterSummaryView>(300, SocialWorld::cachedSummary(44, "Ann", 3), false);
    // The first summary has already built a block. The second load must remove it, or the row
    // would have two children drawn over each other.
    row->setCharacter(SocialWorld::cachedSummary(45, "Bo", 4));
    ASSERT_EQ(row->numChildren(), 1u);
    EXPECT_EQ(row->children().front().get(), row->content());
    EXPECT_EQ(row->nameLabel()->text(), "Bo");
    // No loading text is left behind once the second character is shown.
    EXPECT_EQ(row->loadingLabel(), nullptr);
    EXPECT_EQ(row->frame(), ui::Rect(0, 0, 300, 110));
}

TEST_F(CharacterSummaryViewTest, ASummaryThatCannotBeHadSaysSoAndKeepsTheRowHeight)
{
    // No server id and nothing cached: the repository refuses at once.
    auto row = ns::make<CharacterSummaryView>(300, onResourcePtr<CharacterSummary>(), true);
    EXPECT_EQ(row->content(), nullptr);
    ASSERT_NE(row->loadFailedLabel(), nullptr);
    EXPECT_EQ(row->loadFailedLabel()->text(), "Failed to Load Character");
    // The failure text is the only child, so neither a loading text nor an empty content block
    // remains beside it.
    EXPECT_EQ(row->numChildren(), 1u);
    EXPECT_EQ(row->frame(), ui::Rect(0, 0, 300, 110));
}

TEST_F(CharacterSummaryViewTest, WrapperTakesTheRowsSizeAtTheOrigin)
{
    // A null row gives a null wrapper, so callers have to check the result before using it.
    EXPECT_EQ(CharacterSummaryView::wrappedCharacterSummaryView(nullptr, {0, 72}), nullptr);
    auto row = ns::make<CharacterSummaryView>(290, SocialWorld::cachedSummary(46, "Ann", 3), true);
    ns::Ref<UILiteWrapperView> wrapper = CharacterSummaryView::wrappedCharacterSummaryView(row.get(), {5, 72});
    ASSERT_NE(wrapper, nullptr);
    // The given origin goes to the wrapper along with the row's size, 290 by 110. The row itself
    // stays at (0, 0) inside it; moving both would shift the content twice.
    EXPECT_EQ(wrapper->frame(), ui::Rect(5, 72, 290, 110));
    EXPECT_EQ(wrapper->getLiteView(), row.get());
    EXPECT_EQ(row->frame(), ui::Rect(0, 0, 290, 110));
    EXPECT_FALSE(wrapper->isOpaque());
}

} // namespace
