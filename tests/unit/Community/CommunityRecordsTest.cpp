// The wire records of the community resources: every key in order with its type, read from a
// reply and written again, references as id keys only, floats kept as 32-bit floats.

#include "CommunityTestSupport.h"
#include "unit/Web/WebTestSupport.h"

#include "Game/Arena/ArenaDuelResult/ArenaDuelResult.h"
#include "Game/Arena/Ghost/ArenaGhost.h"
#include "Game/Arena/NewsItem/NewsItem.h"
#include "Game/WallComment/WallComment.h"
#include "Timeline/Timeline.h"

#include <gtest/gtest.h>

namespace {

using communitytest::CommunityWorld;
using communitytest::fieldsAsQuery;
using communitytest::readXml;

// Takes community records through their forms: XML replies are parsed into objects, the objects
// are checked through their getters, and they are written out again as query text or keyed binary.
// For ghosts and duel results the expected binary is built by hand with the same serializer calls,
// so the key order, nesting and value types must agree to the byte. References to other resources
// travel as a small scope holding an id, and an empty scope reads as no reference. Each record
// type also has a case with absent or empty parts, which fixes its defaults.
std::string const cGhostXml =
    "<ghost><id>4</id><active>1</active><losses>2</losses><wins>3</wins><ranking>4</ranking><rating>5</rating>"
    "<offensive_rating>6</offensive_rating><score>700</score><num_iron_meter_attacks>8</num_iron_meter_attacks>"
    "<damage_towards_score>2.500000</damage_towards_score>"
    "<damage_towards_multiplier>0.250000</damage_towards_multiplier><character_name>Ann</character_name>"
    "<tools><num_elements>2</num_elements><tool><blockTypeID>3</blockTypeID><blockLevel>99</blockLevel></tool>"
    "<tool><blockTypeID>5</blockTypeID><blockLevel>-1</blockLevel></tool></tools>"
    "<capture><id>77</id></capture><character><id>9</id></character>"
    "<game_stats><highest_multiplier>6</highest_multiplier><largest_combo>11</largest_combo>"
    "<most_blocks_popped_in_chain>20</most_blocks_popped_in_chain></game_stats></ghost>";

class CommunityRecordsTest : public ::testing::Test
{
protected:
    CommunityWorld world;
};

TEST_F(CommunityRecordsTest, GhostReadsEveryKeyAndWritesThemInOrder)
{
    // Neighbouring keys carry different numbers, such as losses 2, wins 3, rating 5 and offensive
    // rating 6, so a getter that returned its neighbour's value would fail.
    onPointer<ArenaGhost> ghost = readXml<ArenaGhost>(cGhostXml, "ghost");
    EXPECT_EQ(ghost->getId(), ResourceId<ArenaGhost>(4, IResourceId::kRemote));
    EXPECT_EQ(ghost->getNumberLosses(), 2u);
    EXPECT_EQ(ghost->getNumberWins(), 3u);
    EXPECT_EQ(ghost->getTotalRating(), 5u);
    EXPECT_EQ(ghost->getOffensiveRating(), 6u);
    EXPECT_EQ(ghost->getFinalScore(), 700u);
    EXPECT_EQ(ghost->getNumberIronMeterAttacks(), 8u);
    EXPECT_EQ(ghost->getCharacterName().str(), "Ann");
    ASSERT_EQ(ghost->getToolBlocks().size(), 2u);
    // Levels outside any icon table are carried as sent; nothing about them is checked here.
    EXPECT_EQ(ghost->getToolBlocks()[0].blockLevel, 99);
    // A negative level must survive as -1, so the level has to stay a signed number through
    // reading and writing.
    EXPECT_EQ(ghost->getToolBlocks()[1].blockLevel, -1);
    EXPECT_EQ(ghost->getGameStats().mHighestMultiplier, 6u);
    EXPECT_EQ(ghost->getGameStats().mLargestCombo, 11u);
    EXPECT_EQ(ghost->getGameStats().mMostBlocksPoppedInChain, 20u);
    // The recording and the owner arrive as ids only.
    EXPECT_EQ(ghost->getRecording().getCurrentId(), ResourceId<ArenaGhostRecording>(77, IResourceId::kRemote));
    // Reading a reference does not load what it points to: the handle has an id and no object.
    EXPECT_EQ(ghost->getRecording().getHeldObject(), nullptr);
    EXPECT_EQ(ghost->getOwningCharacter().getCurrentId(), ResourceId<CharacterSummary>(9, IResourceId::kRemote));

    // Nested scopes become bracketed keys, and each tool repeats the tools[] prefix. The
    // num_elements count from the XML does not appear in this form, and floats are written with
    // six decimals, so 2.5 becomes 2.500000.
    EXPECT_EQ(fieldsAsQuery(*ghost),
              "id=4&active=1&losses=2&wins=3&ranking=4&rating=5&offensive_rating=6&score=700"
              "&num_iron_meter_attacks=8&damage_towards_score=2.500000&damage_towards_multiplier=0.250000"
              "&character_name=Ann&tools[][blockTypeID]=3&tools[][blockLevel]=99&tools[][blockTypeID]=5"
              "&tools[][blockLevel]=-1&capture[id]=77&character[id]=9&game_stats[highest_multiplier]=6"
              "&game_stats[largest_combo]=11&game_stats[most_blocks_popped_in_chain]=20");

    // The keyed-binary form (disk cache, binary replies): the same keys, the damages as 4-byte
    // floats, the counts as unsigned numbers.
    std::string const expected = webtest::keyedBinary([](ISerializer* s) {
        // The variable types matter as much as the values, because the serializer picks the stored
        // form from them. Declaring a damage as double or a count as a float would change the
        // expected bytes.
        unsigned int id = 4, losses = 2, wins = 3, ranking = 4, rating = 5, offensive = 6, score = 700, attacks = 8;
        bool active = true;
        float damageScore = 2.5f, damageMultiplier = 0.25f;
        onRetainedPtr<NSString> name("Ann");
        s->io("id", id);
        s->io("active", active);
        s->io("losses", losses);
        s->io("wins", wins);
        s->io("ranking", ranking);
        s->io("rating", rating);
        s->io("offensive_rating", offensive);
        s->io("score", score);
        s->io("num_iron_meter_attacks", attacks);
        s->io("damage_towards_score", damageScore);
        s->io("damage_towards_multiplier", damageMultiplier);
        s->io("character_name", name);
        // Each pair is a block type and its level, in the order of the XML above: type 3 at level
        // 99, then type 5 at level -1.
        std::vector<UnlockableBlockDescriptor> tools{{3, 99}, {5, -1}};
        s->serialize("tools", "tool", tools);
        {
            // The scope closes at the end of its block. It has to end before the character scope
            // opens, or the owner would be written as a field inside the capture.
            ISerializer::Scope capture(s, "capture");
            unsigned int recording = 77;
            s->io("id", recording);
        }
        {
            ISerializer::Scope character(s, "character");
            unsigned int owner = 9;
            s->io("id", owner);
        }
        // This is the last scope of the record, so it can stay open to the end of the lambda
        // without a block of its own.
        ISerializer::Scope stats(s, "game_stats");
        unsigned int highest = 6, combo = 11, popped = 20;
        s->io("highest_multiplier", highest);
        s->io("largest_combo", combo);
        s->io("most_blocks_popped_in_chain", popped);
    });
    // Comparing whole byte strings catches a missing, extra or reordered key, which checks on
    // single fields would let through.
    EXPECT_EQ(webtest::keyedBinary([&](ISerializer* s) { ghost->serialize(s); }), expected);
}

TEST_F(CommunityRecordsTest, GhostWithEmptyScopesKeepsItsDefaults)
{
    onPointer<ArenaGhost> ghost = readXml<ArenaGhost>(
        "<ghost><id>1</id><tools><num_elements>0</num_elements></tools><capture/><character/></ghost>", "ghost");
    EXPECT_TRUE(ghost->getToolBlocks().empty());
    // An empty capture element is not an error. It leaves an invalid id, which is how a ghost
    // without a recording is told apart from one that has it.
    EXPECT_FALSE(ghost->getRecording().getCurrentId().isValid());
    EXPECT_FALSE(ghost->getOwningCharacter().getCurrentId().isValid());
    // A name that was not sent stays nil, which is different from an empty string.
    EXPECT_TRUE(ghost->getCharacterName().isNil());
    // The record has no game_stats at all, and the highest multiplier then keeps its starting
    // value of 1, not 0.
    EXPECT_EQ(ghost->getGameStats().mHighestMultiplier, 1u);
}

TEST_F(CommunityRecordsTest, RecordingReadsItsTimelineAndVersion)
{
    // The recording is built by hand as id, events scope and version, because its timeline is
    // written by the timeline's own serialize call inside that scope.
    std::string const bytes = webtest::keyedBinary([](ISerializer* s) {
        unsigned int id = 77;
        s->io("id", id);
        {
            ISerializer::Scope events(s, "events");
            Timeline timeline(0);
            timeline.serialize(s);
        }
        int version = 3;
        s->io("game_parameters_version", version);
    });
    onPointer<ArenaGhostRecording> recording;
    webtest::readKeyedBinary(bytes, [&](ISerializer* s) { recording = new ArenaGhostRecording(s); });
    ASSERT_TRUE(recording->getEvents());
    EXPECT_EQ(recording->getGameParametersVersion(), 3);
    // The object must write back the same bytes it was read from. This covers the timeline too,
    // whose contents are not checked in any other way here.
    EXPECT_EQ(webtest::keyedBinary([&](ISerializer* s) { recording->serialize(s); }), bytes);

    onPointer<ArenaGhostRecording> bare;
    // This recording has nothing but an id, so both the events and the version have to come from
    // defaults.
    webtest::readKeyedBinary(webtest::keyedBinary([](ISerializer* s) {
                                 unsigned int id = 78;
                                 s->io("id", id);
                             }),
                             [&](ISerializer* s) { bare = new ArenaGhostRecording(s); });
    // The timeline object exists even when no events were sent, so a caller gets an object and not
    // null. The version falls back to 0.
    EXPECT_TRUE(bare->getEvents());
    EXPECT_EQ(bare->getGameParametersVersion(), 0);
}

TEST_F(CommunityRecordsTest, DuelResultScoresAreFloats)
{
    onPointer<ArenaDuelResult> duel = readXml<ArenaDuelResult>(
        "<duel_result><id>12</id><ghost_name>Ghosty</ghost_name><ghost><id>4</id></ghost>"
        "<character_name>Bo</character_name><character><id>9</id></character>"
        "<did_challenger_win>1</did_challenger_win><final_challenger_score>1234.5</final_challenger_score>"
        "<final_ghost_score>99.25</final_ghost_score><challenger_tools><num_elements>1</num_elements>"
        "<tool><blockTypeID>7</blockTypeID><blockLevel>400</blockLevel></tool></challenger_tools></duel_result>",
        "duel_result");
    EXPECT_EQ(duel->getDueledGhostName().str(), "Ghosty");
    EXPECT_EQ(duel->getChallengerName().str(), "Bo");
    EXPECT_TRUE(duel->didChallengerWin());
    // Both scores have a fraction that a binary float holds exactly. Reading them as whole numbers
    // would give 1234 and 99 and fail here.
    EXPECT_FLOAT_EQ(duel->getFinalChallengerScore(), 1234.5f);
    EXPECT_FLOAT_EQ(duel->getFinalGhostScore(), 99.25f);
    ASSERT_EQ(duel->getChallengerToolBlocks().size(), 1u);
    EXPECT_EQ(duel->getChallengerToolBlocks()[0].blockLevel, 400);
    // The scores keep their fraction in this form as well, and the references to the ghost and the
    // character shrink to their ids.
    EXPECT_EQ(fieldsAsQuery(*duel), "id=12&ghost_name=Ghosty&ghost[id]=4&character_name=Bo&character[id]=9"
                                    "&did_challenger_win=1&final_challenger_score=1234.500000"
                                    "&final_ghost_score=99.250000&challenger_tools[][blockTypeID]=7"
                                    "&challenger_tools[][blockLevel]=400");

    // Built by hand in the order the record must use: each name comes just before the reference it
    // belongs to, and the tools come last.
    std::string const expected = webtest::keyedBinary([](ISerializer* s) {
        unsigned int id = 12, ghost = 4, character = 9;
        onRetainedPtr<NSString> ghostName("Ghosty"), challenger("Bo");
        bool won = true;
        float mine = 1234.5f, theirs = 99.25f;
        s->io("id", id);
        s->io("ghost_name", ghostName);
        {
            // The id has to be written inside this scope. Outside it, the key would clash with the
            // record's own id above.
            ISerializer::Scope scope(s, "ghost");
            s->io("id", ghost);
        }
        s->io("character_name", challenger);
        {
            ISerializer::Scope scope(s, "character");
            s->io("id", character);
        }
        s->io("did_challenger_win", won);
        s->io("final_challenger_score", mine);
        s->io("final_ghost_score", theirs);
        std::vector<UnlockableBlockDescriptor> tools{{7, 400}};
        s->serialize("challenger_tools", "tool", tools);
    });
    EXPECT_EQ(webtest::keyedBinary([&](ISerializer* s) { duel->serialize(s); }), expected);

    onPointer<ArenaDuelResult> empty =
        readXml<ArenaDuelResult>("<duel_result><id>13</id><ghost/></duel_result>", "duel_result");
    // The ghost element is present but empty, while the tools and the win flag are missing
    // altogether. Both cases must read without failing, as an invalid id, an empty list and false.
    EXPECT_FALSE(empty->getDueledGhost().getCurrentId().isValid());
    EXPECT_TRUE(empty->getChallengerToolBlocks().empty());
    EXPECT_FALSE(empty->didChallengerWin());
}

TEST_F(CommunityRecordsTest, NewsItemTypesAndReferences)
{
    // Floats between 2^30 and 2^31 are 128 apart, so times this large keep only that precision. A
    // timestamp of 1300000001 would be held as 1300000000.
    onPointer<NewsItem> item = readXml<NewsItem>(
        "<tracked_activity><id>31</id><timestamp>1300000000</timestamp><header>Ann:</header><body>Hello</body>"
        "<tracked_activity_type>comment_posted</tracked_activity_type><ghost/><duel_result/>"
        "<comment><id>8</id></comment><character><id>9</id></character></tracked_activity>",
        "tracked_activity");
    // Seconds since 1970 held in a 32-bit float: 1300000000 is a multiple of 128, so exact.
    EXPECT_EQ(item->getTimestamp(), 1300000000.0f);
    EXPECT_EQ(item->getHeaderText().str(), "Ann:");
    EXPECT_EQ(item->getBodyText().str(), "Hello");
    EXPECT_TRUE(item->isOfType(NewsItem::smWallCommentType));
    EXPECT_FALSE(item->isOfType(NewsItem::smGlobalCommentType));
    // The empty ghost and duel_result elements count as absent; only a reference with an id, like
    // the comment and the character, counts as present.
    EXPECT_FALSE(item->hasGhost());
    EXPECT_FALSE(item->hasDuelResult());
    EXPECT_TRUE(item->hasComment());
    EXPECT_TRUE(item->hasCharacter());
    // Absent references are left out of the output completely, not written as empty keys. The
    // colon of the header is percent-encoded as %3A.
    EXPECT_EQ(fieldsAsQuery(*item), "id=31&timestamp=1300000000.000000&header=Ann%3A&body=Hello"
                                    "&tracked_activity_type=comment_posted&comment[id]=8&character[id]=9");

    struct TypeCase
    {
        // Points at the shared constant itself, so the loop below tests the same object that
        // callers pass to isOfType.
        onRetainedPtr<NSString> const* constant;
        char const* text;
    } const types[] = {
        {&NewsItem::smWallCommentType, "comment_posted"},
        {&NewsItem::smGlobalCommentType, "global_comment_posted"},
        {&NewsItem::smDuelResultType, "duel_result_posted"},
        {&NewsItem::smPostedGhostType, "ghost_posted"},
        {&NewsItem::smFriendshipDeniedType, "friendship_denied"},
        {&NewsItem::smFriendshipRequestedType, "friendship_requested"},
        {&NewsItem::smFriendshipAcceptedType, "friendship_accepted"},
    };
    // An item without a type must match none of the constants, so isOfType has to cope with a nil
    // type and answer false.
    onPointer<NewsItem> untyped =
        readXml<NewsItem>("<tracked_activity><id>32</id></tracked_activity>", "tracked_activity");
    EXPECT_TRUE(untyped->getActivityType().isNil());
    for (auto const& c : types) {
        // The constants have to match the words used in the records letter for letter, since an
        // item's type arrives as that text.
        EXPECT_EQ(c.constant->str(), c.text);
        EXPECT_FALSE(untyped->isOfType(*c.constant)) << c.text;
    }
}

TEST_F(CommunityRecordsTest, WallCommentRecordAndItsPostingForm)
{
    onPointer<WallComment> read = readXml<WallComment>(
        "<comment><id>8</id><timestamp>1300000000</timestamp><body>Hi</body><character_to><id>9</id></character_to>"
        "<character_from><id>10</id></character_from><ghost/><duel_result/></comment>",
        "comment");
    EXPECT_EQ(read->getBodyText().str(), "Hi");
    // The poster comes from character_from, id 10. The recipient has id 9, so mixing up the two
    // references would show here.
    EXPECT_EQ(read->getPosterCharacter().getCurrentId(), ResourceId<CharacterSummary>(10, IResourceId::kRemote));
    EXPECT_FALSE(read->hasChallengeGhost());
    EXPECT_FALSE(read->hasDuelResult());

    // A comment built for posting: a fresh local id each, an initialised timestamp, and a field
    // only for the references that have an id.
    WallComment tavern(onRetainedPtr<NSString>("To all"), {}, {}, {}, {});
    // The arguments are the body, the recipient, the poster, the ghost and the duel result, as the
    // written form below shows. The poster is given a local id on purpose, to cover both kinds of
    // reference in one comment.
    WallComment wall(onRetainedPtr<NSString>("Nice ghost"),
                     onResourcePtr<CharacterSummary>(ResourceId<CharacterSummary>(9, IResourceId::kRemote)),
                     onResourcePtr<CharacterSummary>(ResourceId<CharacterSummary>(3, IResourceId::kLocal)),
                     onResourcePtr<ArenaGhost>(ResourceId<ArenaGhost>(4, IResourceId::kRemote)), {});
    // Two comments made in the same run must not share a local id, or they could not be told apart
    // before a reply gives them real ones.
    EXPECT_NE(tavern.getId(), wall.getId());
    EXPECT_TRUE(tavern.getId().isLocal());
    EXPECT_EQ(tavern.getTimestamp(), 0.0f);
    EXPECT_TRUE(wall.hasChallengeGhost());
    EXPECT_FALSE(wall.hasDuelResult());
    // The number of a local id is not fixed in advance, so the expected text is put together from
    // the id each comment was given.
    std::string const tavernId = std::to_string(tavern.getId().getRemoteId());
    std::string const wallId = std::to_string(wall.getId().getRemoteId());
    // A local id is written under id_local instead of id. This comment has no references, so only
    // its id, timestamp and body appear.
    EXPECT_EQ(fieldsAsQuery(tavern), "id_local=" + tavernId + "&timestamp=0.000000&body=To%20all");
    // The same rule applies inside a reference: the poster's local id 3 becomes
    // character_from[id_local], while the remote recipient and ghost use [id]. The missing duel
    // result adds no key.
    EXPECT_EQ(fieldsAsQuery(wall), "id_local=" + wallId +
                                       "&timestamp=0.000000&body=Nice%20ghost&character_to[id]=9"
                                       "&character_from[id_local]=3&ghost[id]=4");
}

} // namespace
