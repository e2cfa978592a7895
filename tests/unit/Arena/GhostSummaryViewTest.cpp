// The ghost card and its icon row: the list and full layouts with their worked column numbers
// (H = W' / 2, W' = W - 28 with the arrow), the strength line centred in its 20-point row, the
// icon slots counted over the whole block list (a skipped block keeps its gap), tool levels
// out of the catalogue's range drawing nothing, and the failure text of a ghost that is gone.

#include "ArenaTestSupport.h"

#include "Game/Block/BlockSetRepository.h"
#include "Game/InGameMenu/Arena/Ghosts/GhostSummaryView.h"
#include "Game/InGameMenu/Arena/Ghosts/WildBlockIconsView.h"
#include "Game/Menus/CustomUI/UILiteImageView.h"

#include <gtest/gtest.h>

namespace {

using arenatest::textHeight;

// Adds the block catalogue to the arena world and looks up a block type with real icons, so the
// tests do not depend on a fixed block number.
class GhostCardTest : public ::testing::Test
{
protected:
    GhostCardTest()
    {
        // `world` is a member, so it is complete before this body runs: the configuration is
        // already up when the catalogue starts.
        BlockSetRepository::Initialize();
        // A block type with at least two per-level icons: the wild blocks have one per level.
        for (unsigned int id = 0; id < 32 && iconType < 0; ++id) {
            // The result may be null for a number without a block, and a block may have no
            // animation set, so both are checked before the icons are counted. The first match
            // ends the search.
            onPointer<BlockData const> type = BlockSetRepository::Instance()->getBlockWithID(id);
            if (type && type->getAnimationSet() && type->getAnimationSet()->iconFilenamePerLevel.size() >= 2) {
                iconType = int(id);
                iconCount = int(type->getAnimationSet()->iconFilenamePerLevel.size());
            }
        }
    }
    // This body runs before `world` is destroyed, so the catalogue is shut down while the
    // configuration still stands, the reverse of the start.
    ~GhostCardTest() override { BlockSetRepository::Shutdown(); }

    // Writes the block list as the reply's `tools` element. The leading count comes from the same
    // list, so it cannot disagree with the entries that follow.
    std::string tools(std::vector<UnlockableBlockDescriptor> const& blocks)
    {
        std::string xml = "<tools><num_elements>" + std::to_string(blocks.size()) + "</num_elements>";
        for (auto const& b : blocks)
            xml += "<tool><blockTypeID>" + std::to_string(b.blockTypeID) + "</blockTypeID><blockLevel>" +
                   std::to_string(b.blockLevel) + "</blockLevel></tool>";
        return xml + "</tools>";
    }
    // An empty name leaves the `character_name` element out entirely. The cards show `rating` as
    // Strength, `offensive_rating` as Hostility and `num_iron_meter_attacks` as Orb Attacks.
    // Character 9 is not cached, and the cards fill without it.
    onResourcePtr<ArenaGhost> fullGhost(unsigned int id, std::string const& name)
    {
        return world.cached<ArenaGhost>(
            "<ghost><id>" + std::to_string(id) +
                "</id><losses>2</losses><wins>3</wins><rating>5</rating><offensive_rating>6</offensive_rating>"
                "<score>700</score><num_iron_meter_attacks>8</num_iron_meter_attacks>" +
                (name.empty() ? std::string() : "<character_name>" + name + "</character_name>") +
                tools({{iconType, 0}, {iconType, 1}}) +
                "<character><id>9</id></character><game_stats><highest_multiplier>6</highest_multiplier>"
                "</game_stats></ghost>",
            "ghost");
    }

    arenatest::ArenaWorld world;
    // -1 until a suitable block type is found; the icon slot test stops at once if it stays so.
    int iconType = -1;
    int iconCount = 0;
};

// The arrow takes 28 of the 280 points, leaving 252 for content and 126 for each column. The
// owner's name runs across both columns.
TEST_F(GhostCardTest, ListCardWithArrowIn280Points)
{
    ns::Ref<GhostSummaryView> card = ns::make<GhostSummaryView>(280, fullGhost(4, "Ann"), true, true);
    GhostSummaryView::Parts const& parts = card->parts();
    EXPECT_EQ(GhostSummaryView::contentWidth(280, true), 252);
    EXPECT_EQ(GhostSummaryView::columnWidth(280, true), 126);
    ASSERT_NE(parts.ownerName, nullptr);
    EXPECT_EQ(parts.ownerName->text(), "Ann");
    EXPECT_EQ(parts.ownerName->frame().width(), 252);

    // Each row adds its height and a gap of 3. With a name of 20 points and other lines of 15, y0
    // = 23, y1 = 23 + 20 + 3 = 46 and h = 46 + 15 + 3 = 64.
    int const y0 = textHeight("Ann", ui::Font::boldSystemFontOfSize(16), 252) + 3;
    int const strength = textHeight("Strength: 5", ui::Font::boldSystemFontOfSize(12), 126);
    int const y1 = y0 + std::max(20, strength) + 3;
    int const h = y1 + textHeight("Score: 700", ui::Font::systemFontOfSize(12), 126) + 3;
    EXPECT_EQ(parts.iconsContainer->frame(), ui::Rect(126, float(y0), 126, 20));
    EXPECT_EQ(parts.strength->text(), "Strength: 5");
    // The halving is in whole points: a line of 15 moves down by 5 / 2 = 2. A line of 20 or more
    // stays at the top of its row, never above it.
    EXPECT_EQ(parts.strength->frame().origin, ui::Point(0, float(y0 + (strength < 20 ? (20 - strength) / 2 : 0))));
    EXPECT_EQ(parts.score->frame().origin, ui::Point(0, float(y1)));
    EXPECT_EQ(parts.hostility->frame().origin, ui::Point(126, float(y1)));
    EXPECT_EQ(parts.hostility->text(), "Hostility: 6");
    EXPECT_EQ(parts.hostility->textAlignment(), 2);
    EXPECT_EQ(parts.maxMultiplier, nullptr);
    ASSERT_NE(parts.disclosure, nullptr);
    // The arrow starts 5 points after the content, 252 + 5 = 257, and ends at the card's edge, 257
    // + 23 = 280. Its vertical centring keeps half points.
    EXPECT_EQ(parts.disclosure->frame(), ui::Rect(257, (float(h) - 23) * 0.5f, 23, 23));
    EXPECT_EQ(card->frame(), ui::Rect(0, 0, 280, float(h)));
}

TEST_F(GhostCardTest, ListCardWithoutOwnerNameStartsWithStrength)
{
    ns::Ref<GhostSummaryView> card = ns::make<GhostSummaryView>(280, fullGhost(4, ""), true, false);
    EXPECT_EQ(card->parts().ownerName, nullptr);
    // Without a name no space is kept for one, so the first row starts at 0. Without the arrow the
    // full width is halved: 280 / 2 = 140.
    EXPECT_EQ(card->parts().iconsContainer->frame(), ui::Rect(140, 0, 140, 20));
    EXPECT_EQ(card->parts().disclosure, nullptr);
}

TEST_F(GhostCardTest, FullCardHasFourRowsAndNoName)
{
    ns::Ref<GhostSummaryView> card = ns::make<GhostSummaryView>(300, fullGhost(4, "Ann"), false, false);
    GhostSummaryView::Parts const& parts = card->parts();
    // The record does carry the name "Ann"; the full layout leaves it out.
    EXPECT_EQ(parts.ownerName, nullptr);
    ASSERT_NE(parts.wins, nullptr);
    EXPECT_EQ(parts.maxMultiplier->text(), "Max Multiplier: 6");
    EXPECT_EQ(parts.orbAttacks->text(), "Orb Attacks: 8");
    EXPECT_EQ(parts.wins->text(), "Wins: 3");
    EXPECT_EQ(parts.losses->text(), "Losses: 2");
    int const line = textHeight("Wins: 3", ui::Font::systemFontOfSize(12), 150);
    // The icons share the first row, so it is at least 20 high even when the text is lower.
    int const first = std::max(20, textHeight("Strength: 5", ui::Font::boldSystemFontOfSize(12), 150));
    // Four row heights plus 12 points of gaps.
    EXPECT_EQ(card->frame().height(), float(first + 3 * line + 12));
    // The fourth row lies under three rows and three gaps of 3. With lines of 15 it starts at 20 +
    // 30 + 9 = 59, and the card is 20 + 45 + 12 = 77 high.
    EXPECT_EQ(parts.losses->frame().origin, ui::Point(150, float(first + 2 * line + 9)));
}

// A block's slot is its place in the list times 30, whether or not the blocks before it are drawn.
// In the second case the middle block is skipped and the third still stands at 60, not 30.
TEST_F(GhostCardTest, IconSlotsCountOverTheWholeListFromTheRight)
{
    ASSERT_GE(iconType, 0);
    struct Case
    {
        char const* what;
        std::vector<UnlockableBlockDescriptor> blocks;
        std::vector<float> drawnAt; // slot offsets of the icons drawn
    };
    // Levels count from 0, so a level equal to the icon count is the first one out of range and
    // `iconCount - 1` is the last one drawn.
    std::vector<Case> const cases = {
        {"three blocks", {{iconType, 0}, {iconType, 1}, {iconType, 0}}, {0, 30, 60}},
        {"unknown type in the middle keeps its gap", {{iconType, 0}, {999, 0}, {iconType, 1}}, {0, 60}},
        {"negative type", {{-1, 0}, {iconType, 0}}, {30}},
        {"level at the icon count", {{iconType, iconCount}, {iconType, 0}}, {30}},
        {"negative level", {{iconType, -1}}, {}},
        {"huge level", {{iconType, 400}, {iconType, iconCount - 1}}, {30}},
        {"no blocks", {}, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        auto row = ns::make<WildBlockIconsView>(c.blocks, ui::Rect(0, 0, 126, 20), UILiteView::AlignRightOrBottom);
        // Only drawn icons become children. The count must match before the loop, which indexes
        // both lists together.
        ASSERT_EQ(row->children().size(), c.drawnAt.size());
        for (std::size_t i = 0; i < c.drawnAt.size(); ++i) {
            UILiteView* icon = row->children()[i].get();
            // The offset is measured from the right edge because of the alignment checked next, so
            // the first block in the list stands furthest right.
            EXPECT_EQ(icon->frame(), ui::Rect(c.drawnAt[i], 0, 0, 0));
            EXPECT_EQ(icon->horizontalAlignment(), UILiteView::AlignRightOrBottom);
        }
    }
}

TEST_F(GhostCardTest, GhostThatCannotLoadShowsTheFailureText)
{
    onResourcePtr<ArenaGhost> missing(ResourceId<ArenaGhost>(41, IResourceId::kRemote));
    ns::Ref<GhostSummaryView> card = ns::make<GhostSummaryView>(280, missing, true, true);
    EXPECT_EQ(card->frame(), ui::Rect(0, 0, 280, 20));
    ASSERT_TRUE(webtest::runUntil([&] { return card->loadFailedLabel() != nullptr; }));
    EXPECT_EQ(card->loadFailedLabel()->text(), "Ghost could not be downloaded. Verify your internet connection");
    // The failure text does not change the frame, so a list holding the card keeps its layout.
    EXPECT_EQ(card->frame(), ui::Rect(0, 0, 280, 20));
}

TEST_F(GhostCardTest, PendingLoadHoldsTheCardUntilItIsAnsweredAndFilled)
{
    // The reply has no owner record, tools or scores, so the card must also fill from a sparse
    // ghost.
    world.service.route("GET", "ghosts/42.xml",
                        quelm::testing::Reply::xml("<ghost><id>42</id><character_name>Late</character_name>"
                                                   "<rating>7</rating></ghost>"));
    onResourcePtr<ArenaGhost> later(ResourceId<ArenaGhost>(42, IResourceId::kRemote));
    ns::Ref<GhostSummaryView> card = ns::make<GhostSummaryView>(280, later, true, false);
    // The request's delegates hold the card beside this reference.
    EXPECT_GE(card->retainCount(), 2);
    ASSERT_TRUE(webtest::runUntil([&] { return card->parts().strength != nullptr; }));
    // Answered: the delegates have let go.
    webtest::runUntilIdle();
    // Back to this one reference: a delegate that kept its hold after the answer would show here
    // as a higher count.
    EXPECT_EQ(card->retainCount(), 1);
    EXPECT_EQ(card->parts().ownerName->text(), "Late");
    EXPECT_EQ(card->parts().strength->text(), "Strength: 7");
}

} // namespace
