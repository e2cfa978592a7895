// Bob plays on the world map while Ann writes to everyone on the same service (in-process,
// SQLite, loopback): his strip flashes the unread count and then scrolls Ann's comment along
// the bottom of the map, the map's Tavern opens the Tavern listing it, and his answer from the
// Tavern reaches Ann. Headless on the fixed step; QUELM_TEST_SCREENSHOTS keeps the screenshots.

#include "e2e/Modes/RequiresBundle.h"
#include "integration/Service/ServiceHarness.h"
#include "support/MapPlaces.h"
#include "support/shell/ShellHarness.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/MapState/MapZones.h"
#include "Game/Menus/CustomUI/PrettyTextArea.h"
#include "Game/Ticker/Ticker.h"
#include "Game/Ticker/TickerItemTableViewController.h"
#include "Game/Ticker/TickerView.h"
#include "Game/Ticker/TickerViewExpanded.h"
#include "Kernel/Resource/ResourceCredentials.h"
#include "Platform/FrontController.h"
#include "Platform/MainView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

using quelm::test::CreatedAccount;
using quelm::test::ServiceHarness;
using quelm::test::ShellHarness;

namespace {

std::string shownOn(TickerView& strip)
{
    std::lock_guard guard(strip.compactViewLock());
    onPointer<TickerItem> const& item = strip.compactView()->currentItem();
    return item ? item->getConcatenatedMessage() : std::string();
}

} // namespace

TEST(TickerEndToEnd, AnnsCommentScrollsAlongBobsMapAndHisAnswerFromTheTavernReachesHer)
{
    QUELM_REQUIRE_BUNDLE();
    char folder[] = "/tmp/quelm-ticker-e2e-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    quelm::test::LeastPasswordHashCost const leastHashCost; // nothing here checks the cost of a password hash
    ServiceHarness service(std::string("sqlite:") + folder + "/service.sqlite");
    CreatedAccount const ann = service.createAccount("Ann");
    CreatedAccount const bob = service.createAccount("Bob");
    ASSERT_EQ(
        service.postMultipart("comments.xml", {{"comment[body]", "Hello all, who duels tonight?"}}, ann.credentials)
            .status,
        200);

    setenv("QUELM_SEED", "28", 1);
    // This game is Bob's: the first launch makes his character.
    setenv("QUELM_TEST_CHARACTER", "Bob", 1);
    ShellHarness shell;
    setenv("QUELM_SERVICE_URL", ("http://127.0.0.1:" + std::to_string(service.port()) + "/").c_str(), 1);
    shell.launch();
    shell.frameFor(0.3);
    ASSERT_TRUE(shell.frameUntil([&] { return shell.app().getMainView()->isGameRunning(); }));

    // This game is Bob's: his account and the credentials it answers the service with.
    if (!AccountRepository::Instance()->getLocalAccount())
        AccountRepository::Instance()->adoptLocalAccount(onPointer<PlayerAccount>(new PlayerAccount(
            onPointer<CharacterDescriptor>(new CharacterDescriptor(onRetainedPtr<NSString>("Bob"), nullptr)))));
    ResourceCredentials::setLocalCredentials(onRetainedPtr<NSString>(bob.credentials.email),
                                             onRetainedPtr<NSString>(bob.credentials.password));
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([] { return Ticker::Instance()->isEnabled(); }, 30))
        << "the service is not reached";

    TickerView& strip = *shell.app().getMainView()->getTickerView();
    EXPECT_TRUE(strip.isOpenGlActive()) << "over the map the game's frame draws the strip";
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return shownOn(strip).rfind("News Feed: You have", 0) == 0; }, 30))
        << "no unread count";
    shell.frameFor(0.05);
    shell.screenshot("ticker-count-flash");
    ASSERT_TRUE(
        shell.frameUntilAnsweredUnseen([&] { return shownOn(strip) == "Ann: Hello all, who duels tonight?"; }, 30))
        << "Ann's comment never showed";
    shell.frameForUnseen(1.5);
    shell.screenshot("ticker-strip-over-map");
    // The strip draws black along the bottom edge with white text.
    ShellHarness::Rgb const bar = shell.pixel(300, 478);
    EXPECT_LT(bar.r + bar.g + bar.b, 60);

    // The map's Tavern opens the Tavern, which lists Ann's comment.
    ASSERT_TRUE(FrontController::isTickerExpandable());
    shell.tap(MapPlaces::kWorldTavern.centreX(), MapPlaces::kWorldTavern.centreY());
    TickerViewExpanded* tavern = nullptr;
    ASSERT_TRUE(shell.frameUntilAnswered([&] {
        tavern = dynamic_cast<TickerViewExpanded*>(shell.app().getMainView()->getTopViewController().get());
        return tavern && tavern->isPopulated() && !tavern->isAnimating();
    }));
    shell.frameFor(0.3);
    EXPECT_TRUE(strip.isHidden()) << "the strip hides while the Tavern is open";
    bool listed = false;
    for (auto const& item : tavern->tableViewController()->items())
        listed = listed || item->getConcatenatedMessage() == "Ann: Hello all, who duels tonight?";
    EXPECT_TRUE(listed);
    shell.screenshot("tavern-half-open");

    // Bob answers everyone from the Tavern; Ann's ticker has it.
    tavern->textArea()->textView()->setText("Me! Meet you in the arena.");
    tavern->onSubmitPressed(nullptr);
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] {
            return service.get("tracked_activities.xml?include_world=1&per_page=10", ann.credentials)
                       .value("tracked_activities.tracked_activity.body") == "Me! Meet you in the arena.";
        },
        30));
    // It comes back into Bob's own Tavern with the next poll.
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] {
            for (auto const& item : tavern->tableViewController()->items())
                if (item->getConcatenatedMessage() == "Bob: Me! Meet you in the arena.")
                    return true;
            return false;
        },
        30));
    shell.frameForUnseen(0.5);
    shell.screenshot("tavern-after-answer");

    // A tap on the darkened background closes it; the strip comes back over the map.
    shell.tap(160, 60);
    ASSERT_TRUE(shell.frameUntil([&] { return !shell.app().getMainView()->isDisplayingAnything(); }));
    shell.frameFor(0.3);
    EXPECT_FALSE(Ticker::Instance()->hasAttention());
    EXPECT_EQ(Ticker::Instance()->getNumberOfUnreadNewsItems(), 0);

    // Over a menu the strip is a view of its own, drawn with Quartz.
    shell.tap(MapPlaces::kMenuButton.centreX(), MapPlaces::kMenuButton.centreY());
    ASSERT_TRUE(shell.frameUntil([&] { return shell.app().getActiveMainMenu() != nullptr; }));
    ASSERT_TRUE(shell.frameUntil([&] { return !strip.isOpenGlActive() && !strip.isHidden(); }));
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return !shownOn(strip).empty(); }, 30));
    shell.frameForUnseen(1.0);
    shell.screenshot("ticker-strip-over-menu");
    ShellHarness::Rgb const menuBar = shell.pixel(318, 478);
    EXPECT_LT(menuBar.r + menuBar.g + menuBar.b, 60);
    shell.tap(160, 325); // "Resume"
    ASSERT_TRUE(shell.frameUntil([&] { return !shell.app().getMainView()->isDisplayingAnything(); }));

    // A tap on the strip itself opens the Tavern too.
    shell.frameFor(0.5);
    shell.tap(40, 470);
    ASSERT_TRUE(shell.frameUntil([&] {
        return dynamic_cast<TickerViewExpanded*>(shell.app().getMainView()->getTopViewController().get()) != nullptr;
    })) << "the strip's tap opened nothing";
    shell.frameFor(1.0);
    shell.tap(160, 60);
    ASSERT_TRUE(shell.frameUntil([&] { return !shell.app().getMainView()->isDisplayingAnything(); }));
    shell.terminate();
    std::filesystem::remove_all(folder);
}
