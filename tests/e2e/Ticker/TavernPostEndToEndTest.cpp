// A player writes to everyone from the Tavern as on the desktop: a click in the field, typed
// text, a click on "Submit" (and once Return), and the comment reaches the service (in-process,
// SQLite, loopback). Half open, the field shows as a box with its hint and "Submit" beside it. The open panel keeps its
// field and buttons inside it with the rest of the screen dimmed; closing leaves nothing of the panel behind and the
// next click on the map works. Headless on the fixed step; QUELM_TEST_SCREENSHOTS keeps the screenshots.

#include "e2e/Modes/RequiresBundle.h"
#include "integration/Service/ServiceHarness.h"
#include "support/MapPlaces.h"
#include "support/shell/ShellHarness.h"
#include "support/shell/ViewTree.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/Menus/CustomUI/PrettyTextArea.h"
#include "Game/Menus/CustomUI/UILiteTableViewSection.h"
#include "Game/Ticker/Ticker.h"
#include "Game/Ticker/TickerItemTableViewController.h"
#include "Game/Ticker/TickerViewExpanded.h"
#include "Host/UIKit/TableView.h"
#include "Host/UIKit/TextView.h"
#include "Kernel/Resource/ResourceCredentials.h"
#include "Platform/FrontController.h"
#include "Platform/MainView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using quelm::test::CreatedAccount;
using quelm::test::findButtonTitled;
using quelm::test::onScreen;
using quelm::test::ServiceHarness;
using quelm::test::ShellHarness;

namespace {

TickerViewExpanded* tavernOf(ShellHarness& shell)
{
    return dynamic_cast<TickerViewExpanded*>(shell.app().getMainView()->getTopViewController().get());
}

bool inside(ui::Rect const& part, ui::Rect const& whole)
{
    return part.x() >= whole.x() && part.y() >= whole.y() && part.maxX() <= whole.maxX() && part.maxY() <= whole.maxY();
}

// The newest world comment the service holds, as Ann reads it.
bool serviceHolds(ServiceHarness& service, CreatedAccount const& reader, std::string const& body)
{
    return service.get("tracked_activities.xml?include_world=1&per_page=20", reader.credentials)
               .value("tracked_activities.tracked_activity.body") == body;
}

} // namespace

TEST(TavernPostEndToEnd, ClickingTheFieldTypingAndSubmitPostsAndClosingLeavesTheMapAsItWas)
{
    QUELM_REQUIRE_BUNDLE();
    char folder[] = "/tmp/quelm-tavern-e2e-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    quelm::test::LeastPasswordHashCost const leastHashCost; // nothing here checks the cost of a password hash
    ServiceHarness service(std::string("sqlite:") + folder + "/service.sqlite");
    CreatedAccount const ann = service.createAccount("Ann");
    CreatedAccount const bob = service.createAccount("Bob");

    setenv("QUELM_SEED", "28", 1);
    setenv("QUELM_TEST_CHARACTER", "Bob", 1);
    ShellHarness shell;
    setenv("QUELM_SERVICE_URL", ("http://127.0.0.1:" + std::to_string(service.port()) + "/").c_str(), 1);
    shell.launch();
    shell.frameFor(0.3);
    ASSERT_TRUE(shell.frameUntil([&] { return shell.app().getMainView()->isGameRunning(); }));
    if (!AccountRepository::Instance()->getLocalAccount())
        AccountRepository::Instance()->adoptLocalAccount(onPointer<PlayerAccount>(new PlayerAccount(
            onPointer<CharacterDescriptor>(new CharacterDescriptor(onRetainedPtr<NSString>("Bob"), nullptr)))));
    ResourceCredentials::setLocalCredentials(onRetainedPtr<NSString>(bob.credentials.email),
                                             onRetainedPtr<NSString>(bob.credentials.password));
    ASSERT_TRUE(shell.frameUntilAnswered([] { return Ticker::Instance()->isEnabled(); }, 30))
        << "the service is not reached";
    ASSERT_TRUE(shell.frameUntilAnswered([] { return FrontController::isTickerExpandable(); }, 30));
    shell.frameFor(1.0);

    // The map's Tavern opens the Tavern half open.
    shell.tap(MapPlaces::kWorldTavern.centreX(), MapPlaces::kWorldTavern.centreY());
    TickerViewExpanded* tavern = nullptr;
    ASSERT_TRUE(shell.frameUntilAnswered([&] {
        tavern = tavernOf(shell);
        return tavern && tavern->isPopulated() && !tavern->isAnimating();
    }));
    ns::Ref<TickerViewExpanded> keep(tavern);
    shell.frameFor(0.3);
    shell.screenshot("tavern-post-half-open");

    // Half open, the field is a box a player knows: on screen, with the grey hint and "Submit"
    // beside it; "Submit" with nothing written sends nothing and keeps the Tavern as it is.
    ui::Rect const closedField = onScreen(tavern->textArea());
    EXPECT_GT(closedField.y(), 440.0f);
    EXPECT_LE(closedField.maxY(), 480.0f);
    EXPECT_TRUE(tavern->textArea()->showsHint());
    int hintInk = 0;
    for (int y = int(closedField.y()) + 4; y < int(closedField.maxY()) - 4; ++y)
        for (int x = int(closedField.x()) + 6; x < int(closedField.x()) + 110; ++x) {
            ShellHarness::Rgb const c = shell.pixel(x, y);
            hintInk += c.r < 200 && c.r > 60 && std::abs(c.r - c.b) < 10 ? 1 : 0;
        }
    EXPECT_GT(hintInk, 40) << "no hint drawn in the field";
    ui::Button* halfOpenSubmit = findButtonTitled(tavern->buttonArea(), "Submit");
    ASSERT_NE(halfOpenSubmit, nullptr);
    ui::Rect const submitBeside = onScreen(halfOpenSubmit);
    EXPECT_TRUE(inside(submitBeside, {0, 0, 320, 480})) << "Submit off screen";
    EXPECT_GE(submitBeside.x(), closedField.maxX()) << "Submit over the field";
    EXPECT_EQ(findButtonTitled(tavern->buttonArea(), "Cancel"), nullptr) << "Cancel with nothing to cancel";
    shell.tap(submitBeside.midX(), submitBeside.midY());
    shell.frameFor(0.5);
    EXPECT_EQ(tavernOf(shell), tavern);
    EXPECT_FALSE(tavern->isKeyboardExposed());

    // A click on the one-line field at the bottom opens the panel fully, as above the phone's keyboard.
    shell.tap(closedField.midX(), closedField.midY());
    ASSERT_TRUE(shell.frameUntil([&] { return tavern->isKeyboardExposed() && !tavern->isAnimating(); }));
    shell.frameFor(0.2);
    ui::Rect const panel = onScreen(tavern->contentView());
    ui::Button* submit = findButtonTitled(tavern->buttonArea(), "Submit");
    ui::Button* cancel = findButtonTitled(tavern->buttonArea(), "Cancel");
    ASSERT_NE(submit, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(inside(onScreen(tavern->textArea()), panel)) << "the field lies outside the panel";
    EXPECT_TRUE(inside(onScreen(submit), panel)) << "Submit lies outside the panel";
    EXPECT_TRUE(inside(onScreen(cancel), panel)) << "Cancel lies outside the panel";
    EXPECT_TRUE(inside(onScreen(tavern->tableViewController()->view()), panel)) << "the list runs out of the panel";
    // The phone's layout above its 216-point keyboard: field and buttons at y 204, 60 high.
    EXPECT_FLOAT_EQ(onScreen(tavern->textArea()).y(), 204.0f);

    shell.host().input().text("Anyone up for a duel in the arena?");
    shell.frameFor(0.2);
    EXPECT_EQ(tavern->textArea()->getTextValue(), "Anyone up for a duel in the arena?");
    shell.screenshot("tavern-post-typing");
    // Under the panel the map is dimmed, not shown as it is: darker than the map with the Tavern closed.
    ShellHarness::Rgb const below = shell.pixel(40, 420);
    EXPECT_LT(below.r + below.g + below.b, 3 * 140) << "an undimmed band under the panel";

    // A click on "Submit" posts: the comment reaches the service and the panel drops to half open, empty.
    ui::Rect const submitRect = onScreen(submit);
    shell.tap(submitRect.midX(), submitRect.midY());
    shell.frameFor(0.2);
    shell.screenshot("tavern-post-submitted");
    ASSERT_TRUE(
        shell.frameUntilAnswered([&] { return serviceHolds(service, ann, "Anyone up for a duel in the arena?"); }, 30))
        << "no comment reached the service";
    ASSERT_TRUE(shell.frameUntil([&] { return !tavern->isKeyboardExposed() && !tavern->isAnimating(); }));
    EXPECT_EQ(tavern->textArea()->getTextValue(), "");
    EXPECT_EQ(tavernOf(shell), tavern) << "the Tavern closed instead of posting";

    // Return in the field posts too.
    ui::Rect const field = onScreen(tavern->textArea());
    shell.tap(field.midX(), field.midY());
    ASSERT_TRUE(shell.frameUntil([&] { return tavern->isKeyboardExposed() && !tavern->isAnimating(); }));
    shell.host().input().text("Meet you by the well.");
    shell.host().input().keyDown(ui::Key::Return);
    shell.host().input().keyUp(ui::Key::Return);
    ASSERT_TRUE(shell.frameUntilAnswered([&] { return serviceHolds(service, ann, "Meet you by the well."); }, 30))
        << "Return did not post";
    ASSERT_TRUE(shell.frameUntil([&] { return !tavern->isKeyboardExposed() && !tavern->isAnimating(); }));
    // It comes back into the Tavern's list with the next poll.
    ASSERT_TRUE(shell.frameUntilAnswered(
        [&] {
            for (auto const& item : tavern->tableViewController()->items())
                if (item->getConcatenatedMessage() == "Bob: Meet you by the well.")
                    return true;
            return false;
        },
        30));
    shell.frameFor(0.5);
    shell.screenshot("tavern-post-listed");

    // A click on that row opens Bob's profile; coming back, the row is not lit any more.
    TickerItemTableViewController* list = tavern->tableViewController();
    int listed = -1;
    for (size_t i = 0; i < list->items().size(); ++i)
        if (list->items()[i]->getConcatenatedMessage() == "Bob: Meet you by the well.")
            listed = int(i);
    ASSERT_GE(listed, 0);
    ui::IndexPath const path{0, list->getSection(0)->contentIndexToRowIndex(listed)};
    list->tableView()->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
    shell.frame();
    ui::Rect const row = list->tableView()->convertRectToView(list->tableView()->rectForRowAtIndexPath(path), nullptr);
    shell.tap(row.midX(), row.midY());
    ASSERT_TRUE(shell.frameUntil([&] { return tavernOf(shell) == nullptr; })) << "the row opened nothing";
    shell.frameFor(1.5);
    shell.screenshot("tavern-post-row-opened");
    shell.tap(30, 25);
    ASSERT_TRUE(shell.frameUntil([&] { return tavernOf(shell) == tavern; })) << "no way back to the Tavern";
    shell.frameFor(0.6);
    shell.screenshot("tavern-post-back");
    EXPECT_FALSE(list->tableView()->indexPathForSelectedRow().has_value()) << "the row stays lit";

    // Typing, then a click on the dimmed map closes the Tavern for good: nothing of the panel stays.
    shell.tap(closedField.midX(), closedField.midY());
    ASSERT_TRUE(shell.frameUntil([&] { return tavern->isKeyboardExposed() && !tavern->isAnimating(); }));
    shell.host().input().text("never sent");
    shell.tap(160, 380);
    ASSERT_TRUE(shell.frameUntil([&] { return !shell.app().getMainView()->isDisplayingAnything(); }))
        << "the Tavern never closed";
    shell.frameFor(0.5);
    shell.screenshot("tavern-post-closed");
    EXPECT_FALSE(serviceHolds(service, ann, "never sent"));

    // The next click on the map is the map's: the menu opens at once.
    shell.tap(MapPlaces::kMenuButton.centreX(), MapPlaces::kMenuButton.centreY());
    ASSERT_TRUE(shell.frameUntil([&] { return shell.app().getActiveMainMenu() != nullptr; }, 3))
        << "the first click on the map after the Tavern was swallowed";
    shell.terminate();
    std::filesystem::remove_all(folder);
}
