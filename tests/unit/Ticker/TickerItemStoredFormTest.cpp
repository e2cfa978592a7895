// A ticker item's stored form: the base fields under their keys, the news item as a reference,
// read back through the type's factory; the unread-count item stores nothing beyond its base.

#include "TickerTestSupport.h"
#include "unit/Web/WebTestSupport.h"

#include <gtest/gtest.h>

namespace {

using tickertest::TickerWorld;

TEST(TickerItemStoredForm, ANewsTickerItemComesBackThroughItsFactory)
{
    TickerWorld world;
    onPointer<TickerItem> written(
        new TickerItemNewsItem(world.newsItem(42, 100, "Ann", "won a duel", "duel_result_posted")));
    ASSERT_TRUE(written->shouldSerialize());
    std::string const bytes = webtest::keyedBinary([&](ISerializer* s) {
        written->serializeTickerData(s);
        written->nviSerialize(s);
    });
    onPointer<TickerItem> read;
    webtest::readKeyedBinary(bytes, [&](ISerializer* s) {
        read = onPointer<TickerItem>(static_cast<TickerItem*>(TickerItemNewsItem::s_RTTI.DeserializeObject(s)));
    });
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getConcatenatedMessage(), "Ann: won a duel");
    EXPECT_EQ(read->getPriority(), 1u);
    EXPECT_FLOAT_EQ(read->getHeaderColor().g, 0.54f);
    auto* news = static_cast<TickerItemNewsItem*>(read.get());
    EXPECT_TRUE(news->getNewsItem().getCurrentId().isEqualTo(ResourceId<NewsItem>(42, IResourceId::kRemote)));

    // The count item: base fields only.
    onPointer<TickerItem> count(new TickerItemNumNewsFeedItems(20, true));
    EXPECT_FALSE(count->shouldSerialize());
    std::string const countBytes = webtest::keyedBinary([&](ISerializer* s) { count->serializeTickerData(s); });
    webtest::readKeyedBinary(countBytes, [&](ISerializer* s) {
        read = onPointer<TickerItem>(static_cast<TickerItem*>(TickerItemNumNewsFeedItems::s_RTTI.DeserializeObject(s)));
    });
    EXPECT_EQ(read->getConcatenatedMessage(), "News Feed: You have 20+ unread items in your news feed.");
    EXPECT_EQ(read->getPriority(), 6u);
}

} // namespace
