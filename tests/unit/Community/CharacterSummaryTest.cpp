// Character summaries: the record and its mastery keys, the local player's summary built from the
// character, the hint setters writing through to the character, and e-mails that stay out of
// stored copies for anyone but the local player.

#include "CommunityTestSupport.h"
#include "unit/Web/WebTestSupport.h"

#include "Game/Accounts/CharacterSummary/CharacterSummary.h"
#include "Game/Accounts/CharacterSummary/CharacterSummaryRepository.h"

#include <gtest/gtest.h>

namespace {

using communitytest::CommunityWorld;
using communitytest::fieldsAsQuery;
using communitytest::readXml;

// Reads character records from XML into summaries and checks their fields, the text written back,
// and the copies kept in keyed binary form and in the disk cache. The shared record describes
// another player, with id 9. Other tests create a local account through CommunityWorld and follow
// data between its character and the summaries built from it. Another player's e-mail is kept on
// reading only while an OwnerEmailReading object is alive, and it is left out again on writing.
// The last test covers how a device identifier becomes part of a request path.
std::string const cSummaryXml = "<character><id>9</id><name>Ann</name><num_challenges_completed>12"
                                "</num_challenges_completed><largest_combo>7</largest_combo><longest_chain>5"
                                "</longest_chain><classification>2</classification><tutorial_index>3"
                                "</tutorial_index><all_hints_completed>0</all_hints_completed><viewed_hints>"
                                "<num_elements>2</num_elements><hintIndex>4</hintIndex><hintIndex>1</hintIndex>"
                                "</viewed_hints><email>ann@example.org</email><unlockable_level_0>2"
                                "</unlockable_level_0><unlockable_level_1>6</unlockable_level_1>"
                                "<unlockable_level_2>9</unlockable_level_2></character>";

class CharacterSummaryTest : public ::testing::Test
{
protected:
    // The test framework builds a new fixture for each test, so a local account made through this
    // member is made again by each test that needs one.
    CommunityWorld world;
};

TEST_F(CharacterSummaryTest, RecordKeysInOrderWithOneLevelKeyPerCurrentGroup)
{
    onPointer<CharacterSummary> summary = readXml<CharacterSummary>(cSummaryXml, "character");
    EXPECT_EQ(summary->getName(), "Ann");
    EXPECT_EQ(summary->getLevelToDisplayToPlayer(), 12u);
    EXPECT_EQ(summary->getLargestCombo(), 7u);
    EXPECT_EQ(summary->getLongestChain(), 5u);
    EXPECT_EQ(summary->getClassificationId(), 2);
    EXPECT_EQ(summary->getTutorialIndex(), 3u);
    // The hints keep the order of the record, 4 before 1; they are not sorted.
    EXPECT_EQ(summary->getViewedHints(), (std::vector<int>{4, 1}));
    // Two groups exist: the third level key is ignored.
    EXPECT_EQ(summary->getUnlockableGroupLevels(), (std::vector<unsigned int>{2, 6}));
    // Another player's e-mail is dropped on reading, unless the reply names this device's account.
    EXPECT_EQ(summary->getOwnerName(), "");
    {
        // The permission lasts as long as this object, so the inner block ends it before the
        // checks below. The record is parsed a second time because the first summary has already
        // dropped the address.
        CharacterSummary::OwnerEmailReading ownAccount;
        EXPECT_EQ(readXml<CharacterSummary>(cSummaryXml, "character")->getOwnerName(), "ann@example.org");
    }
    // Written out again (another player's): everything but the e-mail.
    EXPECT_EQ(fieldsAsQuery(*summary),
              "id=9&name=Ann&num_challenges_completed=12&largest_combo=7&longest_chain=5&classification=2"
              "&tutorial_index=3&all_hints_completed=0&viewed_hints[]=4&viewed_hints[]=1"
              "&unlockable_level_0=2&unlockable_level_1=6");

    // Fewer level keys than groups: the missing ones stay 0.
    onPointer<CharacterSummary> short_ = readXml<CharacterSummary>(
        "<character><id>10</id><unlockable_level_0>4</unlockable_level_0></character>", "character");
    // The list has one entry for each group, not for each key received: with only
    // unlockable_level_0 given as 4, the result is 4 and 0.
    EXPECT_EQ(short_->getUnlockableGroupLevels(), (std::vector<unsigned int>{4, 0}));
    // An absent class reads as -1, while an absent counter such as the largest combo reads as 0.
    EXPECT_EQ(short_->getClassificationId(), -1);
    EXPECT_EQ(short_->getLargestCombo(), 0u);
}

TEST_F(CharacterSummaryTest, NewSummaryDefaults)
{
    CharacterSummary fresh;
    // A summary made without a record has a local id, so it cannot be taken for one that came from
    // a reply.
    EXPECT_TRUE(fresh.getId().isLocal());
    EXPECT_EQ(fresh.getClassificationId(), -1);
    EXPECT_EQ(fresh.getUnlockableGroupLevels(), (std::vector<unsigned int>{0, 0}));
    EXPECT_TRUE(fresh.getViewedHints().empty());
    EXPECT_FALSE(fresh.isAllHintsCompleted());
    // Unknown class ids (none, or one the catalogue lacks) give no class and never crash.
    EXPECT_FALSE(fresh.getCharacterClassification());
    onPointer<CharacterSummary> odd = readXml<CharacterSummary>(
        "<character><id>3</id><classification>4096</classification></character>", "character");
    EXPECT_FALSE(odd->getCharacterClassification());
}

TEST_F(CharacterSummaryTest, HintsWriteThroughToTheLocalCharacter)
{
    onPointer<CharacterDescriptor> character = world.makeLocalAccount(onRetainedPtr<NSString>("Cy"));
    onPointer<CharacterSummary> other = readXml<CharacterSummary>(cSummaryXml, "character");
    // The hints in the record, 4 and 1, count as viewed from the start; hint 2 does not until it
    // is set below.
    EXPECT_TRUE(other->isHintViewed(4));
    EXPECT_FALSE(other->isHintViewed(2));

    // Whichever summary the setters are called on, the local character records it; repeats are
    // appended again.
    other->setHintViewed(2);
    other->setHintViewed(2);
    EXPECT_EQ(other->getViewedHints(), (std::vector<int>{4, 1, 2, 2}));
    // The character gets only the two hints set through the summary. The 4 and 1 that the summary
    // had read from its record are not copied across.
    EXPECT_EQ(character->getViewedHints(), (std::vector<int>{2, 2}));

    other->setAllHintsCompleted(true);
    // Hint 12345 was never added. The completed flag alone makes it count as viewed, and clearing
    // the flag makes the answer depend on the list again.
    EXPECT_TRUE(other->isHintViewed(12345));
    EXPECT_TRUE(character->isAllHintsCompleted());
    other->setAllHintsCompleted(false);
    EXPECT_FALSE(other->isHintViewed(12345));
    EXPECT_FALSE(character->isAllHintsCompleted());
}

TEST_F(CharacterSummaryTest, LocalSummaryIsBuiltFromTheCharacterEachTime)
{
    // With no local account yet, the factory returns a handle that holds no object, so callers
    // must check before using it.
    EXPECT_FALSE(CharacterSummary::__do_not_use_createSummaryForLocalAccount().getHeldObject());

    onPointer<CharacterDescriptor> character = world.makeLocalAccount(onRetainedPtr<NSString>());
    world.storeLocalEmail("me@example.org");
    onResourcePtr<CharacterSummary> first = CharacterSummary::__do_not_use_createSummaryForLocalAccount();
    ASSERT_TRUE(first.getHeldObject());
    EXPECT_EQ(first.getHeldObject()->getName(), ""); // the character has no name yet
    EXPECT_EQ(first.getHeldObject()->getOwnerName(), "me@example.org");
    PlayerAccount* account = AccountRepository::Instance()->getLocalAccount();
    ASSERT_NE(account, nullptr);
    EXPECT_TRUE(account->isLocalCharacter(first));

    // This changes the character after the first summary was built. The second call must return a
    // different object that already contains hint 5.
    character->setHintViewed(5);
    onResourcePtr<CharacterSummary> second = CharacterSummary::__do_not_use_createSummaryForLocalAccount();
    EXPECT_NE(second.getHeldObject(), first.getHeldObject());
    EXPECT_EQ(second.getHeldObject()->getViewedHints(), (std::vector<int>{5}));
    // Never put into a cache.
    onPointer<IResource> cached;
    // The lookup uses the second summary's own id, so finding nothing shows that building a local
    // summary did not register it.
    tryGetFromCache(&CharacterSummary::s_RTTI, cached, second.getCurrentId());
    EXPECT_FALSE(cached);

    // Loading a handle with the local id hands out a fresh local summary without a request.
    auto recorder = ns::make<webtest::DelegateRecorder>();
    CharacterSummaryRepository::Initialize();
    // The handle starts with an id only. The load has to put the object into this same handle.
    onResourcePtr<CharacterSummary> handle(ResourceId<CharacterSummary>::from(first.getCurrentId()));
    CharacterSummaryRepository::Instance()->loadCharacterSummary(handle, recorder->success(), recorder->failure());
    // The success callback has already run when the load call returns; nothing is pumped or waited
    // for between the two lines.
    EXPECT_EQ(recorder->successCount(), 1u);
    ASSERT_TRUE(handle.getHeldObject());
    EXPECT_EQ(handle.getHeldObject()->getViewedHints(), (std::vector<int>{5}));
    CharacterSummaryRepository::Shutdown();
}

TEST_F(CharacterSummaryTest, OnlyTheLocalPlayersEmailIsEverWrittenOut)
{
    world.makeLocalAccount(onRetainedPtr<NSString>("Cy"));
    world.storeLocalEmail("me@example.org");
    onResourcePtr<CharacterSummary> local = CharacterSummary::__do_not_use_createSummaryForLocalAccount();
    onPointer<CharacterSummary> other;
    {
        // Reading under this object gives the other player's summary an e-mail to lose. Without it
        // the address would be gone on reading, and the checks on writing below would prove
        // nothing.
        CharacterSummary::OwnerEmailReading asIfThisDevice;
        other = readXml<CharacterSummary>(cSummaryXml, "character");
    }
    ASSERT_EQ(other->getOwnerName(), "ann@example.org");

    // Writes a summary to keyed binary and builds a new one from those bytes. No OwnerEmailReading
    // is alive here, yet the local player's address comes back, so the empty result for the other
    // player is not caused by this round trip alone.
    auto storedEmail = [](CharacterSummary& summary) {
        std::string bytes = webtest::keyedBinary([&](ISerializer* s) { summary.serialize(s); });
        onPointer<CharacterSummary> back;
        webtest::readKeyedBinary(bytes, [&](ISerializer* s) { back = new CharacterSummary(s); });
        return back->getOwnerName();
    };
    EXPECT_EQ(storedEmail(*local.getHeldObject()), "me@example.org");
    EXPECT_EQ(storedEmail(*other), "");

    // Through the disk cache itself: the stored row of another player holds no e-mail.
    ResourceCache::Instance()->unsafeCacheNakedPointer(onPointer<IResource>(other.get()));
    // The id is copied before the summary is released, because it is the only thing left to look
    // the row up with.
    ResourceId<CharacterSummary> const id = other->getId();
    other.reset();
    ResourceCache::Shutdown(); // a later launch: only the disk holds it
    ResourceCache::Initialize();
    onResourcePtr<CharacterSummary> fromDisk = ResourceCache::Instance()->blockingGet(id);
    ASSERT_TRUE(fromDisk.getHeldObject());
    // The name shows that the stored row was found and read, so the empty e-mail on the next line
    // is not just the result of an empty record.
    EXPECT_EQ(fromDisk.getHeldObject()->getName(), "Ann");
    EXPECT_EQ(fromDisk.getHeldObject()->getOwnerName(), "");
}

TEST(CharacterSummaryDeviceIdentifier, IsPercentEncodedAsOnePathSegment)
{
    struct Case
    {
        char const* raw;
        char const* escaped;
        // Whether the escaped text, followed by the fixed end of the path, is accepted as a
        // request path. Escaping and acceptance are separate: "../x" becomes "..%2Fx", which has
        // no slash left but is still refused.
        bool usableAsSegment;
    } const cases[] = {
        {"0A1B2C3D-4E5F-6789-ABCD-EF0123456789", "0A1B2C3D-4E5F-6789-ABCD-EF0123456789", true},
        {"a b?c#d", "a%20b%3Fc%23d", true},
        {"caf\xc3\xa9", "caf%C3%A9", true},
        {"../x", "..%2Fx", false},
        {"..", "..", false},
        {"", "", false},
    };
    for (auto const& c : cases) {
        // Escaping works byte by byte: the two UTF-8 bytes C3 and A9 of the accented letter become
        // %C3%A9. Hyphens and dots stay as they are, which is why ".." comes out unchanged.
        std::string escaped = CharacterSummaryRepository::escapeDeviceIdentifier(c.raw);
        EXPECT_EQ(escaped, c.escaped);
        // The suffix is added before the check because an empty identifier shows its problem only
        // in the joined text, which then starts with a slash.
        EXPECT_EQ(IResourceRepository::isSafeActionText(escaped + "/show_via_device_identifier"), c.usableAsSegment)
            << c.raw;
    }
}

} // namespace
