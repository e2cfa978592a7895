// News times to the second, and the ticker's memory across a relaunch, against the game's own
// service (in-process, SQLite, loopback) whose clock the test sets to today's times, where a
// 32-bit float steps by 128 s. Bob writes to everyone at 14:39:59 and Ann on his wall a second
// later; his ticker shows Ann's item; his news feed, opened by clicks on the map's "Menu" and the
// hub's "News Feed", shows both at their own seconds, his own comment with his name. After a
// relaunch the ticker shows neither again. Headless on the fixed step; QUELM_TEST_SCREENSHOTS
// keeps the screenshots.

#include "e2e/Modes/RequiresBundle.h"
#include "integration/Service/ServiceHarness.h"
#include "support/FirstLaunch.h"
#include "support/MapPlaces.h"
#include "support/shell/ShellHarness.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/PlayerAccount.h"
#include "Game/MainMenuTabbed/MainMenuHubViewController.h"
#include "Game/MainMenuTabbed/NewsFeed/NewsFeedMenu.h"
#include "Game/MainMenuTabbed/NewsFeed/NewsFeedTableViewController.h"
#include "Game/MainMenuTabbed/NewsFeed/NewsItemView.h"
#include "Game/MapState/MapView.h"
#include "Game/Menus/CustomUI/UILiteLabel.h"
#include "Game/Menus/CustomUI/UILiteTableViewSection.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Game/Ticker/Ticker.h"
#include "Game/Ticker/TickerView.h"
#include "Kernel/Resource/ResourceCredentials.h"
#include "Platform/MainApplication.h"
#include "Platform/MainView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

using quelm::test::CreatedAccount;
using quelm::test::ServiceHarness;
using quelm::test::ShellHarness;

namespace newstimes {

// Dec 11, 2026 14:39:59 and 14:40:00 UTC: both are kept as the float 1796999936 (14:38:56).
constexpr double kBobsComment = 1796999999.0;
constexpr double kAnnsComment = 1797000000.0;

std::string shownOnStrip(TickerView& strip)
{
    std::lock_guard guard(strip.compactViewLock());
    onPointer<TickerItem> const& item = strip.compactView()->currentItem();
    return item ? item->getConcatenatedMessage() : std::string();
}

// Signs Bob in as the account screens leave him, with his character's server id.
void signInAsBob(CreatedAccount const& bob)
{
    if (!AccountRepository::Instance()->getLocalAccount()) {
        ASSERT_TRUE(quelm::test::makeAccountAsTheFlowDoes("Bob"));
    }
    AccountRepository::Instance()->getLocalAccount()->setCharacterSummaryByRemoteId(
        ResourceId<CharacterSummary>(unsigned(bob.id), IResourceId::kRemote));
    ResourceCredentials::setLocalCredentials(onRetainedPtr<NSString>(bob.credentials.email),
                                             onRetainedPtr<NSString>(bob.credentials.password));
}

NewsItemView* rowView(UILiteView* view)
{
    if (!view)
        return nullptr;
    if (auto* row = dynamic_cast<NewsItemView*>(view))
        return row;
    for (ns::Ref<UILiteView> const& child : view->children())
        if (NewsItemView* found = rowView(child.get()))
            return found;
    return nullptr;
}

NewsFeedMenu* shownFeed(ShellHarness& shell)
{
    MainMenuHubViewController* hub = shell.app().getActiveMainMenu();
    VYUINavigationController* navigation = hub ? hub->getNavigationController() : nullptr;
    return navigation ? dynamic_cast<NewsFeedMenu*>(navigation->topViewController()) : nullptr;
}

void tapCentreOf(ShellHarness& shell, ui::Rect const& r) { shell.tap(r.midX(), r.midY()); }

class UtcClock
{
public:
    UtcClock()
    {
        if (char const* tz = std::getenv("TZ"))
            mKept = tz;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~UtcClock()
    {
        if (mKept)
            setenv("TZ", mKept->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> mKept;
};

} // namespace newstimes

using namespace newstimes;

TEST(NewsTimesEndToEnd, FeedShowsEachSecondAndARelaunchShowsNoSeenItemAgain)
{
    QUELM_REQUIRE_BUNDLE();
    UtcClock const utc;
    char folder[] = "/tmp/quelm-news-times-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    quelm::test::LeastPasswordHashCost const leastHashCost; // nothing here checks the cost of a password hash
    ServiceHarness service(std::string("sqlite:") + folder + "/service.sqlite");
    CreatedAccount const ann = service.createAccount("Ann");
    CreatedAccount const bob = service.createAccount("Bob");
    service.now = kBobsComment;
    ASSERT_EQ(service.postMultipart("comments.xml", {{"comment[body]", "Evening all"}}, bob.credentials).status, 200);
    service.now = kAnnsComment;
    ASSERT_EQ(service
                  .postMultipart("comments.xml",
                                 {{"comment[body]", "See you at the Tower"},
                                  {"comment[character_to][id]", std::to_string(bob.id)}},
                                 ann.credentials)
                  .status,
              200);
    std::string const annsItem = "Ann: Ann wrote on Bob's wall: See you at the Tower";

    setenv("QUELM_SEED", "28", 1);
    setenv("QUELM_TEST_CHARACTER", "Bob", 1);
    ShellHarness shell;
    setenv("QUELM_SERVICE_URL", ("http://127.0.0.1:" + std::to_string(service.port()) + "/").c_str(), 1);
    shell.launch();
    shell.frameFor(0.3);
    ASSERT_TRUE(shell.frameUntil([&] { return MapView::framesDrawn() > 3; })) << "map not shown";
    signInAsBob(bob);
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([] { return Ticker::Instance()->isEnabled(); }, 30))
        << "the service is not reached";

    // The strip shows Ann's item: the newest seen is her second, exactly.
    TickerView* strip = shell.app().getMainView()->getTickerView();
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return shownOnStrip(*strip) == annsItem; }, 60))
        << "Ann's item never showed";
    EXPECT_EQ(Ticker::Instance()->getLastSeenNewsItemTimeStamp(), kAnnsComment);
    shell.frameForUnseen(0.5);

    // The news feed by clicks: "Menu" on the map, then "News Feed" on the hub.
    shell.tap(MapPlaces::kMenuButton.centreX(), MapPlaces::kMenuButton.centreY());
    ASSERT_TRUE(shell.frameUntil([&] { return shell.app().getActiveMainMenu() != nullptr; })) << "no hub";
    shell.frameForUnseen(1.0);
    tapCentreOf(shell, MainMenuHubViewController::buttonFrame(0));
    ASSERT_TRUE(shell.frameUntilAnswered(
        [&] {
            NewsFeedMenu* feed = shownFeed(shell);
            return feed && feed->table() && feed->table()->newsItems().size() == 2;
        },
        30))
        << "the news feed did not list both items";
    NewsFeedMenu* feed = shownFeed(shell);
    std::map<std::string, std::string> rows; // body -> date line
    ASSERT_TRUE(shell.frameUntilAnswered(
        [&] {
            rows.clear();
            UILiteTableViewSection* section = feed->table()->section();
            for (int i = 0; i < section->contentCount(); ++i) {
                NewsItemView* row = rowView(section->liteViewForRow(section->contentIndexToRowIndex(i)));
                if (row && row->dateLabel() && row->bodyLabel())
                    rows[row->bodyLabel()->text()] = row->dateLabel()->text();
            }
            return rows.size() == 2;
        },
        30))
        << "the rows were not built";
    shell.frameForUnseen(1.0);
    shell.screenshot("news-times-feed");
    EXPECT_EQ(rows, (std::map<std::string, std::string>{
                        {"Ann wrote on Bob's wall: See you at the Tower", "Dec 11, 2026 2:40:00 PM"},
                        {"Bob wrote to everyone: Evening all", "Dec 11, 2026 2:39:59 PM"},
                    }));

    // A relaunch: the polls bring both items again, and the strip shows neither, nor a count.
    shell.relaunch();
    shell.frameFor(0.3);
    shell.frameForUnseen(1.0); // the game comes back as it was left: the hub over the map
    signInAsBob(bob);
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([] { return Ticker::Instance()->isEnabled(); }, 30));
    EXPECT_EQ(Ticker::Instance()->getLastSeenNewsItemTimeStamp(), kAnnsComment);
    strip = shell.app().getMainView()->getTickerView();
    std::set<std::string> shown;
    // Three polls' worth of play (a poll every 15 s), every message the strip shows noted.
    shell.frameUntilAnsweredUnseen(
        [&] {
            if (std::string const now = shownOnStrip(*strip); !now.empty())
                shown.insert(now);
            return false;
        },
        50);
    EXPECT_EQ(Ticker::Instance()->getAllItems().size(), 2u) << "the polls did not bring the items back";
    EXPECT_TRUE(shown.empty()) << "shown again: " << *shown.begin();
    EXPECT_EQ(Ticker::Instance()->getNumberOfUnreadNewsItems(), 0);
    shell.screenshot("news-times-after-relaunch"); // the hub, restored as it was left
    shell.terminate();
    std::filesystem::remove_all(folder);
}
