// What the poller makes of a page of news items (listed newest first, as the service sends
// them): the first page announces its unread items and hands them over oldest first, later pages
// add what is not listed yet and continue after their newest item.

#include "TickerTestSupport.h"

#include "Game/Ticker/TickerItemPoller.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using tickertest::TickerWorld;

class TickerPollerTest : public ::testing::Test
{
protected:
    // Items first..last as a page listed newest first; item i has timestamp 1000 + i.
    std::vector<onResourcePtr<NewsItem>> page(unsigned int first, unsigned int last)
    {
        std::vector<onResourcePtr<NewsItem>> items;
        for (unsigned int id = last; id >= first; --id)
            items.push_back(world.newsItem(id, 1000.0f + float(id), "N" + std::to_string(id), "b"));
        return items;
    }
    std::string listed() const
    {
        std::string out;
        for (auto const& item : Ticker::Instance()->getAllItems()) {
            std::string const header = item->getHeaderText();
            out += (out.empty() ? "" : " ") + header.substr(0, header.size() - 1);
        }
        return out;
    }
    std::string announced() const
    {
        auto const& queue = Ticker::Instance()->getShowAtOnceItems();
        return queue.empty() ? std::string("none") : queue.front()->getBodyText().str();
    }

    TickerWorld world;
    ns::Ref<TickerItemPoller> poller = ns::make<TickerItemPoller>();
};

TEST_F(TickerPollerTest, AFullFirstPageOfUnreadItemsIsAnnouncedWithAPlus)
{
    poller->handleReply(page(1, 20));
    EXPECT_EQ(announced(), "You have 20+ unread items in your news feed.");
    EXPECT_EQ(listed(), "N1 N2 N3 N4 N5 N6 N7 N8 N9 N10 N11 N12 N13 N14 N15 N16 N17 N18 N19 N20");
    EXPECT_FALSE(poller->isFirstPoll());
    // The first page does not move the next poll's starting point, and a second poll follows.
    EXPECT_FALSE(poller->lastLoadedItem().getCurrentId().isEqualTo(ResourceId<NewsItem>(20, IResourceId::kRemote)));
    EXPECT_FLOAT_EQ(poller->timeSinceLastPoll(), 15);
}

TEST_F(TickerPollerTest, FirstPageCountsOnlyTheUnreadItemsAtItsNewEnd)
{
    struct Case
    {
        unsigned int first, last;
        float lastSeen;
        char const* announced;
        char const* listed;
    } const cases[] = {
        {1, 5, -1, "You have 5 unread items in your news feed.", "N1 N2 N3 N4 N5"},
        {1, 20, 1017, "You have 3 unread items in your news feed.", "N18 N19 N20"},
        {1, 20, 1020, "none", ""},
        {1, 0, -1, "none", ""}, // an empty page
    };
    for (Case const& c : cases) {
        Ticker::Shutdown();
        ApplicationSaveFiles::clear();
        Ticker::Initialize();
        Ticker::Instance()->setEnabled(true);
        ns::Ref<TickerItemPoller> first = ns::make<TickerItemPoller>();
        if (c.lastSeen > 0)
            Ticker::Instance()->setHasSeenNewsItemWithTimeStamp(c.lastSeen);
        first->handleReply(c.first <= c.last ? page(c.first, c.last) : std::vector<onResourcePtr<NewsItem>>());
        EXPECT_EQ(announced(), c.announced) << c.lastSeen;
        EXPECT_EQ(listed(), c.listed) << c.lastSeen;
        EXPECT_FALSE(first->isFirstPoll());
        EXPECT_FLOAT_EQ(first->timeSinceLastPoll(), 15) << "a second poll follows at once";
    }
}

TEST_F(TickerPollerTest, LaterPagesAddWhatIsNotListedAndContinueAfterTheirNewestItem)
{
    poller->handleReply(page(1, 3));
    poller->handleReply(page(2, 5));
    EXPECT_EQ(listed(), "N1 N2 N3 N4 N5");
    EXPECT_TRUE(poller->lastLoadedItem().getCurrentId().isEqualTo(ResourceId<NewsItem>(5, IResourceId::kRemote)));

    // A page of items all listed already still moves the starting point.
    poller->handleReply(page(4, 6));
    poller->handleReply(page(5, 6));
    EXPECT_EQ(listed(), "N1 N2 N3 N4 N5 N6");
    EXPECT_TRUE(poller->lastLoadedItem().getCurrentId().isEqualTo(ResourceId<NewsItem>(6, IResourceId::kRemote)));
}

TEST_F(TickerPollerTest, TimeDoesNotCountWhileTheTickerIsDisabled)
{
    Ticker::Instance()->setEnabled(false);
    poller->handleReply({});
    poller->tick(100);
    EXPECT_FLOAT_EQ(poller->timeSinceLastPoll(), 15);
    EXPECT_TRUE(std::isinf(poller->secondsUntilNextPoll()));
    Ticker::Instance()->setEnabled(true);
    EXPECT_FLOAT_EQ(poller->secondsUntilNextPoll(), 0);
    Ticker::Instance()->setHasAttention(true);
    EXPECT_FLOAT_EQ(poller->secondsUntilNextPoll(), 0);
}

} // namespace
