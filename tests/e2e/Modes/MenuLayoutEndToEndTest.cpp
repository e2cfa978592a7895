// How the menus and the Mine's display look to a player, checked on screenshots of the whole
// program (headless, fixed step): navigation-bar titles clear of the bar's buttons, lists that
// scroll out of sight at the bar instead of under it, a chosen magicbook lit with its "Attempt"
// button brought into sight, the Mine's counters with tight two- and three-digit numbers
// inside the display's top bar, and the Smith's and the Tower's "Level Up!" clear of their
// backgrounds' props, and the Smith's header whole in two lines.

#include "e2e/Modes/Mine/MineDriver.h"
#include "e2e/Modes/RequiresBundle.h"
#include "support/StarterItems.h"
#include "support/shell/ScreenshotPixels.h"
#include "support/shell/ViewTree.h"

#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/InGameMenu/Alchemy/AlchemyGameOverViews.h"
#include "Game/InGameMenu/Alchemy/AlchemyStartupView.h"
#include "Game/InGameMenu/Smithing/SmithingGameOverViews.h"
#include "Game/InGameMenu/Smithing/SmithingStartupView.h"
#include "Game/Menus/CustomUI/UILiteTableViewController.h"
#include "Game/Menus/CustomUI/UIQuartzFontLabel.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Label.h"
#include "Platform/FrontController.h"
#include "Platform/LoadingPanel.h"
#include "support/FirstLaunch.h"
#include "support/MapPlaces.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace minetest;
using quelm::test::brightness;
using quelm::test::findButtonTitled;
using quelm::test::findLabelShowing;
using quelm::test::onScreen;

namespace {

template <typename T> T* findInTree(ui::View* root)
{
    if (!root)
        return nullptr;
    if (auto* found = dynamic_cast<T*>(root))
        return found;
    for (ns::Ref<ui::View> const& child : root->subviews())
        if (T* found = findInTree<T>(child.get()))
            return found;
    return nullptr;
}

// The navigation bar's title is drawn where no button of the bar covers it.
void expectTitleClearOfButtons(ui::View* page, std::vector<std::string> const& buttons)
{
    UIQuartzFontLabel* title = findInTree<UIQuartzFontLabel>(page);
    ASSERT_NE(title, nullptr);
    ns::Ref<QuartzFont> font = UIQuartzFontLabel::gameFontAsset().get();
    ASSERT_TRUE(font);
    UIQuartzFontLabel::Placement const placement = title->placementInWidth(title->bounds().width());
    float const width = font->widthOfText(title->text(), placement.size);
    ui::Rect const label = onScreen(title);
    float const left = label.x() + placement.centreX - width * 0.5f;
    float const right = label.x() + placement.centreX + width * 0.5f;
    EXPECT_GT(width, 0.0f);
    EXPECT_GE(left, 0.0f);
    EXPECT_LE(right, 320.0f);
    for (std::string const& name : buttons) {
        SCOPED_TRACE(name);
        ui::Button* button = findButtonTitled(page, name);
        ASSERT_NE(button, nullptr);
        ui::Rect const b = onScreen(button);
        EXPECT_TRUE(right <= b.x() || left >= b.maxX()) << title->text() << " spans " << left << ".." << right;
    }
}

// The white body of a bitmapped number in the box: its columns, and the widest run of columns
// without white between the first and the last.
struct NumberInk
{
    int first = -1, last = -1, top = -1, bottom = -1, widestGap = 0;
};

NumberInk whiteInk(ShellHarness& shell, int x0, int y0, int x1, int y1)
{
    NumberInk ink;
    int gap = 0;
    for (int x = x0; x <= x1; ++x) {
        bool white = false;
        for (int y = y0; y <= y1; ++y) {
            ShellHarness::Rgb const c = shell.pixel(x, y);
            if (c.r > 215 && c.g > 215 && c.b > 215) {
                white = true;
                ink.top = ink.top < 0 ? y : std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
        if (white) {
            if (ink.first >= 0)
                ink.widestGap = std::max(ink.widestGap, gap);
            ink.first = ink.first < 0 ? x : ink.first;
            ink.last = x;
            gap = 0;
        } else if (ink.first >= 0) {
            ++gap;
        }
    }
    return ink;
}

} // namespace

TEST(MenuLayoutEndToEnd, TheTowerListKeepsBelowItsBarAndShowsTheChoice)
{
    QUELM_REQUIRE_BUNDLE();
    ShellHarness shell;
    launchIntoTown(shell);
    quelm::test::makeAccountAsTheFlowDoes();
    ResourceInventory purse;
    for (onPointer<BlockData const> const& type : BlockSetRepository::Instance()->getResourceBlocks())
        purse.adjustResource(type->getUniqueBlockTypeIdentifier(), 100.0f);
    character()->updateInventory(purse, 0);
    quelm::test::giveFirstItemOfEveryMasteryIfNone<Magicbook>(*character());

    MapPlaces::Box const tower = MapPlaces::kTownTower;
    shell.tap(tower.centreX(), tower.centreY());
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return topScreen<AlchemyStartupView>(shell) != nullptr; }));
    shell.frameForUnseen(1.0);
    AlchemyStartupView* screen = topScreen<AlchemyStartupView>(shell);
    ASSERT_NE(screen, nullptr);
    ASSERT_GE(screen->magicbooks().size(), 3u);
    shell.screenshot("layout-tower-list");
    expectTitleClearOfButtons(screen->view(), {"Map"});

    // The band under the bar, between and below its "Map" button, before any scrolling.
    std::vector<ShellHarness::Rgb> band;
    for (int y = 41; y < 56; y += 2)
        for (int x = 120; x < 320; x += 20)
            band.push_back(shell.pixel(x, y));

    // Scrolled to its end, the list goes out of sight at the bar's lower edge: the band is as it was.
    drag(shell, {300, 430}, {300, 120});
    shell.frameForUnseen(1.0);
    shell.screenshot("layout-tower-scrolled");
    size_t at = 0;
    for (int y = 41; y < 56; y += 2)
        for (int x = 120; x < 320; x += 20, ++at) {
            ShellHarness::Rgb const c = shell.pixel(x, y);
            EXPECT_TRUE(quelm::test::near(c, band[at].r, band[at].g, band[at].b, 2)) << x << "," << y;
        }

    // Back to the top, then the first magicbook: it is the one chosen, and the list brings
    // "Attempt Magicbook" into sight.
    drag(shell, {300, 120}, {300, 440});
    shell.frameForUnseen(1.0);
    ui::TableView* table = screen->table()->tableView();
    ui::IndexPath const first{1, 1}; // after the section's top framing row
    ui::Rect row = table->convertRectToView(table->rectForRowAtIndexPath(first), nullptr);
    ASSERT_LT(row.maxY(), 440.0f) << "the first magicbook is not on screen";
    shell.tap(row.midX(), row.midY());
    shell.frameForUnseen(1.0);
    ASSERT_NE(screen->selectedMagicbookID(), AlchemyStartupView::kNoSelection);
    EXPECT_EQ(screen->selectedMagicbookID(), unsigned(screen->magicbooks()[0]->getMagicbook()->getUniqueId()));
    shell.screenshot("layout-tower-chosen");
    row = table->convertRectToView(table->rectForRowAtIndexPath(first), nullptr);
    ui::Rect const other = table->convertRectToView(table->rectForRowAtIndexPath({1, 2}), nullptr);
    ASSERT_GE(row.y(), 56.0f);
    ASSERT_LT(other.maxY(), 440.0f);
    ui::Button* attempt = findButtonTitled(screen->view(), AlchemyStartupView::kStartTitle);
    ASSERT_NE(attempt, nullptr);
    ui::Rect const button = onScreen(attempt);
    EXPECT_GE(button.y(), 56.0f);
    EXPECT_LE(button.maxY(), 440.0f) << "the footer bar covers the screen's last 40 points";
    // Pressing it where it is shown starts the Tower.
    shell.tap(button.midX(), button.midY());
    EXPECT_TRUE(shell.frameUntilUnseen([] { return LoadingPanel::count() == 1; })) << "no loading panel";
}

TEST(MenuLayoutEndToEnd, TheMineDisplaysTightNumbersInItsBarAndThePausedPageItsTitle)
{
    QUELM_REQUIRE_BUNDLE();
    ShellHarness shell;
    launchIntoTown(shell);
    ASSERT_NE(openMineScreen(shell), nullptr);
    beginMining(shell);
    // A three-digit score and a two-digit fire count, as the board data announces them.
    shell.onGameThread([&] {
        onPointer<BlockGameModel> model = mineModel(shell);
        ASSERT_TRUE(model);
        model->getBlockGameData()->notifyDataChanged("score", 0.0f, 161.0f);
        model->getBlockGameData()->notifyDataChanged("fire", 0.0f, 15.0f);
    });
    // The sliding "+161" and "+15" have faded.
    shell.frameForUnseen(1.5);
    shell.screenshot("layout-mine-display");

    // "15" under the fire icon (centred at (80, 50), 20 points): its number centred 19 points
    // below, inside the bar and clear of the board window at y 76.
    NumberInk const fire = whiteInk(shell, 62, 62, 98, 78);
    ASSERT_GE(fire.first, 0) << "no fire count drawn";
    EXPECT_LE(fire.widestGap, 4);
    EXPECT_GE(fire.top, 62);
    EXPECT_LE(fire.bottom, 75);
    EXPECT_NEAR((fire.first + fire.last) * 0.5, 80.0, 2.0);
    // "161" right of the crystal icon at (160, 20).
    NumberInk const score = whiteInk(shell, 172, 10, 230, 30);
    ASSERT_GE(score.first, 0) << "no score drawn";
    EXPECT_LE(score.widestGap, 4);
    EXPECT_LE(score.last - score.first, 26) << "three digits spread out";

    // The pause button: the hub with its "Current Game" page pushed, that page's title clear of "Game".
    MarathonPausedView* paused = openPausedPage(shell);
    ASSERT_NE(paused, nullptr);
    shell.screenshot("layout-mine-paused");
    expectTitleClearOfButtons(paused->view(), {"Game"});
}

namespace {

// Pixels of the rect that the predicate picks out.
template <typename Picks> int countPixels(ShellHarness& shell, ui::Rect const& rect, Picks picks)
{
    int count = 0;
    for (int y = int(rect.y()); y < int(rect.maxY()); ++y)
        for (int x = int(rect.x()); x < int(rect.maxX()); ++x)
            count += picks(shell.pixel(x, y)) ? 1 : 0;
    return count;
}

} // namespace

// The Smith's and the Tower's success screens write "Level Up!" large across the screen; behind
// it is bare wall: none of the Smith's steel tools (cool grey) nor the Tower's potion shelves
// (brown wood) show through or around its letters.
TEST(MenuLayoutEndToEnd, LevelUpTitlesStandOnBareWall)
{
    QUELM_REQUIRE_BUNDLE();
    ShellHarness shell;
    launchIntoTown(shell);
    quelm::test::makeAccountAsTheFlowDoes();
    auto steel = [](ShellHarness::Rgb c) { return c.b >= c.r + 6 && c.g >= c.r && c.r > 60; };
    auto wood = [](ShellHarness::Rgb c) { return c.r > c.b + 40 && c.g > c.b + 10; };

    auto smithState = std::make_unique<SpecialGameStateForSmithingMenu>();
    ns::Ref<SmithingGameOverViewPositive> smith = SmithingGameOverViewPositive::create(smithState);
    FrontController::stopGameAndDisplayModalController(smith.get());
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return topScreen<SmithingGameOverViewPositive>(shell) != nullptr; }));
    shell.frameForUnseen(1.0);
    shell.screenshot("layout-smith-level-up");
    // The title's frame, (0, 70, 320, 75), under the bar at the table's top.
    EXPECT_EQ(countPixels(shell, {0, 70, 320, 75}, steel), 0);
    EXPECT_GT(countPixels(shell, {0, 70, 320, 75}, [](ShellHarness::Rgb c) { return c.r > 240 && c.g > 240; }), 500)
        << "no title drawn";

    FrontController::returnToZone(MapZones::TownZone);
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return townShown(shell); }));
    auto towerState = std::make_unique<SpecialGameStateForAlchemyMenu>(std::vector<onPointer<BlockData const>>(), 10, 4,
                                                                       onPointer<AlchemyGameTurnPolicy>());
    ns::Ref<AlchemyGameOverViewPositive> tower = ns::make<AlchemyGameOverViewPositive>(towerState);
    FrontController::stopGameAndDisplayModalController(tower.get());
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return topScreen<AlchemyGameOverViewPositive>(shell) != nullptr; }));
    shell.frameForUnseen(1.0);
    shell.screenshot("layout-tower-level-up");
    ui::Rect const title = AlchemyGameOverViewPositive::kLevelUpFrame;
    EXPECT_EQ(countPixels(shell, title, wood), 0);
    EXPECT_GT(countPixels(shell, title, [](ShellHarness::Rgb c) { return c.r > 240 && c.g > 240; }), 500)
        << "no title drawn";
}

// The Smith's location screen, opened by clicks on the map: its header says the whole
// "Click the boxes to choose weapons" on one line, between the bar and the weapon boxes.
TEST(MenuLayoutEndToEnd, TheSmithsHeaderShowsItsWholeText)
{
    QUELM_REQUIRE_BUNDLE();
    ShellHarness shell;
    launchIntoTown(shell);
    quelm::test::makeAccountAsTheFlowDoes();
    MapPlaces::Box const smith = MapPlaces::kTownSmith;
    shell.tap(smith.centreX(), smith.centreY());
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return topScreen<SmithingStartupView>(shell) != nullptr; })) << "no Smith";
    shell.frameForUnseen(1.0);
    shell.screenshot("layout-smith-header");
    SmithingStartupView* screen = topScreen<SmithingStartupView>(shell);
    ui::Label* header = findLabelShowing(screen->view(), "Click the boxes to choose weapons");
    ASSERT_NE(header, nullptr);
    ui::Rect const place = onScreen(header);
    EXPECT_GE(place.y(), 56.0f) << "under the navigation bar";
    // The text in the font it is drawn in fits the label's width: nothing is cut.
    ui::Font font = header->font();
    float const width = ui::widthOfString(header->text(), font);
    if (header->adjustsFontSizeToFitWidth() && width > place.width())
        font = font.fontWithSize(font.pointSize() * place.width() / width);
    EXPECT_LE(ui::widthOfString(header->text(), font), place.width() + 0.5f);
    EXPECT_GE(font.pointSize(), 16.0f) << "shrunk past reading";
    // Light grey letters (white under the page's dimming) at both ends of the label, on the
    // reddish wall.
    auto white = [](ShellHarness::Rgb c) { return c.r > 130 && std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12; };
    ui::Rect const band{place.x(), place.midY() - 10, place.width(), 20};
    EXPECT_GT(countPixels(shell, {band.x(), band.y(), 40, band.height()}, white), 20) << "no start at " << place.x();
    EXPECT_GT(countPixels(shell, {band.maxX() - 40, band.y(), 40, band.height()}, white), 20) << "no end";
}
