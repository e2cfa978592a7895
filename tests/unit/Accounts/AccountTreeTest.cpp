// The account tree, byte for byte: the save file's keyed form in the stated order of keys and
// scopes, the older unkeyed form read value after value, the XML of the upload, and what the
// account's own operations change in them.

#include "unit/Accounts/AccountTestSupport.h"

#include "Game/Accounts/Statistics.h"
#include "Kernel/IO/BinaryReader.h"
#include "Kernel/Xml/XmlWriter.h"

#include <fstream>

namespace {

using accounttest::ExpectedStream;
using accounttest::keyed;
using accounttest::keyedInner;
using accounttest::readKeyed;

// Appends one game's scope with its seven values. They are taken from the live statistics, so the
// caller must give them distinct values for a mix-up to show.
void expectGame(ExpectedStream& e, char const* scope, Statistics::Game const& g)
{
    e.open(scope)
        .u("num_blocks_popped", g.mNumBlocksPopped)
        .u("num_games_started", g.mNumGamesStarted)
        .u("num_games_completed", g.mNumGamesCompleted)
        .u("num_games_failed", g.mNumGamesFailed)
        .u("num_games_cancelled", g.mNumGamesCancelled)
        .d("total_time_played", g.mTotalTimePlayed)
        .d("longest_session", g.mLongestSession)
        .close();
}

// The account tree as the keyed forms hold it.
void expectAccount(ExpectedStream& e, PlayerAccount& account)
{
    Statistics& st = account.stats();
    auto const& identity = account.getSpecification();
    // The identity comes first in the tree; the order of these calls is the order of the bytes,
    // since the result is compared as one string.
    e.open("specification")
        .s("device_identifier", identity.mDeviceIdentifier.str())
        .u("id", identity.mId)
        .s("phone_number", identity.mPhoneNumber.str())
        .s("email_address", identity.mEmailAddress.str())
        .b("isAwaitingReset", identity.mIsAwaitingReset)
        .d("last_played_at", identity.mLastPlayedAt)
        .close();
    e.open("statistic");
    expectGame(e, "mining", st.mMining);
    expectGame(e, "smithing", st.mSmithing);
    expectGame(e, "alchemy", st.mAlchemy);
    expectGame(e, "arenaCreateGhost", st.mArenaCreateGhost);
    e.open("main_world_map").u("num_times_launched", st.mWorldMapLaunches).close();
    e.open("arena_world_map").u("num_times_launched", st.mArenaMapLaunches).close();
    e.open("world_map_screen").u("num_times_launched", st.mTownMapLaunches).close();
    e.open("mining_details_screen").u("num_times_launched", st.mMiningDetailsLaunches).close();
    e.open("smith_details_screen").u("num_times_launched", st.mSmithDetailsLaunches).close();
    e.open("store_screen").u("num_times_launched", st.mStoreScreenLaunches).close();
    auto const& t = st.mTutorials;
    e.open("tutorials")
        .b("has_shown_mining_raise_blocks_popup", t.mHasShownMiningRaiseBlocksPopup)
        .b("has_shown_mining_rotation_popup", t.mHasShownMiningRotationPopup)
        .b("has_shown_smithing_choose_block_popup", t.mHasShownSmithingChooseBlockPopup)
        .b("has_shown_smithing_game_instructions_popup", t.mHasShownSmithingGameInstructionsPopup)
        .b("has_shown_alchemy_game_instructions_popup", t.mHasShownAlchemyGameInstructionsPopup)
        .b("has_completed_introductory_tutorials", t.mHasCompletedIntroductoryTutorials)
        .close();
    // These two counters lie directly in the statistic scope, after the tutorials scope has
    // closed.
    e.u("levels_earned", st.mLevelsEarned).u("num_items_purchased", st.mNumItemsPurchased);
    e.close();
    e.i("character_classification_id", account.getCharacterClassificationId());
    e.open("character_summary");
    // The key tells the kind of id: "id_local" for one given out on this device, "id" for one from
    // the service. With neither, the scope is written empty.
    IResourceId const& id = account.getCharacterSummary().getCurrentId();
    if (id.isLocal())
        e.u("id_local", id.getRemoteId());
    else if (id.hasValidRemoteId())
        e.u("id", id.getRemoteId());
    e.close();
    onPointer<CharacterDescriptor> character = account.getCharacter();
    // The character's content comes from its own serialize, so this fixes its place in the tree
    // and not its inner layout. keyedInner cuts the root's five opening bytes ("$" and a four-byte
    // hash) and the closing "*", which leaves bytes that fit inside another scope.
    e.open("character").append(keyedInner([&](ISerializer* s) { character->serialize(s); })).close();
}

class AccountTreeTest : public accounttest::AccountTest
{
};

TEST_F(AccountTreeTest, ANewAccountIsSavedKeyByKeyInTheStatedOrder)
{
    onPointer<PlayerAccount> account(new PlayerAccount(1u, "Tarn"));
    // Values in every field, so a swapped pair of keys shows.
    Statistics& st = account->stats();
    st.mMining = {1, 2, 3, 4, 5, 6.5, 7.25};
    st.mSmithing = {11, 12, 13, 14, 15, 16.5, 17.25};
    st.mAlchemy = {21, 22, 23, 24, 25, 26.5, 27.25};
    st.mArenaCreateGhost = {31, 32, 33, 34, 35, 36.5, 37.25};
    st.mWorldMapLaunches = 41;
    st.mArenaMapLaunches = 42;
    st.mTownMapLaunches = 43;
    st.mMiningDetailsLaunches = 44;
    st.mSmithDetailsLaunches = 45;
    st.mStoreScreenLaunches = 46;
    st.mTutorials.mHasShownMiningRotationPopup = true;
    st.mTutorials.mHasShownAlchemyGameInstructionsPopup = true;
    st.mLevelsEarned = 47;
    st.mNumItemsPurchased = 48;
    // The repository saves the account it has adopted; without this the file would hold no
    // localPlayer scope.
    AccountRepository::Instance()->adoptLocalAccount(account);

    // The expectation is read from the account itself because its local id is handed out at run
    // time and cannot be a constant.
    ExpectedStream expected;
    expected.b("hasLocalAccount", true).open("localPlayer");
    expectAccount(expected, *account);
    // A newly adopted account has not been uploaded: it is not up to date and has no revision, and
    // the empty texts are still written as values of length zero.
    expected.close()
        .b("remote_uptodate", false)
        .s("remote_revision", "")
        .b("remote_copy_newer", false)
        .s("remote_progress", "")
        .s("uploads_not_applied", "");
    std::string const written = keyed([](ISerializer* s) { AccountRepository::Instance()->onSaveAccountData(s); });
    EXPECT_EQ(written, expected.finish());
    // The summary reference of a new account is its local id; the character has no progress.
    EXPECT_TRUE(account->getCharacterSummary().getCurrentId().isLocal());
    EXPECT_EQ(account->getCharacter()->getNumCrystals(), 0u);
    EXPECT_EQ(account->getCharacterClassificationId(), 1);
}

// Without an account the localPlayer scope is left out altogether, not written empty; the flags
// after it stay in the same order.
TEST_F(AccountTreeTest, WithoutAnAccountOnlyTheFlagsAreSaved)
{
    ExpectedStream expected;
    expected.b("hasLocalAccount", false)
        .b("remote_uptodate", false)
        .s("remote_revision", "")
        .b("remote_copy_newer", false)
        .s("remote_progress", "")
        .s("uploads_not_applied", "");
    EXPECT_EQ(keyed([](ISerializer* s) { AccountRepository::Instance()->onSaveAccountData(s); }), expected.finish());
}

// The notices of copies kept that the player has not yet seen follow the flags (none: nothing, as
// in a file from before them); read back, they wait again, oldest first, each once.
TEST_F(AccountTreeTest, NoticesNotYetSeenFollowTheFlagsAndAreReadBack)
{
    std::string const first = "The copy the service held before was kept in the file A.";
    std::string const second = "Its progress was kept in the file B.";
    // A file without an account holding `texts` as the notices.
    auto const file = [](std::vector<std::string> const& texts) {
        // The count comes before the notices and is the number of texts given, repeats included:
        // three for the file loaded below, two for the one expected back.
        ExpectedStream stream;
        stream.b("hasLocalAccount", false)
            .b("remote_uptodate", false)
            .s("remote_revision", "")
            .b("remote_copy_newer", false)
            .s("remote_progress", "")
            .s("uploads_not_applied", "")
            .open("copy_kept_notices")
            .u("num_elements", static_cast<uint32_t>(texts.size()));
        for (std::string const& text : texts)
            stream.open("notice").s("text", text).close();
        return stream.close().finish();
    };
    AccountRepository* accounts = AccountRepository::Instance();
    // The repeated first text is dropped on loading and keeps its earlier place, so three notices
    // in the file become two in the list and in the next save.
    readKeyed(file({first, second, first}), [&](InputSerializer* r) { accounts->onLoadAccountData(r); });
    EXPECT_EQ(accounts->copyKeptNoticesPending(), (std::vector<std::string>{first, second}));
    EXPECT_EQ(keyed([&](ISerializer* s) { accounts->onSaveAccountData(s); }), file({first, second}));

    // A file from before the notices.
    ExpectedStream older;
    // The older file also ends before the remote revision and the keys after it, so loading must
    // do without them.
    older.b("hasLocalAccount", false).b("remote_uptodate", false);
    readKeyed(older.finish(), [&](InputSerializer* r) { accounts->onLoadAccountData(r); });
    // The repository still held two notices from the load before, so an empty list shows that
    // loading replaces the notices and does not add to them.
    EXPECT_TRUE(accounts->copyKeptNoticesPending().empty());
}

TEST_F(AccountTreeTest, AKeyedRoundTripKeepsEveryField)
{
    onPointer<PlayerAccount> account(new PlayerAccount(0u, "Ivo"));
    account->stats().mSmithing.mLongestSession = 12.5;
    account->stats().mStoreScreenLaunches = 3;
    // A remote id replaces the new account's local one, so the summary is written under "id" and
    // must come back as a remote id.
    account->setCharacterSummaryByRemoteId(ResourceId<CharacterSummary>(77, IResourceId::kRemote));
    std::string const bytes = keyed([&](ISerializer* s) { account->serialize(s); });
    // Declared outside the callback because the reader and its source are gone when readKeyed
    // returns; the account read must stand without them.
    onPointer<PlayerAccount> back;
    readKeyed(bytes, [&](InputSerializer* r) { back = onPointer<PlayerAccount>(new PlayerAccount(r)); });
    // Saving the copy again and comparing the bytes covers every saved field without naming each
    // one.
    EXPECT_EQ(keyed([&](ISerializer* s) { back->serialize(s); }), bytes);
    EXPECT_EQ(back->getCharacter()->getCharacterName().str(), "Ivo");
    EXPECT_TRUE(back->getCharacterSummary().getCurrentId().hasValidRemoteId());
    EXPECT_EQ(back->getCharacterSummary().getCurrentId().getRemoteId(), 77u);
}

// A class of -1 means none. The keyed form still has its summary and character read after it,
// unlike the unkeyed form further below, where reading ends at the class.
TEST_F(AccountTreeTest, AKeyedStreamWithoutAClassStillReadsSummaryAndCharacter)
{
    ExpectedStream stream;
    // The statistic scope is left out of this stream, and the account must still be read.
    stream.open("specification").s("device_identifier", "dev").close();
    stream.i("character_classification_id", -1);
    stream.open("character_summary").u("id", 9).close();
    stream.open("character").s("name", "Nameless").close();
    onPointer<PlayerAccount> account;
    readKeyed(stream.finish(), [&](InputSerializer* r) { account = onPointer<PlayerAccount>(new PlayerAccount(r)); });
    EXPECT_EQ(account->getCharacterClassificationId(), -1);
    EXPECT_EQ(account->getCharacterSummary().getCurrentId().getRemoteId(), 9u);
    ASSERT_TRUE(account->getCharacter());
    // Having a name is not enough for the character to count as set up.
    EXPECT_FALSE(account->isCharacterSetup());
}

// The older unkeyed file: values one after another, without the keyed-only ones.
class LegacyStream
{
public:
    // A bare number of four little-endian bytes, with no key or length before it; a reader can
    // tell values apart only by their order.
    LegacyStream& u(uint32_t value)
    {
        mBytes += ExpectedStream::le(value);
        return *this;
    }
    LegacyStream& i(int32_t value) { return u(static_cast<uint32_t>(value)); }
    LegacyStream& b(bool value)
    {
        mBytes += value ? '\1' : '\0';
        return *this;
    }
    // The low half goes first, so the eight bytes are the little-endian form of the double.
    LegacyStream& d(double value)
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, 8);
        return u(static_cast<uint32_t>(bits)).u(static_cast<uint32_t>(bits >> 32));
    }
    // Only texts carry a length, and no terminator follows: "555" is the number 3 and then three
    // characters.
    LegacyStream& s(std::string const& text)
    {
        u(static_cast<uint32_t>(text.size()));
        mBytes += text;
        return *this;
    }
    // Seven values in the keyed form's order, all distinct: game(30) writes 30 to 34, then 30.5
    // and 30.25. Bases ten apart keep the games from overlapping.
    LegacyStream& game(uint32_t base)
    {
        return u(base).u(base + 1).u(base + 2).u(base + 3).u(base + 4).d(base + 0.5).d(base + 0.25);
    }
    std::string const& bytes() const { return mBytes; }

private:
    std::string mBytes;
};

TEST_F(AccountTreeTest, ALegacyAccountWithoutAClassStopsAfterItsClassAndGetsACharacter)
{
    LegacyStream legacy;
    // Device, id, phone number and email, in that order; the reset flag and the last-played time
    // of the keyed form have no place here.
    legacy.s("legacy-device").u(5).s("555").s("old@example.org");
    // Mining, smithing and alchemy; the older form has no arena ghost game.
    legacy.game(10).game(20).game(30);
    legacy.u(1).u(2).u(3).u(4); // town map, Mine details, Smith details, store launches
    // Three tutorial flags, where the keyed form has six.
    legacy.b(true).b(false).b(true);
    legacy.u(6).u(7);            // levels earned, items purchased
    // They must be read although they are dropped: if they were skipped over, 100 would be taken
    // as the levels' successor and the class would not be -1.
    legacy.u(100).u(200).u(300); // the dropped best records
    legacy.i(-1);
    legacy.u(0xDEADBEEF); // nothing reads past the class
    std::string const path = (home() / "legacy-account").string();
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before the reader opens it.
    std::ofstream(path, std::ios::binary) << legacy.bytes();

    onPointer<BinaryReader> reader(new BinaryReader(path.c_str()));
    onPointer<PlayerAccount> account(new PlayerAccount(reader.get()));
    auto const& identity = account->getSpecification();
    EXPECT_EQ(identity.mDeviceIdentifier.str(), "legacy-device");
    EXPECT_EQ(identity.mId, 5u);
    EXPECT_EQ(identity.mEmailAddress.str(), "old@example.org");
    Statistics& st = account->stats();
    EXPECT_EQ(st.mMining.mNumBlocksPopped, 10u);
    EXPECT_EQ(st.mSmithing.mNumBlocksPopped, 20u);
    EXPECT_EQ(st.mAlchemy.mNumBlocksPopped, 30u);
    // Completed is the third value of a game and failed the fourth, hence 12 and 13 from a base of
    // 10.
    EXPECT_EQ(st.mMining.mNumGamesCompleted, 12u);
    EXPECT_EQ(st.mMining.mNumGamesFailed, 13u);
    EXPECT_DOUBLE_EQ(st.mAlchemy.mLongestSession, 30.25);
    EXPECT_EQ(st.mTownMapLaunches, 1u);
    EXPECT_EQ(st.mStoreScreenLaunches, 4u);
    EXPECT_TRUE(st.mTutorials.mHasShownSmithingChooseBlockPopup);
    EXPECT_EQ(st.mLevelsEarned, 6u);
    EXPECT_EQ(st.mNumItemsPurchased, 7u);
    EXPECT_EQ(account->getCharacterClassificationId(), -1);
    // The summary keeps its own new local id; the character is a new one without a class.
    EXPECT_TRUE(account->getCharacterSummary().getCurrentId().isLocal());
    ASSERT_TRUE(account->getCharacter());
    EXPECT_FALSE(account->isCharacterSetup());
}

TEST_F(AccountTreeTest, AResetRequestIsSavedWithTheTutorialsMarkedCompleted)
{
    onPointer<PlayerAccount> account(new PlayerAccount(0u, "Ivo"));
    AccountRepository::Instance()->adoptLocalAccount(account);
    // A new account starts out not up to date, so the upload is reported first; otherwise the
    // check after the reset request would hold without it.
    AccountRepository::Instance()->onRemoteAccountUploaded();
    account->onResetRequested();
    EXPECT_FALSE(AccountRepository::Instance()->isRemoteAccountUptodateNow());
    onPointer<PlayerAccount> back;
    // The request has to survive a save and load, since the reset may be completed by an account
    // object read back later.
    readKeyed(keyed([&](ISerializer* s) { account->serialize(s); }),
              [&](InputSerializer* r) { back = onPointer<PlayerAccount>(new PlayerAccount(r)); });
    EXPECT_TRUE(back->isAwaitingReset());
    EXPECT_TRUE(back->stats().mTutorials.mHasCompletedIntroductoryTutorials);
    back->onResetCompleted();
    EXPECT_FALSE(back->isAwaitingReset());
}

// Both the number and the kind of id must match: a local 12 is a different character from the
// remote 12.
TEST_F(AccountTreeTest, TheLocalCharacterIsKnownByItsSummaryId)
{
    onPointer<PlayerAccount> account(new PlayerAccount(0u, "Ivo"));
    account->setCharacterSummaryByRemoteId(ResourceId<CharacterSummary>(12, IResourceId::kRemote));
    onResourcePtr<CharacterSummary> same(ResourceId<CharacterSummary>(12, IResourceId::kRemote));
    onResourcePtr<CharacterSummary> local(ResourceId<CharacterSummary>(12, IResourceId::kLocal));
    onResourcePtr<CharacterSummary> other(ResourceId<CharacterSummary>(13, IResourceId::kRemote));
    EXPECT_TRUE(account->isLocalCharacter(same));
    EXPECT_FALSE(account->isLocalCharacter(local));
    EXPECT_FALSE(account->isLocalCharacter(other));
}

TEST(StatisticsTest, SessionsAddUpAndTheLongestIsKept)
{
    Statistics::Game game;
    // The total is 10 + 40 + 30 + 40 = 120. The 30 after a 40 does not lower the longest session,
    // and the second 40 leaves it unchanged.
    for (double session : {10.0, 40.0, 30.0, 40.0})
        game.updateTotalTimePlayed(session);
    EXPECT_DOUBLE_EQ(game.mTotalTimePlayed, 120.0);
    EXPECT_DOUBLE_EQ(game.mLongestSession, 40.0);
}

// The result points into the game's own counters, so it is valid only while the game lives. States
// 0 and 4 give null, which a caller must check before counting.
TEST(StatisticsTest, OnlyTheThreeSavedOutcomesHaveCounters)
{
    Statistics::Game game;
    EXPECT_EQ(game.counterForGameOverState(1), &game.mNumGamesFailed);
    EXPECT_EQ(game.counterForGameOverState(2), &game.mNumGamesCompleted);
    EXPECT_EQ(game.counterForGameOverState(3), &game.mNumGamesCancelled);
    EXPECT_EQ(game.counterForGameOverState(0), nullptr);
    EXPECT_EQ(game.counterForGameOverState(4), nullptr);
}

TEST_F(AccountTreeTest, TheUploadIsTheSameTreeAsXmlUnderAccount)
{
    // The name holds two characters that are markup in XML, for the check at the end.
    onPointer<PlayerAccount> account(new PlayerAccount(1u, "A<b&c"));
    onPointer<XmlWriter> writer(new XmlWriter("account"));
    account->save(writer.get());
    std::string const xml = writer->buildAndGetDocument();
    // Searching backwards from position 0 can match only at the start, so the document must open
    // with the root element and nothing before it.
    EXPECT_EQ(xml.rfind("<account><specification><device_identifier>", 0), 0u) << xml;
    // The closing bracket in each search text matters: "<character>" cannot match
    // "<character_summary>" or the class element.
    size_t const identity = xml.find("<specification>"), stat = xml.find("<statistic>"),
                 cls = xml.find("<character_classification_id>1</character_classification_id>"),
                 summary = xml.find("<character_summary>"), character = xml.find("<character>");
    EXPECT_LT(identity, stat);
    EXPECT_LT(stat, cls);
    EXPECT_LT(cls, summary);
    EXPECT_LT(summary, character);
    // Booleans are written as words here, where the keyed form stores one byte.
    EXPECT_NE(xml.find("<isAwaitingReset>false</isAwaitingReset>"), std::string::npos);
    // A name never adds elements of its own (the character keeps it cleaned).
    EXPECT_NE(xml.find("<name>A b c</name>"), std::string::npos);
}

TEST(SanitizeTest, EachOfTheFiveCharactersBecomesOneBlank)
{
    // The five are < > [ ] and &. Each is replaced and not removed, so the text keeps its length.
    EXPECT_EQ(sanitizeStringForXML("a<b>c[d]e&f").str(), "a b c d e f");
    // A character of several bytes passes through whole.
    EXPECT_EQ(sanitizeStringForXML("é<").str(), "é ");
    // A nil string stays nil and does not become an empty one.
    EXPECT_TRUE(sanitizeStringForXML(onRetainedPtr<NSString>()).isNil());
}

TEST_F(AccountTreeTest, AFullySetUpAccountNeedsANamedCharacterWithAClassAndCredentials)
{
    AccountRepository* accounts = AccountRepository::Instance();
    EXPECT_FALSE(accounts->doesLocalAccountExist());
    // A first launch leaves both credentials empty.
    EXPECT_EQ(accounts->getLocalEmail().str(), "");
    EXPECT_FALSE(accounts->hasLocalEmail());
    // Class 0 is a real class, as only -1 stands for none; the empty name is what this account
    // lacks.
    onPointer<PlayerAccount> account(new PlayerAccount(0u, ""));
    accounts->adoptLocalAccount(account);
    accounts->saveLocalEmail("a@b.cd");
    EXPECT_TRUE(accounts->hasLocalEmail());
    EXPECT_FALSE(accounts->hasLocalEmailAndPassword());
    // The credentials are now complete, so the false that follows is due to the character's
    // missing name.
    accounts->saveLocalEmailAndPassword("a@b.cd", "secret!");
    EXPECT_FALSE(accounts->isAccountFullySetup());
    // The repository shares the adopted account, so naming the character through this pointer
    // changes its answer without adopting again.
    account->getCharacter()->setCharacterName("Ivo");
    EXPECT_TRUE(accounts->isAccountFullySetup());
}

} // namespace
