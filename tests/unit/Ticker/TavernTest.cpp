// The Tavern's panel: its geometry half and fully open, the slides and what they switch (rows
// selectable, attention, read state), posting (empty, offline), new items arriving before and
// after the table exists, and the table's append and follow rule.

#include "TickerTestSupport.h"
#include "support/shell/ViewTree.h"
#include "unit/MenuKit/MenuKitTestSupport.h"

#include "Game/Menus/CustomUI/PrettyTextArea.h"
#include "Game/Ticker/TickerItemTableViewController.h"
#include "Game/Ticker/TickerViewExpanded.h"
#include "Host/UIKit/ActionSheet.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/NotificationCenter.h"
#include "Host/UIKit/TableView.h"

#include <gtest/gtest.h>

namespace {

using tickertest::TickerWorld;

// Drives the expanded ticker panel through its own callbacks and keyboard notifications, and
// checks the frames, flags and item counts that result. The fixture sets up a TickerWorld, and
// addNews feeds the shared Ticker that the panel listens to until it is closed. Darkening and
// slides take time, so tests call run() before checking a settled state; a check made without it
// looks at the state in mid-change. The last test leaves the panel and the Ticker's list out and
// drives the table controller directly.
void expectRect(ui::Rect const& rect, float x, float y, float w, float h, char const* what)
{
    EXPECT_FLOAT_EQ(rect.x(), x) << what;
    EXPECT_FLOAT_EQ(rect.y(), y) << what;
    EXPECT_FLOAT_EQ(rect.width(), w) << what;
    EXPECT_FLOAT_EQ(rect.height(), h) << what;
}

class TavernTest : public menukit_test::MenuKitTest
{
protected:
    void SetUp() override
    {
        MenuKitTest::SetUp();
        menukit_test::writeSolidImage("ticker_art_bottom", 320, 12, ui::Color::whiteColor());
        world = std::make_unique<TickerWorld>();
    }
    // The panel goes first, while the Ticker it works with still exists: the world's destructor
    // shuts the Ticker down. The base fixture is taken down last, after everything built on top of
    // it. Leaving this to the member destructors would release both only after the base TearDown
    // had run.
    void TearDown() override
    {
        tavern = nullptr;
        world.reset();
        MenuKitTest::TearDown();
    }
    // Ids carry on from call to call, so addNews(2) twice gives N1, N2 and then N3, N4, with
    // timestamps 1001 to 1004. A repeated id would get the news item already made for it back from
    // the world, not a new one.
    void addNews(unsigned int count)
    {
        Ticker::ItemList batch;
        for (unsigned int i = 0; i < count; ++i, ++nextId)
            batch.push_back(world->tickerItem(nextId, 1000.0f + float(nextId), "N" + std::to_string(nextId), "b"));
        Ticker::Instance()->addItems(batch);
    }
    // Opens the Tavern as the shell does and lets the darkening and the first slide end.
    void open()
    {
        tavern = TickerViewExpanded::create(nullptr);
        tavern->loadView();
        EXPECT_FALSE(tavern->isPopulated()) << "the panel is built once the background has darkened";
        // Long enough for the darkening to end, but not the slide that follows it; the 0.4 below
        // covers that slide.
        run(0.2);
        ASSERT_TRUE(tavern->isPopulated());
        run(0.4);
        ASSERT_FALSE(tavern->isAnimating());
    }

    // Held by pointer so that it can be built after the base SetUp and destroyed before the base
    // TearDown.
    std::unique_ptr<TickerWorld> world;
    ns::Ref<TickerViewExpanded> tavern;
    unsigned int nextId = 1;
};

TEST_F(TavernTest, HalfOpenPanelSitsOnTheBottomEdgeAndReadsEverything)
{
    addNews(3);
    EXPECT_EQ(Ticker::Instance()->getNumberOfUnreadNewsItems(), 3);
    open();
    EXPECT_EQ(Ticker::Instance()->getNumberOfUnreadNewsItems(), 0);
    // Opening clears the unread count but leaves the attention flag set; the flag drops only on
    // closing.
    EXPECT_TRUE(Ticker::Instance()->hasAttention());
    EXPECT_TRUE(menukit_test::near(tavern->backgroundButton()->backgroundColor(), ui::Color::rgba(0, 0, 0, 0.5f)));
    // The panel is shifted down by 220, so the field's lower edge at 240 + 20 = 260 lands at 480,
    // the bottom of the screen.
    EXPECT_FLOAT_EQ(tavern->contentView()->transform().ty, 220);
    expectRect(tavern->tableViewController()->view()->frame(), 0, 3, 320, 234, "table");
    // The one-line field as a box with its hint, "Submit" beside it, no "Cancel" yet.
    expectRect(tavern->textArea()->frame(), 5, 240, 235, 20, "closed field");
    expectRect(tavern->buttonArea()->frame(), 240, 240, 80, 20, "Submit beside it");
    EXPECT_TRUE(tavern->textArea()->showsHint());
    EXPECT_EQ(tavern->textArea()->hint(), TickerViewExpanded::kFieldHint);
    ui::Button* submit = quelm::test::findButtonTitled(tavern->buttonArea(), "Submit");
    ASSERT_NE(submit, nullptr);
    expectRect(submit->frame(), 10, 0, 60, 20, "Submit in the row");
    EXPECT_EQ(quelm::test::findButtonTitled(tavern->buttonArea(), "Cancel"), nullptr);
    EXPECT_TRUE(tavern->tableViewController()->getSection(0)->isContentSelectable());
    EXPECT_TRUE(tavern->textArea()->isUserInteractionEnabled());
    EXPECT_EQ(tavern->tableViewController()->items().size(), 3u);
}

TEST_F(TavernTest, TheKeyboardOpensThePanelFullyAboveIt)
{
    open();
    // Only posted once open() has let the first slide finish, because a request made during a
    // slide is dropped.
    ui::NotificationCenter::defaultCenter().post(
        ui::kKeyboardWillShowNotification, nullptr,
        {{ui::kKeyboardBoundsUserInfoKey, std::any(ui::Rect(0, 0, 320, 216))}});
    EXPECT_TRUE(tavern->isKeyboardExposed());
    run(0.4);
    EXPECT_FLOAT_EQ(tavern->contentView()->transform().ty, 0);
    // With no shift, the table ends at 3 + 198 = 201 and the field runs from 204 to 264. That is
    // 480 less the keyboard's 216, so the field ends exactly where the keyboard begins.
    expectRect(tavern->tableViewController()->view()->frame(), 0, 3, 320, 198, "table above the field");
    expectRect(tavern->textArea()->frame(), 5, 204, 235, 60, "open field");
    expectRect(tavern->buttonArea()->frame(), 240, 204, 80, 60, "buttons beside it");
    ui::Button* submit = quelm::test::findButtonTitled(tavern->buttonArea(), "Submit");
    ui::Button* cancel = quelm::test::findButtonTitled(tavern->buttonArea(), "Cancel");
    ASSERT_NE(submit, nullptr);
    ASSERT_NE(cancel, nullptr);
    // The two 20-point buttons fill the 60-point area as 5 + 20 + 10 + 20 + 5.
    expectRect(submit->frame(), 10, 5, 60, 20, "Submit above");
    expectRect(cancel->frame(), 10, 35, 60, 20, "Cancel below");
    EXPECT_FALSE(tavern->tableViewController()->getSection(0)->isContentSelectable()) << "no row taps while typing";

    // Cancel drops the keyboard and the text and goes back to half open.
    tavern->textArea()->textView()->setText("draft");
    tavern->onCancelPressed(nullptr);
    run(0.4);
    EXPECT_FALSE(tavern->isKeyboardExposed());
    EXPECT_EQ(tavern->textArea()->getTextValue(), "");
    EXPECT_FLOAT_EQ(tavern->contentView()->transform().ty, 220);
}

TEST_F(TavernTest, ASlideAskedForDuringAnotherIsDropped)
{
    tavern = TickerViewExpanded::create(nullptr);
    tavern->loadView();
    run(0.2);
    ASSERT_TRUE(tavern->isAnimating()); // the opening slide
    ui::NotificationCenter::defaultCenter().post(
        ui::kKeyboardWillShowNotification, nullptr,
        {{ui::kKeyboardBoundsUserInfoKey, std::any(ui::Rect(0, 0, 320, 216))}});
    // The request is neither acted on nor queued: the flag stays false now, and the shift is still
    // the half-open 220 after the slide has ended.
    EXPECT_FALSE(tavern->isKeyboardExposed());
    run(0.4);
    EXPECT_FLOAT_EQ(tavern->contentView()->transform().ty, 220);
}

TEST_F(TavernTest, EmptyCommentsAreNotSentAndAFailedPostKeepsTheText)
{
    open();
    tavern->onSubmitPressed(nullptr);
    EXPECT_EQ(tavern->actionSheet(), nullptr);
    EXPECT_EQ(tavern->loadingViewController(), nullptr);

    // No service client: the post fails at once.
    tavern->textArea()->textView()->setText("Hello");
    tavern->onSubmitPressed(nullptr);
    run(0.1);
    // Asserted because the title is read through this pointer next.
    ASSERT_NE(tavern->actionSheet(), nullptr);
    EXPECT_EQ(tavern->actionSheet()->title(),
              "Your comment failed to submit. Please verify your internet connection and try again.");
    EXPECT_EQ(tavern->textArea()->getTextValue(), "Hello");
}

TEST_F(TavernTest, ClosingMarksEverythingReadAndLetsGoOfTheTicker)
{
    addNews(2);
    open();
    addNews(2); // arrive while open: appended and read at once
    EXPECT_EQ(tavern->tableViewController()->items().size(), 4u);
    EXPECT_EQ(Ticker::Instance()->getNumberOfUnreadNewsItems(), 0);
    tavern->onBackgroundClicked(nullptr);
    run(0.4);
    EXPECT_FALSE(Ticker::Instance()->hasAttention());
    EXPECT_FALSE(tavern->canReceiveCallbacksNow()) << "a late answer finds a closed Tavern";
    EXPECT_EQ(Ticker::Instance()->getNextItem(), onPointer<TickerItem>()) << "nothing listed is shown again";
    // A fifth item reaches the Ticker, yet the table keeps its four because closing ended the
    // subscription.
    addNews(1); // no listener any more
    EXPECT_EQ(tavern->tableViewController()->items().size(), 4u);
}

TEST_F(TavernTest, NewItemsBeforeThePanelExistsAreListedWhenItIsBuilt)
{
    tavern = TickerViewExpanded::create(nullptr);
    tavern->loadView();
    addNews(2); // the message comes before the table
    // Covers the darkening and the slide, as in open(). The count of 2 also shows that the early
    // items are neither lost nor listed twice.
    run(0.6);
    ASSERT_NE(tavern->tableViewController(), nullptr);
    EXPECT_EQ(tavern->tableViewController()->items().size(), 2u);
}

TEST_F(TavernTest, TheTableFollowsNewRowsOnlyWhileReadAtItsEnd)
{
    TickerItemTableViewController::Items items;
    for (unsigned int i = 1; i <= 30; ++i)
        items.push_back(world->tickerItem(i, 1000.0f + float(i), "N" + std::to_string(i), "b"));
    auto table = ns::make<TickerItemTableViewController>(
        ui::Rect(0, 3, 320, 234), TickerItemTableViewController::Items(items.begin(), items.begin() + 3));
    table->loadView();
    // The second argument forces a scroll to the end; false leaves the choice to the table's own
    // rule.
    table->appendItemsToEnd({items[3], items[4]}, false);
    run(0.5);
    EXPECT_LE(table->tableView()->contentOffset().y, 0) << "5 rows or fewer never scroll";

    // Brings the table to 20 rows, more than fit in its 234 points, and the next lines put the
    // reader at the end, which is the precondition for following.
    table->appendItemsToEnd(TickerItemTableViewController::Items(items.begin() + 5, items.begin() + 20), false);
    table->redecorate();
    table->scrollToEnd(false);
    run(0.5);
    table->appendItemsToEnd({items[20]}, false);
    run(0.5);
    // Measured after the 21st row was added, so an offset left at the old end would miss it by
    // that row's height.
    float const end = table->getDecoratedHeight() - table->tableView()->bounds().height();
    EXPECT_NEAR(table->tableView()->contentOffset().y, end + TickerItemTableViewController::kArbitraryScrollPadding, 1)
        << "at the end: follows";

    // Back to the top, so the reader is no longer at the end when row 22 arrives.
    table->tableView()->setContentOffset(ui::Point(0, 0), false);
    table->appendItemsToEnd({items[21]}, false);
    run(0.5);
    EXPECT_FLOAT_EQ(table->tableView()->contentOffset().y, 0) << "reading older rows: stays";
    table->appendItemsToEnd({items[22]}, true);
    run(0.5);
    EXPECT_GT(table->tableView()->contentOffset().y, 0) << "forced: scrolls";

    // A tap on a row hands over that row's item.
    onPointer<TickerItem> selected;
    table->setCallback([&](onPointer<TickerItem> const& item) { selected = item; });
    // The row index counts from 0, so row 7 is the eighth item, N8.
    table->itemSelectedInSection(0, 7);
    EXPECT_EQ(selected, items[7]);
}

} // namespace
