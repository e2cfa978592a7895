// The game's community repositories against the real service: the player's own summary by
// device, search, friends and friend requests, wall comments and a comment to everybody, news
// for a character and for the ticker, ghosts and duel results; every reply read by the game's
// own records.

#include "integration/GameAgainstService/GameClientFixture.h"

#include "Game/Accounts/CharacterSummary/CharacterSummary.h"
#include "Game/Accounts/CharacterSummary/CharacterSummaryRepository.h"
#include "Game/Arena/ArenaDuelResult/ArenaDuelResult.h"
#include "Game/Arena/ArenaDuelResult/ArenaDuelResultRepository.h"
#include "Game/Arena/Ghost/ArenaGhost.h"
#include "Game/Arena/Ghost/ArenaGhostRepository.h"
#include "Game/Arena/NewsItem/NewsItem.h"
#include "Game/Arena/NewsItem/NewsItemRepository.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/WallComment/WallComment.h"
#include "Game/WallComment/WallCommentRepository.h"
#include "Kernel/Resource/ResourceCache.h"
#include "Network/WireKeys/NewsItemWireKeys.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quelm::test {
namespace {

// Builds a handle from an id the service handed out; nothing is loaded by making it. The 64-bit
// number is narrowed to unsigned int, which is why the checks below cast their expected ids the
// same way.
template <typename T> onResourcePtr<T> remote(int64_t number)
{
    return onResourcePtr<T>(ResourceId<T>(static_cast<unsigned int>(number), IResourceId::kRemote));
}

// A null object gives 0, so an object that was not delivered shows up as a mismatch with the
// expected id and does not crash the test.
template <typename T> unsigned int remoteNumber(T* object) { return object ? object->getId().getRemoteId() : 0; }

// Each test starts with three characters on the service. Ivo is signed up through the game and is
// its local player; Bea and Cyd are created on the service directly, and when they act, the test
// posts with their own credentials.
class CommunityAgainstServiceTest : public GameClientTest
{
protected:
    void SetUp() override
    {
        GameClientTest::SetUp();
        // A skip or a fatal failure inside the base SetUp only returns from that function, so it
        // has to be checked here. Without this, accounts could still be null in the lines below.
        if (IsSkipped() || HasFatalFailure())
            return;
        createLocalAccount("Ivo", "ivo@example.org", "secret-1");
        // createLocalAccount has already waited for the service's answer, so the summary carries
        // its remote id by now. It is kept because one test later replaces the account with one
        // that has no such id.
        ivo = static_cast<int64_t>(accounts->getLocalAccount()->getCharacterSummary().getCurrentId().getRemoteId());
        bea = service().createAccount("bea");
        cyd = service().createAccount("cyd");
    }

    // Makes one repository call and runs the loop until its answer arrives. The call gets the
    // recorder's success and failure delegates; the result is then read with deliveredObject or
    // deliveredPage, which look only at the last success, so read it before the next answerOf. A
    // fatal assertion in here leaves this helper but not the test that called it.
    template <typename Call> void answerOf(Call&& call)
    {
        // Both counts are taken before the call, so an answer delivered during the call itself is
        // still counted. Comparing failures with the earlier count, not with zero, lets a test go
        // on after a failure it expected.
        size_t const before = recorder->total();
        size_t const failuresBefore = recorder->failureCount();
        call(recorder->success(), recorder->failure());
        ASSERT_TRUE(waitForAnswers(before + 1));
        ASSERT_EQ(recorder->failureCount(), failuresBefore) << "the request failed";
    }

    // A null entry becomes a visible placeholder, so the list keeps its length and a failed
    // comparison shows where the gap was.
    std::vector<std::string> names(std::vector<CharacterSummary*> const& summaries)
    {
        std::vector<std::string> out;
        for (CharacterSummary* summary : summaries)
            out.push_back(summary ? summary->getName() : "<missing>");
        return out;
    }

    CharacterSummaryRepository& characters() { return *CharacterSummaryRepository::Instance(); }

    int64_t ivo = 0;
    CreatedAccount bea;
    CreatedAccount cyd;
};

TEST_P(CommunityAgainstServiceTest, ThisDeviceSearchAndFriends)
{
    // The player's summary asked by device (the account holds only a local id for it, as one made
    // before the service knew it does): the service knows the device by its token.
    onPointer<CharacterDescriptor> character(new CharacterDescriptor(onRetainedPtr<NSString>("Ivo"), nullptr));
    // Replaces the account made in SetUp with one built from a bare name. The next check confirms
    // that it has no remote id, so the lookup cannot succeed by sending one.
    accounts->adoptLocalAccount(onPointer<PlayerAccount>(new PlayerAccount(character)));
    ASSERT_FALSE(accounts->getLocalAccount()->getCharacterSummary().getCurrentId().hasValidRemoteId());
    answerOf([&](auto ok, auto failed) { characters().loadCharacterSummaryForThisDevice(ok, failed); });
    CharacterSummary* own = deliveredObject<CharacterSummary>();
    ASSERT_NE(own, nullptr);
    // The id remembered from SetUp must come back, which shows that the device leads to the same
    // character and not to a new one with the same name.
    EXPECT_EQ(remoteNumber(own), static_cast<unsigned int>(ivo));
    EXPECT_EQ(own->getName(), "Ivo");
    EXPECT_EQ(own->getOwnerName(), "ivo@example.org");
    // The fixture also creates two unlockable groups when it starts the game's singletons.
    EXPECT_EQ(own->getUnlockableGroupLevels().size(), 2u);

    // Search: a part of the name, any case; SQL and LIKE characters are only characters.
    answerOf([&](auto ok, auto failed) { characters().search("BE", ok, failed, 0, 10); });
    // Comparing the whole list checks the number of hits as well as the name: neither "Ivo" nor
    // "cyd" contains the searched letters.
    EXPECT_EQ(names(deliveredPage<CharacterSummary>()), std::vector<std::string>{"bea"});
    // Another player's e-mail never reaches the game.
    EXPECT_EQ(deliveredPage<CharacterSummary>()[0]->getOwnerName(), "");
    // None of the three names contains any of these strings, so an empty page is the right answer.
    // Taken as a LIKE pattern, "%" alone would match all three names.
    for (char const* hostile : {"%", "_", "' OR '1'='1", "\\"}) {
        answerOf([&](auto ok, auto failed) { characters().search(hostile, ok, failed, 0, 10); });
        EXPECT_TRUE(deliveredPage<CharacterSummary>().empty()) << hostile;
    }
    // Pages: one character a page, the last page marked.
    answerOf([&](auto ok, auto failed) { characters().search("", ok, failed, 2, 1); });
    // Checked fatally because the paging object is dereferenced below; it is null when the last
    // success was not a page.
    ASSERT_NE(deliveredPaging(), nullptr);
    EXPECT_EQ(names(deliveredPage<CharacterSummary>()), std::vector<std::string>{"cyd"});
    // The empty search matches all three characters, so one a page makes three pages. Page 2 is
    // not the last, so pages count from 1 here; the calls that pass 0 also get the first entries.
    EXPECT_EQ(deliveredPaging()->numPages(), 3);
    EXPECT_FALSE(deliveredPaging()->isLastPage());

    // Ivo asks Bea; Bea accepts (her own client); Cyd asks Ivo, who turns her down.
    answerOf([&](auto ok, auto failed) { characters().addFriend(remote<CharacterSummary>(bea.id), ok, failed); });
    // The path names the character being asked and the credentials say who is asking. Bea accepts
    // by sending the same request back to Ivo, who has already asked her.
    EXPECT_EQ(service()
                  .post("characters/" + std::to_string(ivo) + "/add_friend.xml", "", "text/plain", bea.credentials)
                  .status,
              200);
    // The same request from Cyd stays open, because Ivo has not asked Cyd. That is why Cyd appears
    // below among the incoming requests and not among the friends.
    EXPECT_EQ(service()
                  .post("characters/" + std::to_string(ivo) + "/add_friend.xml", "", "text/plain", cyd.credentials)
                  .status,
              200);
    // With an empty handle the answer is about the player, here Ivo.
    answerOf([&](auto ok, auto failed) { characters().loadFriends({}, ok, failed, 1, 10); });
    EXPECT_EQ(names(deliveredPage<CharacterSummary>()), std::vector<std::string>{"bea"});
    EXPECT_TRUE(deliveredPaging()->isLastPage());
    answerOf([&](auto ok, auto failed) { characters().loadIncomingFriends({}, ok, failed, 1, 10); });
    EXPECT_EQ(names(deliveredPage<CharacterSummary>()), std::vector<std::string>{"cyd"});
    // Cyd is not a friend yet, so removing here turns down the open request; the incoming list
    // read next must be empty.
    answerOf([&](auto ok, auto failed) { characters().removeFriend(remote<CharacterSummary>(cyd.id), ok, failed); });
    answerOf([&](auto ok, auto failed) { characters().loadIncomingFriends({}, ok, failed, 1, 10); });
    EXPECT_TRUE(deliveredPage<CharacterSummary>().empty());

    // One summary by id, read whole.
    onResourcePtr<CharacterSummary> beaHandle = remote<CharacterSummary>(bea.id);
    answerOf([&](auto ok, auto failed) { characters().loadCharacterSummary(beaHandle, ok, failed); });
    ASSERT_NE(deliveredObject<CharacterSummary>(), nullptr);
    EXPECT_EQ(deliveredObject<CharacterSummary>()->getName(), "bea");
    EXPECT_EQ(deliveredObject<CharacterSummary>()->getClassificationId(), 1);

    // A character that does not exist is a failure with nothing.
    size_t const failures = recorder->failureCount();
    // answerOf treats a failure as an error, so a call that is meant to fail goes to the recorder
    // directly and waits for the failure count to rise.
    characters().addFriend(remote<CharacterSummary>(999999), recorder->success(), recorder->failure());
    ASSERT_TRUE(webtest::runUntil([&] { return recorder->failureCount() > failures; }));
    EXPECT_EQ(recorder->lastFailure().get(), nullptr);
}

TEST_P(CommunityAgainstServiceTest, CommentsAndTheNewsTheyMake)
{
    // The service's clock is set by hand so that timestamps can be compared exactly. The game
    // keeps them as float, and floats of this size are 128 apart; 1.3e9 is 128 times 10156250 and
    // so survives unchanged. Another time checked for equality should be a multiple of 128 too.
    service().now = 1.3e9;
    onResourcePtr<CharacterSummary> beaHandle = remote<CharacterSummary>(bea.id);
    // The text holds "&" and "<", which have to come back unchanged after the trip through the
    // request and the reply. The last two handles are empty, and the checks below expect neither a
    // ghost nor a duel result.
    onPointer<WallComment> onWall(new WallComment(onRetainedPtr<NSString>("Hi Bea & all <3"), beaHandle,
                                                  accounts->getLocalAccount()->getCharacterSummary(), {}, {}));
    answerOf([&](auto ok, auto failed) {
        WallCommentRepository::Instance()->saveWallCommentRemotely(onResourcePtr<WallComment>(onWall), ok, failed);
    });
    // Saving delivers the very object that was passed in. The reply is read into it, which is how
    // the id and the timestamp checked next get onto onWall.
    EXPECT_EQ(deliveredObject<WallComment>(), onWall.get());
    ASSERT_TRUE(onWall->getId().hasValidRemoteId());
    EXPECT_EQ(onWall->getTimestamp(), 1.3e9f);
    EXPECT_EQ(onWall->getBodyText().str(), "Hi Bea & all <3");
    EXPECT_EQ(onWall->getWallOwner().getCurrentId().getRemoteId(), static_cast<unsigned int>(bea.id));
    EXPECT_EQ(onWall->getPosterCharacter().getCurrentId().getRemoteId(), static_cast<unsigned int>(ivo));
    EXPECT_FALSE(onWall->hasChallengeGhost());
    EXPECT_FALSE(onWall->hasDuelResult());

    // A comment to everybody (the Tavern's): the poster comes from the credentials.
    service().now = 1.3e9 + 60;
    onPointer<WallComment> toAll(new WallComment(onRetainedPtr<NSString>("Anyone for a duel?"), {}, {}, {}, {}));
    answerOf([&](auto ok, auto failed) {
        WallCommentRepository::Instance()->saveWallCommentRemotely(onResourcePtr<WallComment>(toAll), ok, failed);
    });
    ASSERT_TRUE(toAll->getId().hasValidRemoteId());
    // The comment was built without a poster, so this id can only have been filled in from the
    // reply.
    EXPECT_EQ(toAll->getPosterCharacter().getCurrentId().getRemoteId(), static_cast<unsigned int>(ivo));

    answerOf([&](auto ok, auto failed) {
        WallCommentRepository::Instance()->loadWallCommentsForCharacter(beaHandle, ok, failed, 0, 10);
    });
    std::vector<WallComment*> const wall = deliveredPage<WallComment>();
    // Two comments have been saved by now. Only the one addressed to Bea belongs on her wall; the
    // one to everybody must not appear there.
    ASSERT_EQ(wall.size(), 1u);
    EXPECT_EQ(wall[0], onWall.get()); // the cached object wins over the fresh copy
    EXPECT_EQ(wall[0]->getBodyText().str(), "Hi Bea & all <3");

    // Bea's feed tells of the comment on her wall; its reference leads to the comment.
    answerOf([&](auto ok, auto failed) {
        NewsItemRepository::Instance()->loadNewsItemsForCharacter(beaHandle, ok, failed, 0, 10);
    });
    std::vector<NewsItem*> const feed = deliveredPage<NewsItem>();
    ASSERT_FALSE(feed.empty());
    // The item is looked up by type, so the test does not depend on its position or on other news
    // in the feed. Entries can be null when a handle has no object in the cache.
    auto posted = std::find_if(feed.begin(), feed.end(), [](NewsItem* item) {
        return item && item->isOfType(onRetainedPtr<NSString>(NewsItemWireKeys::kWallCommentType));
    });
    // Must stop the test, since the iterator is dereferenced in the lines that follow.
    ASSERT_NE(posted, feed.end());
    EXPECT_TRUE((*posted)->hasComment());
    // The news item refers to the comment through a handle, so the ids are compared and the
    // comment need not be loaded.
    EXPECT_EQ((*posted)->getComment().getCurrentId().getRemoteId(), remoteNumber(onWall.get()));
    EXPECT_EQ((*posted)->getTimestamp(), 1.3e9f);

    // Ivo's ticker with the world and recent broadcasts: the comment to everybody is there; asked
    // again after the newest item, nothing is new.
    answerOf([&](auto ok, auto failed) {
        // The first argument is the newest item already known; empty means that nothing is known
        // yet.
        NewsItemRepository::Instance()->loadTickerItems({}, true, true, ok, failed, 0, 20);
    });
    std::vector<NewsItem*> const ticker = deliveredPage<NewsItem>();
    ASSERT_FALSE(ticker.empty());
    EXPECT_TRUE(std::any_of(ticker.begin(), ticker.end(), [](NewsItem* item) {
        return item && item->isOfType(onRetainedPtr<NSString>(NewsItemWireKeys::kGlobalCommentType));
    }));
    // The highest remote id counts as the newest, whatever the order of the page. The check above
    // that the ticker is not empty is what allows the result to be dereferenced.
    NewsItem* newest = *std::max_element(ticker.begin(), ticker.end(), [](NewsItem* a, NewsItem* b) {
        return a->getId().getRemoteId() < b->getId().getRemoteId();
    });
    answerOf([&](auto ok, auto failed) {
        NewsItemRepository::Instance()->loadTickerItems(remote<NewsItem>(newest->getId().getRemoteId()), true, true, ok,
                                                        failed, 0, 20);
    });
    // The item passed in must not come back itself: the ticker returns only what is newer.
    EXPECT_TRUE(deliveredPage<NewsItem>().empty());

    // One item and one comment by id: the caches answer without the service.
    onResourcePtr<NewsItem> itemHandle = remote<NewsItem>(newest->getId().getRemoteId());
    answerOf([&](auto ok, auto failed) { NewsItemRepository::Instance()->loadNewsItem(itemHandle, ok, failed); });
    // The same pointer as in the ticker page shows that the cached object was delivered and no
    // second copy was made.
    EXPECT_EQ(deliveredObject<NewsItem>(), newest);
    // A comment the caches do not hold comes from the service.
    HttpReply const other = service().postMultipart("comments.xml", {{"comment[body]", "from cyd"}}, cyd.credentials);
    // Cyd posted straight to the service, so the game has not met this comment. The status is
    // checked before the id is parsed, because atoll turns text that is not a number into 0.
    ASSERT_EQ(other.status, 200);
    onResourcePtr<WallComment> otherHandle = remote<WallComment>(std::atoll(other.value("comment.id").c_str()));
    answerOf(
        [&](auto ok, auto failed) { WallCommentRepository::Instance()->loadWallComment(otherHandle, ok, failed); });
    ASSERT_NE(deliveredObject<WallComment>(), nullptr);
    EXPECT_EQ(deliveredObject<WallComment>()->getBodyText().str(), "from cyd");
    EXPECT_EQ(deliveredObject<WallComment>()->getPosterCharacter().getCurrentId().getRemoteId(),
              static_cast<unsigned int>(cyd.id));
}

TEST_P(CommunityAgainstServiceTest, FriendNewsReachesOnlyTheFeedOfItsReader)
{
    // Cyd asks Ivo to be friends; Ivo asks Bea. Each request is news for its reader alone.
    EXPECT_EQ(service()
                  .post("characters/" + std::to_string(ivo) + "/add_friend.xml", "", "text/plain", cyd.credentials)
                  .status,
              200);
    answerOf([&](auto ok, auto failed) { characters().addFriend(remote<CharacterSummary>(bea.id), ok, failed); });
    // Whichever character is passed, the reader stays Ivo, the game's player; only the owner of
    // the feed changes.
    auto feedOf = [&](int64_t character) {
        onResourcePtr<CharacterSummary> handle = remote<CharacterSummary>(character);
        answerOf([&](auto ok, auto failed) {
            NewsItemRepository::Instance()->loadNewsItemsForCharacter(handle, ok, failed, 0, 10);
        });
        return deliveredPage<NewsItem>();
    };

    // The game asks for its own feed without credentials; the service challenges, the game
    // answers with the player's, and the request meant for Ivo is there.
    std::vector<NewsItem*> const own = feedOf(ivo);
    // Exactly one item: Cyd's request to Ivo. Ivo's own request to Bea must not turn up as news
    // for himself.
    ASSERT_EQ(own.size(), 1u);
    ASSERT_NE(own[0], nullptr);
    EXPECT_TRUE(own[0]->isOfType(onRetainedPtr<NSString>(NewsItemWireKeys::kFriendshipRequestedType)));
    // The character on the item is the one who asked, not the one who was asked.
    EXPECT_EQ(own[0]->getCharacter().getCurrentId().getRemoteId(), static_cast<unsigned int>(cyd.id));

    // Bea's and Cyd's feeds show Ivo only what is public: nothing of either request.
    EXPECT_TRUE(feedOf(bea.id).empty());
    EXPECT_TRUE(feedOf(cyd.id).empty());
}

TEST_P(CommunityAgainstServiceTest, GhostsLeaderboardsAndDuelResults)
{
    // The ghosts and the duel are put straight into the service. Bea's first ghost is active, is
    // rated 1200 and lists two tool blocks, which the leaderboard check reads back as a size of 2.
    int64_t const beaGhost = service().seedGhost(bea.id, 1200, true, "6:2,9:1");
    int64_t const cydGhost = service().seedGhost(cyd.id, 900, true);
    // An inactive ghost, which must stay off both leaderboards and appear only in the list of
    // inactive ones.
    int64_t const oldGhost = service().seedGhost(bea.id, 400, false);
    // Ivo is the challenger against Bea's active ghost and wins with 5000 to 3000.
    int64_t const duel = service().seedDuel(beaGhost, ivo, true, 5000, 3000);
    ArenaGhostRepository& ghosts = *ArenaGhostRepository::Instance();
    ArenaDuelResultRepository& duels = *ArenaDuelResultRepository::Instance();

    answerOf([&](auto ok, auto failed) { ghosts.loadTopGhosts(ok, failed, 0, 10); });
    std::vector<ArenaGhost*> const top = deliveredPage<ArenaGhost>();
    // Three ghosts exist but only the two active ones count, the higher rating first: 1200 before
    // 900.
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(remoteNumber(top[0]), static_cast<unsigned int>(beaGhost));
    EXPECT_EQ(remoteNumber(top[1]), static_cast<unsigned int>(cydGhost));
    EXPECT_EQ(top[0]->getTotalRating(), 1200u);
    EXPECT_EQ(top[0]->getNumberWins(), 3u);
    EXPECT_EQ(top[0]->getNumberLosses(), 2u);
    EXPECT_EQ(top[0]->getToolBlocks().size(), 2u);
    EXPECT_EQ(top[0]->getOwningCharacter().getCurrentId().getRemoteId(), static_cast<unsigned int>(bea.id));

    // The friends leaderboard: Bea once she is Ivo's friend.
    answerOf([&](auto ok, auto failed) { ghosts.loadFriendsGhosts(ok, failed, 0, 10); });
    // Bea already has an active ghost here, so the empty page comes from the missing friendship
    // alone.
    EXPECT_TRUE(deliveredPage<ArenaGhost>().empty());
    answerOf([&](auto ok, auto failed) {
        CharacterSummaryRepository::Instance()->addFriend(remote<CharacterSummary>(bea.id), ok, failed);
    });
    ASSERT_EQ(service()
                  .post("characters/" + std::to_string(ivo) + "/add_friend.xml", "", "text/plain", bea.credentials)
                  .status,
              200);
    answerOf([&](auto ok, auto failed) { ghosts.loadFriendsGhosts(ok, failed, 0, 10); });
    // One entry although Bea owns two ghosts: only her active one is ranked.
    ASSERT_EQ(deliveredPage<ArenaGhost>().size(), 1u);
    EXPECT_EQ(remoteNumber(deliveredPage<ArenaGhost>()[0]), static_cast<unsigned int>(beaGhost));

    answerOf([&](auto ok, auto failed) {
        ghosts.loadActiveGhostSummaryForCharacter(remote<CharacterSummary>(cyd.id), ok, failed);
    });
    EXPECT_EQ(remoteNumber(deliveredObject<ArenaGhost>()), static_cast<unsigned int>(cydGhost));
    answerOf([&](auto ok, auto failed) {
        ghosts.loadInactiveGhostsForCharacter(remote<CharacterSummary>(bea.id), ok, failed, 0, 10);
    });
    ASSERT_EQ(deliveredPage<ArenaGhost>().size(), 1u);
    EXPECT_EQ(remoteNumber(deliveredPage<ArenaGhost>()[0]), static_cast<unsigned int>(oldGhost));
    // Ivo has no ghost: a failure with nothing.
    size_t const failures = recorder->failureCount();
    // Sent without answerOf, because here the failure is the expected answer.
    ghosts.loadActiveGhostSummaryForLocalCharacter(recorder->success(), recorder->failure());
    ASSERT_TRUE(webtest::runUntil([&] { return recorder->failureCount() > failures; }));

    answerOf(
        [&](auto ok, auto failed) { duels.getDuelResultsForGhost(remote<ArenaGhost>(beaGhost), ok, failed, 0, 10); });
    std::vector<ArenaDuelResult*> const results = deliveredPage<ArenaDuelResult>();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(remoteNumber(results[0]), static_cast<unsigned int>(duel));
    EXPECT_TRUE(results[0]->didChallengerWin());
    EXPECT_EQ(results[0]->getFinalChallengerScore(), 5000.0f);
    EXPECT_EQ(results[0]->getFinalGhostScore(), 3000.0f);
    EXPECT_EQ(results[0]->getChallenger().getCurrentId().getRemoteId(), static_cast<unsigned int>(ivo));
    EXPECT_EQ(results[0]->getDueledGhost().getCurrentId().getRemoteId(), static_cast<unsigned int>(beaGhost));
    // The duel was seeded with Ivo's id alone, yet the result carries his name as well.
    EXPECT_EQ(results[0]->getChallengerName().str(), "Ivo");
    answerOf([&](auto ok, auto failed) {
        duels.getDuelResultsWhereCharacterWasInvolved(remote<CharacterSummary>(ivo), ok, failed, 0, 10);
    });
    // The same duel, now found from the challenger's side and not through the ghost.
    ASSERT_EQ(deliveredPage<ArenaDuelResult>().size(), 1u);
    // One duel result and one ghost by id, asked of the service once the caches forget them.
    ResourceCache::Instance()->deleteResourceFromCache(ResourceId<ArenaDuelResult>(duel, IResourceId::kRemote));
    // The leaderboard page left this ghost in the cache; while it stayed there, loading it by id
    // would not have to reach the service.
    ResourceCache::Instance()->deleteResourceFromCache(ResourceId<ArenaGhost>(cydGhost, IResourceId::kRemote));
    onResourcePtr<ArenaDuelResult> duelHandle = remote<ArenaDuelResult>(duel);
    answerOf([&](auto ok, auto failed) { duels.loadDuelResult(duelHandle, ok, failed); });
    ASSERT_NE(deliveredObject<ArenaDuelResult>(), nullptr);
    // A different address means that a new object was made from the reply. The old pointer is only
    // compared and must not be read any more: the test holds no handle that would keep its object
    // alive after the delete.
    EXPECT_NE(deliveredObject<ArenaDuelResult>(), results[0]);
    EXPECT_EQ(deliveredObject<ArenaDuelResult>()->getFinalGhostScore(), 3000.0f);
    EXPECT_EQ(deliveredObject<ArenaDuelResult>()->getChallengerToolBlocks().size(), 1u);
    onResourcePtr<ArenaGhost> ghostHandle = remote<ArenaGhost>(cydGhost);
    answerOf([&](auto ok, auto failed) { ghosts.loadGhostSummary(ghostHandle, ok, failed); });
    ASSERT_NE(deliveredObject<ArenaGhost>(), nullptr);
    EXPECT_EQ(deliveredObject<ArenaGhost>()->getTotalRating(), 900u);
}

// Runs every test above once on each database engine, with backendName supplying the suffix that
// tells the runs apart.
INSTANTIATE_TEST_SUITE_P(Engines, CommunityAgainstServiceTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         backendName);

} // namespace
} // namespace quelm::test
