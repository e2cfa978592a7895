// What the ticker shows again after a relaunch, against the game's own service (in-process,
// SQLite, loopback). Ann writes to everyone before and while Bob plays; his strip shows both
// comments after the unread count. Comments to everyone never count as seen on the strip, and
// the strip's place in its list is not kept, so a relaunch shows the count and both comments
// again. Then Ann writes on Bob's wall: once the strip has shown that, the newest seen time is
// saved when the window loses the focus (the file on disk holds it before any quit) and kept
// by the quit, so the next launch shows none of the three again. Headless on the fixed step;
// QUELM_TEST_SCREENSHOTS keeps the screenshots.

#include "e2e/Modes/RequiresBundle.h"
#include "integration/Service/ServiceHarness.h"
#include "support/FirstLaunch.h"
#include "support/shell/ShellHarness.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/PlayerAccount.h"
#include "Game/MapState/MapView.h"
#include "Game/System/TransactionalSaveFile.h"
#include "Game/Ticker/LastSeenTime.h"
#include "Game/Ticker/Ticker.h"
#include "Game/Ticker/TickerView.h"
#include "Host/UIKit/Application.h"
#include "Kernel/Resource/ResourceCredentials.h"
#include "Platform/MainView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <set>
#include <string>

using quelm::test::CreatedAccount;
using quelm::test::ServiceHarness;
using quelm::test::ShellHarness;

namespace tickerrelaunch {

constexpr double kHello = 1797000000.0;
constexpr double kTickerTest = 1797000060.0;
constexpr double kWallComment = 1797000120.0;

std::string const kHelloItem = "Ann: Hello from D tester";
std::string const kTickerTestItem = "Ann: Ticker test one";
std::string const kWallItem = "Ann: Ann wrote on Bob's wall: See you at the Tower";

std::string shownOnStrip(ShellHarness& shell)
{
    TickerView* strip = shell.app().getMainView()->getTickerView();
    std::lock_guard guard(strip->compactViewLock());
    onPointer<TickerItem> const& item = strip->compactView()->currentItem();
    return item ? item->getConcatenatedMessage() : std::string();
}

// Signs Bob in as the account screens leave him, with his character's server id.
void signInAsBob(ShellHarness& shell, CreatedAccount const& bob)
{
    ASSERT_TRUE(shell.frameUntil([&] { return MapView::framesDrawn() > 3; })) << "map not shown";
    if (!AccountRepository::Instance()->getLocalAccount()) {
        ASSERT_TRUE(quelm::test::makeAccountAsTheFlowDoes("Bob"));
    }
    AccountRepository::Instance()->getLocalAccount()->setCharacterSummaryByRemoteId(
        ResourceId<CharacterSummary>(unsigned(bob.id), IResourceId::kRemote));
    ResourceCredentials::setLocalCredentials(onRetainedPtr<NSString>(bob.credentials.email),
                                             onRetainedPtr<NSString>(bob.credentials.password));
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([] { return Ticker::Instance()->isEnabled(); }, 30))
        << "the service is not reached";
}

// Every message the strip shows while `seconds` of play run (a poll every 15 s), or until
// `until` has been shown.
std::set<std::string> watchStrip(ShellHarness& shell, double seconds, std::string const& until = {})
{
    std::set<std::string> shown;
    shell.frameUntilAnsweredUnseen(
        [&] {
            if (std::string const now = shownOnStrip(shell); !now.empty())
                shown.insert(now);
            return !until.empty() && shown.count(until) > 0;
        },
        seconds);
    return shown;
}

// The exact seconds the ticker's save file on disk holds (the one 8-byte value), or NaN.
double savedLastSeen()
{
    std::string const bytes = quelm::test::readFile(TransactionalSaveFile::getSavePathForFile(Ticker::kSaveFileName));
    for (quelm::test::KeyedRecord const& record : quelm::test::keyedRecords(bytes))
        if (record.marker == '&' && record.length == sizeof(double)) {
            double seconds = 0;
            std::memcpy(&seconds, bytes.data() + record.value, sizeof seconds);
            return seconds;
        }
    return std::numeric_limits<double>::quiet_NaN();
}

} // namespace tickerrelaunch

using namespace tickerrelaunch;

TEST(TickerRelaunchEndToEnd, CommentsToEveryoneComeBackAndNewsShownBeforeFocusLossAndQuitDoesNot)
{
    QUELM_REQUIRE_BUNDLE();
    char folder[] = "/tmp/quelm-ticker-relaunch-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    quelm::test::LeastPasswordHashCost const leastHashCost; // nothing here checks the cost of a password hash
    ServiceHarness service(std::string("sqlite:") + folder + "/service.sqlite");
    CreatedAccount const ann = service.createAccount("Ann");
    CreatedAccount const bob = service.createAccount("Bob");
    service.now = kHello;
    ASSERT_EQ(service.postMultipart("comments.xml", {{"comment[body]", "Hello from D tester"}}, ann.credentials).status,
              200);

    setenv("QUELM_SEED", "28", 1);
    setenv("QUELM_TEST_CHARACTER", "Bob", 1);
    ShellHarness shell;
    setenv("QUELM_SERVICE_URL", ("http://127.0.0.1:" + std::to_string(service.port()) + "/").c_str(), 1);
    shell.launch();
    shell.frameFor(0.3);
    ASSERT_NO_FATAL_FAILURE(signInAsBob(shell, bob));

    // Bob's strip: the count, Ann's first comment, then her second, written while he plays.
    std::set<std::string> shown = watchStrip(shell, 60, kHelloItem);
    ASSERT_TRUE(shown.count(kHelloItem)) << "Ann's first comment never showed";
    EXPECT_TRUE(shown.count("News Feed: You have 1 unread items in your news feed."));
    service.now = kTickerTest;
    ASSERT_EQ(service.postMultipart("comments.xml", {{"comment[body]", "Ticker test one"}}, ann.credentials).status,
              200);
    shown = watchStrip(shell, 60, kTickerTestItem);
    ASSERT_TRUE(shown.count(kTickerTestItem)) << "Ann's second comment never showed";
    shell.screenshot("ticker-relaunch-comment");
    // Comments to everyone leave the newest seen time as it was.
    EXPECT_EQ(Ticker::Instance()->getLastSeenNewsItemTimeStamp(), LastSeenTime::kNothingSeen);

    // Quit (as closing the window does) and launch again: the count and both comments once more.
    shell.relaunch();
    shell.frameFor(0.3);
    ASSERT_NO_FATAL_FAILURE(signInAsBob(shell, bob));
    shown = watchStrip(shell, 50);
    EXPECT_EQ(shown, (std::set<std::string>{"News Feed: You have 2 unread items in your news feed.", kHelloItem,
                                            kTickerTestItem}));

    // Ann writes on Bob's wall: a news item, which his strip counts as seen once shown.
    service.now = kWallComment;
    ASSERT_EQ(service
                  .postMultipart("comments.xml",
                                 {{"comment[body]", "See you at the Tower"},
                                  {"comment[character_to][id]", std::to_string(bob.id)}},
                                 ann.credentials)
                  .status,
              200);
    shown = watchStrip(shell, 60, kWallItem);
    ASSERT_TRUE(shown.count(kWallItem)) << "Ann's wall comment never showed";
    EXPECT_EQ(Ticker::Instance()->getLastSeenNewsItemTimeStamp(), kWallComment);

    // The window loses the focus: the file on disk holds the time at once, whatever comes next.
    ui::Application* application = ui::Application::sharedApplication();
    ASSERT_NE(application, nullptr);
    application->resignActive();
    EXPECT_EQ(savedLastSeen(), kWallComment);
    application->becomeActive();
    shell.frameForUnseen(0.5);

    // Quit and launch: the polls bring all three again, and the strip shows none of them.
    shell.relaunch();
    shell.frameFor(0.3);
    ASSERT_NO_FATAL_FAILURE(signInAsBob(shell, bob));
    EXPECT_EQ(Ticker::Instance()->getLastSeenNewsItemTimeStamp(), kWallComment);
    shown = watchStrip(shell, 50);
    EXPECT_EQ(Ticker::Instance()->getAllItems().size(), 3u) << "the polls did not bring the items back";
    EXPECT_TRUE(shown.empty()) << "shown again: " << *shown.begin();
    shell.screenshot("ticker-relaunch-nothing-again");
    shell.terminate();
    std::filesystem::remove_all(folder);
}
