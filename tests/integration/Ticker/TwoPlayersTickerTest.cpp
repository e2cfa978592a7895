// Two players on the real service (in-process, SQLite, loopback): Ann befriends Bob and writes to
// everyone; Bob's poller brings both into his ticker, his strip shows Ann's comment and his Tavern
// lists it; a comment Bob posts from the Tavern reaches Ann's ticker.

#include "integration/Service/ServiceHarness.h"
#include "unit/Ticker/TickerTestSupport.h"
#include "unit/Web/WebTestSupport.h"

#include "Config/Config.h"
#include "Game/Accounts/CharacterSummary/CharacterSummaryRepository.h"
#include "Game/Arena/ArenaDuelResult/ArenaDuelResultRepository.h"
#include "Game/Arena/Ghost/ArenaGhostRepository.h"
#include "Game/Arena/NewsItem/NewsItemRepository.h"
#include "Game/Menus/CustomUI/PrettyTextArea.h"
#include "Game/Ticker/TickerItemPoller.h"
#include "Game/Ticker/TickerItemTableViewController.h"
#include "Game/Ticker/TickerViewCompact.h"
#include "Game/Ticker/TickerViewExpanded.h"
#include "Game/WallComment/WallCommentRepository.h"
#include "Host/QuartzCore/AnimationEngine.h"
#include "Host/UIKit/ViewAnimation.h"
#include "Kernel/Resource/ResourceCredentials.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using quelm::test::CreatedAccount;
using quelm::test::ServiceHarness;
using tickertest::RecordingRenderer;
using tickertest::TickerWorld;

class TwoPlayersTickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/quelm-ticker-test-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        mFolder = folder;
        service = std::make_unique<ServiceHarness>("sqlite:" + (mFolder / "service.sqlite").string());
        setenv("QUELM_SERVICE_URL", ("http://127.0.0.1:" + std::to_string(service->port()) + "/").c_str(), 1);
        Config::Initialize();
        CharacterSummaryRepository::Initialize();
        ArenaGhostRepository::Initialize();
        WallCommentRepository::Initialize();
        ArenaDuelResultRepository::Initialize();
        NewsItemRepository::Initialize();
        world = std::make_unique<TickerWorld>();
        ann = service->createAccount("Ann");
        bob = service->createAccount("Bob");
        // This game is Bob's.
        ResourceCredentials::setLocalCredentials(onRetainedPtr<NSString>(bob.credentials.email),
                                                 onRetainedPtr<NSString>(bob.credentials.password));
    }
    void TearDown() override
    {
        // Calls the Tavern queued (its slide's end) run now, while the world they touch is alive.
        ca::AnimationEngine::shared().tick();
        world.reset();
        NewsItemRepository::Shutdown();
        ArenaDuelResultRepository::Shutdown();
        WallCommentRepository::Shutdown();
        ArenaGhostRepository::Shutdown();
        CharacterSummaryRepository::Shutdown();
        Config::Shutdown();
        ResourceCredentials::clear();
        unsetenv("QUELM_SERVICE_URL");
        service.reset();
        std::filesystem::remove_all(mFolder);
    }

    void annWritesToEveryone(std::string const& text)
    {
        ASSERT_EQ(service->postMultipart("comments.xml", {{"comment[body]", text}}, ann.credentials).status, 200);
    }
    // Ticks the poller until its request is answered; true when one went out.
    bool poll(TickerItemPoller& poller, float elapsed)
    {
        poller.tick(elapsed);
        if (!poller.isLoading())
            return false;
        EXPECT_TRUE(webtest::runUntil([&] { return !poller.isLoading(); }));
        return true;
    }
    std::string listedMessages() const
    {
        std::string out;
        for (auto const& item : Ticker::Instance()->getAllItems())
            out += item->getConcatenatedMessage() + "|";
        return out;
    }

    std::filesystem::path mFolder;
    std::unique_ptr<ServiceHarness> service;
    std::unique_ptr<TickerWorld> world;
    CreatedAccount ann;
    CreatedAccount bob;
};

TEST_F(TwoPlayersTickerTest, CommentsToEveryoneTravelBetweenTwoGamesWithinOnePoll)
{
    std::string const annId = std::to_string(ann.id);
    std::string const bobId = std::to_string(bob.id);
    ASSERT_EQ(service->post("characters/" + bobId + "/add_friend.xml", "", "", ann.credentials).status, 200);
    ASSERT_EQ(service->post("characters/" + annId + "/add_friend.xml", "", "", bob.credentials).status, 200);
    annWritesToEveryone("Hello all");

    // Bob's first poll: the recent comments to everyone and his own news, announced as unread.
    ns::Ref<TickerItemPoller> poller = ns::make<TickerItemPoller>();
    ASSERT_TRUE(poll(*poller, 0.05f));
    EXPECT_FALSE(poller->isFirstPoll());
    ASSERT_EQ(Ticker::Instance()->getShowAtOnceItems().size(), 1u);
    EXPECT_EQ(Ticker::Instance()->getShowAtOnceItems().front()->getBodyText().str(),
              "You have 2 unread items in your news feed.");
    std::string const first = listedMessages();
    EXPECT_NE(first.find("Ann: Hello all|"), std::string::npos) << first;
    // The second poll follows on the next tick and finds nothing new.
    ASSERT_TRUE(poll(*poller, 0.05f));
    EXPECT_EQ(listedMessages(), first);

    // Ann writes again: Bob's next poll (15 s of ticks later) brings it.
    annWritesToEveryone("Anyone for a duel?");
    EXPECT_FALSE(poll(*poller, 14.9f));
    ASSERT_TRUE(poll(*poller, 0.2f));
    EXPECT_NE(listedMessages().find("Ann: Anyone for a duel?|"), std::string::npos) << listedMessages();

    // His strip shows it: the count first (shown at once), then the list in order.
    onPointer<RecordingRenderer> renderer(new RecordingRenderer());
    onPointer<TickerViewCompact> strip(new TickerViewCompact());
    strip->setRenderer(renderer.get());
    std::vector<std::string> shown;
    strip->tick(0.05f);
    for (int i = 0; i < 8 && strip->currentItem(); ++i) {
        shown.push_back(strip->currentItem()->getConcatenatedMessage());
        strip->tick(strip->timeLeft());
    }
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "News Feed: You have 2 unread items in your news feed.");
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Ann: Anyone for a duel?"), shown.end());

    // His Tavern lists every item, and a comment he posts from it reaches Ann.
    ui::ViewAnimation::setEnabled(false);
    ns::Ref<TickerViewExpanded> tavern = TickerViewExpanded::create(nullptr);
    tavern->loadView();
    tavern->populateView();
    ca::AnimationEngine::shared().tick();
    ASSERT_NE(tavern->tableViewController(), nullptr);
    EXPECT_EQ(tavern->tableViewController()->items().size(), Ticker::Instance()->getAllItems().size());
    EXPECT_EQ(Ticker::Instance()->getNumberOfUnreadNewsItems(), 0) << "an open Tavern reads everything";
    tavern->textArea()->textView()->setText("Count me in");
    tavern->onSubmitPressed(nullptr);
    ASSERT_TRUE(webtest::runUntil([&] {
        return service->get("tracked_activities.xml?include_world=1&per_page=10", ann.credentials)
                   .value("tracked_activities.tracked_activity.body") == "Count me in";
    }));
    quelm::test::HttpReply const annTicker =
        service->get("tracked_activities.xml?include_world=1&per_page=10", ann.credentials);
    EXPECT_EQ(annTicker.value("tracked_activities.tracked_activity.header"), "Bob");
    EXPECT_EQ(annTicker.value("tracked_activities.tracked_activity.tracked_activity_type"), "global_comment_posted");
    ui::ViewAnimation::setEnabled(true);
}

} // namespace
