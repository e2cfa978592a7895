// What a tap on a ticker item opens: the duel result before anything else the news item names,
// nothing for an item whose news item has left the memory cache, nothing for a comment on the
// player's wall or the unread count without a local account.

#include "TickerTestSupport.h"

#include "Game/Menus/VYUIViewController.h"
#include "Game/Ticker/TickerItemClick.h"

#include <gtest/gtest.h>

namespace {

using tickertest::TickerWorld;

class TickerItemClickTest : public ::testing::Test
{
protected:
    onPointer<TickerItem> item(char const* type, std::string const& references)
    {
        return onPointer<TickerItem>(
            new TickerItemNewsItem(world.newsItem(nextId++, 100, "Ann", "did something", type, references)));
    }

    TickerWorld world;
    unsigned int nextId = 1;
};

TEST_F(TickerItemClickTest, ADuelResultComesBeforeTheGhost)
{
    onPointer<TickerItem> both =
        item("duel_result_posted", "<duel_result><id>4</id></duel_result><ghost><id>5</id></ghost>");
    ns::Ref<VYUIViewController> screen = TickerItemClick::executeOnClickBehavior(*both);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), "Duel Result");
    EXPECT_TRUE(TickerItemClick::hasOnClickBehavior(*both));
}

TEST_F(TickerItemClickTest, ItemsThatNameNothingOrLostTheirNewsOpenNothing)
{
    EXPECT_EQ(TickerItemClick::executeOnClickBehavior(*item("friendship_accepted", "")), nullptr);

    // A news item no longer in the memory cache.
    onPointer<TickerItem> gone(
        new TickerItemNewsItem(onResourcePtr<NewsItem>(ResourceId<NewsItem>(999, IResourceId::kRemote))));
    EXPECT_EQ(TickerItemClick::executeOnClickBehavior(*gone), nullptr);
}

TEST_F(TickerItemClickTest, WithoutALocalAccountNeitherTheOwnWallNorTheNewsFeedOpens)
{
    onPointer<TickerItem> onMyWall = item("comment_posted", "<comment><id>8</id></comment>");
    onPointer<TickerItem> count(new TickerItemNumNewsFeedItems(3, false));
    EXPECT_NE(TickerItemClick::executeOnClickBehavior(*count), nullptr);
    AccountRepository::Instance()->adoptLocalAccount(onPointer<PlayerAccount>());
    ASSERT_FALSE(AccountRepository::Instance()->doesLocalAccountExist());
    EXPECT_EQ(TickerItemClick::executeOnClickBehavior(*onMyWall), nullptr);
    EXPECT_EQ(TickerItemClick::executeOnClickBehavior(*count), nullptr);
    // A comment by someone else opens the poster's profile all the same.
    EXPECT_NE(TickerItemClick::executeOnClickBehavior(*item("global_comment_posted", "<comment><id>9</id></comment>")),
              nullptr);
}

} // namespace
