// The news ticker's model: its save file, the alternation of news and comments after the
// reading position, the show-at-once queue, the full-list rule, read state by position and by
// timestamp, and the items built from news items.

#include "CommunityTestSupport.h"

#include "Config/ApplicationSaveFiles.h"
#include "Game/System/TransactionalSaveFile.h"
#include "Game/Ticker/Ticker.h"
#include "Host/SystemConfiguration/Reachability.h"
#include "Network/Reachability/Reachability.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>

namespace {

using communitytest::CommunityWorld;
using communitytest::readXml;

class TickerModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.makeLocalAccount(onRetainedPtr<NSString>("Cy"));
        Reachability::Initialize();
        Reachability::networkReachabilityCallBack(sc::kReachabilityFlagsReachable);
        Ticker::Initialize();
        ticker = Ticker::Instance();
        ticker->setEnabled(true);
    }
    void TearDown() override
    {
        Ticker::Shutdown();
        Reachability::Shutdown();
        ApplicationSaveFiles::clear();
    }

    // A news ticker item of the type with the timestamp, its news item held by the memory cache.
    onPointer<TickerItem> news(std::string const& name, double timestamp, char const* type = "comment_posted")
    {
        unsigned int const id = nextId++;
        onPointer<NewsItem> item = readXml<NewsItem>(
            "<tracked_activity><id>" + std::to_string(id) + "</id><timestamp>" + std::to_string(timestamp) +
                "</timestamp><header>" + name + "</header><body>b</body><tracked_activity_type>" + type +
                "</tracked_activity_type></tracked_activity>",
            "tracked_activity");
        ResourceCache::Instance()->unsafeCacheNakedPointer(onPointer<IResource>(item.get()));
        onPointer<TickerItem> tickerItem(new TickerItemNewsItem(onResourcePtr<NewsItem>(item)));
        names[tickerItem.get()] = name;
        return tickerItem;
    }
    // A comment to everyone (priority 0).
    onPointer<TickerItem> plain(std::string const& name, double timestamp = 0.0)
    {
        return news(name, timestamp, "global_comment_posted");
    }
    std::string listed() const
    {
        std::string out;
        for (auto const& item : ticker->getAllItems())
            out += (out.empty() ? "" : " ") + names.at(item.get());
        return out;
    }
    std::string nameOf(onPointer<TickerItem> const& item) const
    {
        return item ? names.at(item.get()) : std::string("null");
    }

    CommunityWorld world;
    Ticker* ticker = nullptr;
    unsigned int nextId = 1;
    std::map<TickerItem const*, std::string> names;
};

std::string savedBytes()
{
    std::ifstream file(TransactionalSaveFile::getSavePathForFile(Ticker::kSaveFileName), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST_F(TickerModelTest, SaveFileKeepsTheFloatOfEarlierBuildsAndTheExactSeconds)
{
    EXPECT_EQ(ticker->getLastSeenNewsItemTimeStamp(), std::numeric_limits<float>::lowest());
    EXPECT_EQ(ticker->getLastSeenNewsItemTimeStamp(), -3.4028235e38f);

    // The float first, as earlier builds wrote and read it, then the seconds as a double.
    ticker->setHasSeenNewsItemWithTimeStamp(1000.0);
    ASSERT_TRUE(ApplicationSaveFiles::saveAll());
    std::string const expected("\x24\xC2\xC9\x20\xEF"
                               "\x26\x9B\xB6\x3D\x2B\x04\x00\x00\x00\x00\x00\x7A\x44"
                               "\x26\xE4\x73\x14\x51\x08\x00\x00\x00\x00\x00\x00\x00\x00\x40\x8F\x40\x2A",
                               36);
    EXPECT_EQ(savedBytes(), expected);

    Ticker::Shutdown();
    ApplicationSaveFiles::clear();
    Ticker::Initialize();
    ticker = Ticker::Instance();
    EXPECT_EQ(ticker->getLastSeenNewsItemTimeStamp(), 1000.0);
}

// Today's times are 1.8e9 s, where a float steps by 128 s: 1797000017 would be kept as
// 1797000064, so a news item would show 47 s late or early, and one seen could be shown again.
TEST_F(TickerModelTest, TheItemSeenLastIsNotShownAgainAfterARelaunch)
{
    double const seen = 1797000017.0;
    double const newer = 1797000080.0; // the same float as `seen`
    ticker->addItems({news("N1", seen)});
    ASSERT_EQ(nameOf(ticker->getNextItem()), "N1");
    EXPECT_EQ(ticker->getLastSeenNewsItemTimeStamp(), seen);
    ASSERT_TRUE(ApplicationSaveFiles::saveAll());
    std::string const bytes = savedBytes();
    ASSERT_EQ(bytes.size(), 36u);
    EXPECT_EQ(bytes.substr(14, 4), std::string("\x17\x38\xD6\x4E", 4)); // 1797000064.0f for earlier builds

    Ticker::Shutdown();
    ApplicationSaveFiles::clear();
    Ticker::Initialize();
    ticker = Ticker::Instance();
    ticker->setEnabled(true);
    EXPECT_EQ(ticker->getLastSeenNewsItemTimeStamp(), seen);

    // The poll after a relaunch brings the seen item again, with one that came later.
    ticker->addItems({news("N1 again", seen), news("N2", newer)});
    EXPECT_EQ(nameOf(ticker->getLastReturnedItem()), "N1 again");
    EXPECT_EQ(ticker->getNumberOfUnreadNewsItems(), 1);
    EXPECT_EQ(nameOf(ticker->getNextItem()), "N2");
    EXPECT_FALSE(ticker->getNextItem());
}

// A file of an earlier build holds only the float: every time that rounds to it counts as seen.
TEST_F(TickerModelTest, AFloatOnlyFileOfAnEarlierBuildNeverShowsItsItemAgain)
{
    Ticker::Shutdown();
    ApplicationSaveFiles::clear();
    {
        std::ofstream file(TransactionalSaveFile::getSavePathForFile(Ticker::kSaveFileName),
                           std::ios::binary | std::ios::trunc);
        file << std::string("\x24\xC2\xC9\x20\xEF\x26\x9B\xB6\x3D\x2B\x04\x00\x00\x00\x17\x38\xD6\x4E\x2A", 19);
    }
    Ticker::Initialize();
    ticker = Ticker::Instance();
    ticker->setEnabled(true);
    ticker->addItems({news("N1", 1797000017.0), news("N2", 1797000127.0), news("N3", 1797000128.0)});
    EXPECT_EQ(nameOf(ticker->getLastReturnedItem()), "N2");
    EXPECT_EQ(nameOf(ticker->getNextItem()), "N3");
}

TEST_F(TickerModelTest, NewsAndCommentsTakeTurnsAfterTheReadingPosition)
{
    struct Case
    {
        std::vector<std::string> batch; // N: news (priority), P: comment to everyone
        char const* expected;
    } const cases[] = {
        {{"N1", "N2", "P1", "P2"}, "N1 P1 N2 P2"},
        {{"P1", "P2", "N1", "N2"}, "P1 N1 P2 N2"},
        {{"N1", "N2", "N3", "P1"}, "N1 P1 N2 N3"},
    };
    for (auto const& c : cases) {
        Ticker::Initialize();
        ticker = Ticker::Instance();
        Ticker::ItemList batch;
        for (auto const& name : c.batch)
            batch.push_back(name[0] == 'N' ? news(name, 100.0f) : plain(name));
        ticker->addItems(batch);
        EXPECT_EQ(listed(), c.expected);
    }
    ticker->setEnabled(true);

    // N1 P1 N2 N3 with N1 read: a new comment goes between the two unread news items.
    ASSERT_EQ(nameOf(ticker->getNextItem()), "N1");
    ticker->addItems({plain("P2")});
    EXPECT_EQ(listed(), "N1 P1 N2 P2 N3");
}

TEST_F(TickerModelTest, ShowAtOnceItemsComeFirstAndEveryItemOnce)
{
    onPointer<TickerItem> count(new TickerItemNumNewsFeedItems(3, false));
    names[count.get()] = "C";
    ticker->addItems({count, news("N1", 10.0f), news("N2", 20.0f), news("N3", 30.0f)});
    EXPECT_EQ(listed(), "N1 N2 N3");
    ASSERT_EQ(ticker->getShowAtOnceItems().size(), 1u);
    EXPECT_EQ(ticker->getNumberOfUnreadNewsItems(), 3);

    std::string order;
    for (int i = 0; i < 5; ++i)
        order += nameOf(ticker->getNextItem()) + " ";
    EXPECT_EQ(order, "C N1 N2 N3 null ");
    EXPECT_EQ(listed(), "C N1 N2 N3");
    EXPECT_EQ(ticker->getLastSeenNewsItemTimeStamp(), 30.0f);
    EXPECT_EQ(ticker->getNumberOfUnreadNewsItems(), 0);

    // At the end it waits for new items instead of starting again.
    EXPECT_FALSE(ticker->getNextItem());
    ticker->addItems({news("N4", 40.0f)});
    EXPECT_EQ(nameOf(ticker->getNextItem()), "N4");

    // A show-at-once item meeting a reading position is listed right after it: the item
    // returned before it does not come again.
    ticker->addItems({news("N5", 50.0f)});
    onPointer<TickerItem> later(new TickerItemNumNewsFeedItems(20, true));
    names[later.get()] = "C2";
    ticker->addItems({later});
    EXPECT_EQ(nameOf(ticker->getNextItem()), "C2");
    EXPECT_EQ(listed(), "C N1 N2 N3 N4 C2 N5");
    EXPECT_EQ(nameOf(ticker->getNextItem()), "N5");
}

TEST_F(TickerModelTest, NothingIsShownWhileDisabledUnreachableOrWithoutAccount)
{
    ticker->addItems({news("N1", 10.0f)});
    ticker->setEnabled(false);
    EXPECT_FALSE(ticker->getNextItem());
    ticker->setEnabled(true);
    Reachability::networkReachabilityCallBack(0);
    EXPECT_FALSE(ticker->isEnabled());
    EXPECT_FALSE(ticker->getNextItem());
    Reachability::networkReachabilityCallBack(sc::kReachabilityFlagsReachable);
    AccountRepository::Shutdown(); // no local account
    EXPECT_FALSE(ticker->getNextItem());
    EXPECT_EQ(listed(), "N1"); // items already listed stay
}

TEST_F(TickerModelTest, FullListMakesRoomByItsRule)
{
    // First item an unread news item: the first comment goes.
    Ticker::ItemList batch;
    for (int i = 0; i < 49; ++i)
        batch.push_back(news("N" + std::to_string(i), 100.0f));
    batch.push_back(plain("P0"));
    ticker->addItems(batch);
    ASSERT_EQ(ticker->getAllItems().size(), 50u);
    ticker->addItems({news("X", 100.0f)});
    EXPECT_EQ(ticker->getAllItems().size(), 50u);
    EXPECT_EQ(listed().find("P0"), std::string::npos);
    EXPECT_EQ(nameOf(ticker->getAllItems().front()), "N0");

    // First item read (by position): it goes.
    ASSERT_EQ(nameOf(ticker->getNextItem()), "N0");
    ticker->addItems({news("Y", 100.0f)});
    EXPECT_EQ(nameOf(ticker->getAllItems().front()), "N1");
    EXPECT_EQ(ticker->getAllItems().size(), 50u);
    // The reading position left the list: the next item is the list's first.
    EXPECT_EQ(nameOf(ticker->getNextItem()), "N1");
}

TEST_F(TickerModelTest, ReadStateByTimestampAndByPosition)
{
    ticker->addItems({news("N1", 100.0f), news("N2", 200.0f), plain("P1", 150.0f), news("N3", 300.0f)});
    EXPECT_EQ(listed(), "N1 P1 N2 N3");
    EXPECT_EQ(ticker->getNumberOfUnreadNewsItems(), 3); // comments never count

    // Equal to the last seen timestamp: seen, and not unread.
    ticker->setHasSeenNewsItemWithTimeStamp(200.0f);
    EXPECT_EQ(ticker->getNumberOfUnreadNewsItems(), 1);
    EXPECT_EQ(nameOf(ticker->getLastReturnedItem()), "N2");
    EXPECT_TRUE(ticker->hasItemBeenSeen(ticker->getAllItems()[0]));  // 100 < 200
    EXPECT_TRUE(ticker->hasItemBeenSeen(ticker->getAllItems()[2]));  // 200 = 200, and the reading position
    EXPECT_FALSE(ticker->hasItemBeenSeen(ticker->getAllItems()[3])); // after it

    // Not newer: nothing changes; the reading position never moves backwards.
    ticker->setHasSeenNewsItemWithTimeStamp(200.0f);
    ticker->setHasSeenNewsItemWithTimeStamp(150.0f);
    EXPECT_EQ(ticker->getLastSeenNewsItemTimeStamp(), 200.0f);
    EXPECT_EQ(nameOf(ticker->getLastReturnedItem()), "N2");

    // A plain item returned does not raise the timestamp.
    Ticker::Initialize();
    ticker = Ticker::Instance();
    ticker->setEnabled(true);
    ticker->addItems({plain("P9", 900.0f)});
    EXPECT_EQ(nameOf(ticker->getNextItem()), "P9");
    EXPECT_EQ(ticker->getLastSeenNewsItemTimeStamp(), std::numeric_limits<float>::lowest());

    // Marking everything: the time of the last listed item whose news item is in memory, and
    // the last item read; nothing at all on an empty list.
    Ticker::Initialize();
    ticker = Ticker::Instance();
    ticker->markAllItemsAsSeen();
    EXPECT_EQ(ticker->getLastSeenNewsItemTimeStamp(), std::numeric_limits<float>::lowest());
    EXPECT_FALSE(ticker->getLastReturnedItem());
    onPointer<TickerItem> gone(
        new TickerItemNewsItem(onResourcePtr<NewsItem>(ResourceId<NewsItem>(998, IResourceId::kRemote))));
    names[gone.get()] = "G";
    ticker->addItems({news("N7", 700.0f), news("N6", 600.0f), gone});
    EXPECT_EQ(listed(), "N7 N6 G");
    ticker->markAllItemsAsSeen();
    EXPECT_EQ(ticker->getLastSeenNewsItemTimeStamp(), 600.0f);
    EXPECT_EQ(nameOf(ticker->getLastReturnedItem()), "G");
    EXPECT_EQ(ticker->getNumberOfUnreadNewsItems(), 1); // N7 is newer than the mark
}

TEST_F(TickerModelTest, ItemsSeenBeforeTheLastLaunchAreSkippedAndListenersToldOfNewOnes)
{
    ticker->setHasSeenNewsItemWithTimeStamp(250.0f);
    std::vector<std::string> told;
    ticker->setListener([&](Ticker::ItemList const& fresh) {
        std::string line;
        for (auto const& item : fresh)
            line += nameOf(item) + " ";
        told.push_back(line);
    });
    // The batch's last item seen by timestamp becomes the reading position.
    ticker->addItems({news("N1", 100.0f), news("N2", 200.0f), news("N3", 300.0f)});
    EXPECT_EQ(nameOf(ticker->getLastReturnedItem()), "N2");
    EXPECT_EQ(nameOf(ticker->getNextItem()), "N3");
    ticker->addItems({news("N4", 400.0f)});
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], "N1 N2 N3 ");
    EXPECT_EQ(told[1], "N4 ");
    ticker->addItems({});
    EXPECT_EQ(told.size(), 2u);

    EXPECT_TRUE(
        ticker->hasTickerItemWithNewsItem(onResourcePtr<NewsItem>(ResourceId<NewsItem>(4, IResourceId::kRemote))));
    EXPECT_FALSE(
        ticker->hasTickerItemWithNewsItem(onResourcePtr<NewsItem>(ResourceId<NewsItem>(99, IResourceId::kRemote))));
}

TEST_F(TickerModelTest, ItemsTakePriorityAndColourFromTheActivityType)
{
    struct Case
    {
        char const* type;
        unsigned int priority;
        onColor color;
    } const cases[] = {
        {"duel_result_posted", 1, TickerItem::sPersonalItemColor},
        {"ghost_posted", 2, TickerItem::sPersonalItemColor},
        {"global_comment_posted", 0, TickerItem::sGlobalItemColor},
        {"comment_posted", 3, TickerItem::sPersonalItemColor},
        {"friendship_requested", 4, TickerItem::sPersonalItemColor},
        {"friendship_accepted", 4, TickerItem::sPersonalItemColor},
        {"friendship_denied", 4, TickerItem::sPersonalItemColor},
        {"something_new", 5, TickerItem::sBroadcastColor},
    };
    for (auto const& c : cases) {
        onPointer<TickerItem> item = news("Ann", 1.0f, c.type);
        EXPECT_EQ(item->getPriority(), c.priority) << c.type;
        EXPECT_EQ(item->getHeaderColor(), c.color) << c.type;
        EXPECT_EQ(item->getConcatenatedMessage(), "Ann: b");
        EXPECT_EQ(item->getHeaderText(), "Ann:");
    }
    // A news item not in memory: priority 5, yellow, no texts.
    TickerItemNewsItem missing(onResourcePtr<NewsItem>(ResourceId<NewsItem>(999, IResourceId::kRemote)));
    EXPECT_EQ(missing.getPriority(), 5u);
    EXPECT_EQ(missing.getHeaderColor(), TickerItem::sBroadcastColor);
    EXPECT_EQ(missing.getConcatenatedMessage(), "(null): (null)");

    TickerItemNumNewsFeedItems more(20, true);
    TickerItemNumNewsFeedItems few(7, false);
    EXPECT_EQ(more.getConcatenatedMessage(), "News Feed: You have 20+ unread items in your news feed.");
    EXPECT_EQ(few.getConcatenatedMessage(), "News Feed: You have 7 unread items in your news feed.");
    EXPECT_EQ(few.getPriority(), 6u);
    EXPECT_EQ(few.getHeaderColor(), TickerItem::sPersonalItemColor);
}

} // namespace
