// The character record: a new record, its name, its saved form (keys, forms, rounding, mastery
// levels) and the change log of its item lists.
#include "CharacterTestSupport.h"

#include "Game/Blueprint.h"
#include "Game/Equipment.h"
#include "Game/Magicbook.h"
#include "Game/Scroll.h"
#include "Game/Skill.h"

#include <deque>
#include <variant>

using namespace chartest;

namespace {

// Definitions with three masteries: two of blueprints (2 and 3 levels), one of a magicbook.
std::string threeMasteries()
{
    // Other tests name items by fixed ids that depend on this text. Each level takes two ids, the
    // award's before the unlockable's, starting at 4 after the scrolls: A1w is 4 and A1 is 5, and
    // five levels later C1s is 14 and C1 is 15. Adding or moving a level shifts the ids behind it.
    return document({group("A", "sorcerer",
                           {level(1, blueprint("A1"), equipment("A1w")), level(2, blueprint("A2"), equipment("A2w"))}),
                     group("B", "strategist",
                           {level(1, blueprint("B1"), equipment("B1w")), level(2, blueprint("B2"), equipment("B2w")),
                            level(3, blueprint("B3"), equipment("B3w"))}),
                     group("C", "water", {level(1, magicbook("C1"), skill("C1s"))})});
}

// The writer's line breaks are not part of the key tree.
std::string withoutBreaks(std::string text)
{
    // Breaks inside values go too, so both sides of a comparison have to pass through here.
    std::erase(text, '\n');
    return text;
}

// The type and the id must agree with the catalogue as filled at the time of the call, so
// definitions have to be read before their items are asked for.
template <typename T> onPointer<T const> item(int id) { return InventoryItemRepository::Instance()->findItem<T>(id); }

// A form without keys: values are exchanged in order only, as the legacy reader does.
class PositionalTape final : public ISerializer
{
public:
    using Value = std::variant<bool, int, unsigned int, float, double, std::string>;

    // The flag sets the direction for each exchange; a tape made with false records values first
    // and can be turned round later.
    explicit PositionalTape(bool reading) : mReading(reading) {}
    // This answer sends the record down its keyless path, where the order of the calls is the only
    // link between writing and reading.
    bool supportsKeys() const override { return false; }
    bool isReading() const override { return mReading; }
    onRTTI const* beginDecodeType() override { return nullptr; }
    void endDecodeType() override {}
    void beginEncodeType(onRTTI const*) override {}
    void endEncodeType() override {}
    // Only the direction changes. The queue is kept, and its front is the first value written, so
    // reading starts at the beginning.
    void rewindForReading() { mReading = true; }
    std::deque<Value> mValues;

protected:
    // Writing appends to the back and reading takes from the front, so a reader that makes the
    // same calls in the same order gets the same values.
    template <typename T> void exchange(T& value)
    {
        if (!mReading) {
            mValues.push_back(value);
            return;
        }
        // A tape that has run out leaves the caller's value as it was.
        if (mValues.empty())
            return;
        // A stored value of another type is not converted: the caller's value stays, but the entry
        // is still removed below, so one call uses up one entry.
        if (auto const* stored = std::get_if<T>(&mValues.front()))
            value = *stored;
        mValues.pop_front();
    }
    void nviIo(ISerializerKey*, bool& v) override { exchange(v); }
    void nviIo(ISerializerKey*, int& v) override { exchange(v); }
    void nviIo(ISerializerKey*, unsigned int& v) override { exchange(v); }
    void nviIo(ISerializerKey*, float& v) override { exchange(v); }
    void nviIo(ISerializerKey*, double& v) override { exchange(v); }
    void nviIo(ISerializerKey*, std::string& v) override { exchange(v); }
    void nviIo(ISerializerKey*, onRetainedPtr<NSString>& v) override
    {
        // The string goes through std::string because the tape has no NSString alternative. When
        // reading, text starts as the present value, so an empty tape or an entry of another type
        // gives the same text back.
        std::string text = v.str();
        exchange(text);
        if (mReading)
            v = onRetainedPtr<NSString>(text);
    }

private:
    bool mReading;
};

} // namespace

TEST_F(CharacterTest, ANewRecordStartsEmptyWithALevelPerMastery)
{
    // Definitions come before the record, since a new record takes one level slot per mastery
    // known at that moment.
    readDefinitions(threeMasteries());
    onPointer<CharacterDescriptor> hero = newCharacter();
    EXPECT_EQ(*hero->getCharacterName(), "Hero");
    EXPECT_EQ(hero->getCharacterClassification()->getUniqueID(), 0);
    EXPECT_EQ(hero->getNumCrystals(), 0u);
    EXPECT_EQ(hero->getNextUnlockableLevel(), 1u);
    EXPECT_FLOAT_EQ(hero->getXPTowardsNextUnlockable(), 0.0f);
    EXPECT_EQ(hero->getUnlockableGroupLevels(), (std::vector<unsigned int>{0, 0, 0}));
    EXPECT_EQ(hero->getResourceInventory().size(), 18u);
    // The multiplier starts at 1 while the combo starts at 0, so a multiplier of 1 is no sign that
    // a game was played.
    EXPECT_EQ(hero->getBestBlockGameStats().mHighestMultiplier, 1u);
    EXPECT_EQ(hero->getBestBlockGameStats().mLargestCombo, 0u);
    EXPECT_EQ(hero->getTutorialIndex(), 0u);
    EXPECT_FALSE(hero->isAllHintsCompleted());
    EXPECT_TRUE(hero->getViewedHints().empty());
    // Skills, scrolls and equipment have plain lists that can be looked up by type; a new record
    // has them present but empty.
    for (onRTTI const* kind : {&Skill::s_RTTI, &Scroll::s_RTTI, &Equipment::s_RTTI}) {
        ASSERT_NE(hero->getInventoryOfType(kind), nullptr) << kind->GetClassName();
        EXPECT_TRUE(hero->getInventoryOfType(kind)->empty());
    }
    // Blueprints and magicbooks are kept with their histories instead, and the base type matches
    // no list, so callers must expect null for these.
    for (onRTTI const* kind : {&Blueprint::s_RTTI, &Magicbook::s_RTTI, &IInventoryItem::s_RTTI})
        EXPECT_EQ(hero->getInventoryOfType(kind), nullptr) << kind->GetClassName();
    EXPECT_STREQ(hero->getInventoryOfType(&Equipment::s_RTTI)->getSeriesName(), "equipments");

    onPointer<CharacterDescriptor> classless(new CharacterDescriptor("X", nullptr));
    // No classification has the id 2, so the record stays without one, while id 1 is found.
    classless->setCharacterClassification(2);
    EXPECT_FALSE(classless->getCharacterClassification());
    classless->setCharacterClassification(1);
    EXPECT_EQ(classless->getCharacterClassification()->getUniqueID(), 1);
}

TEST_F(CharacterTest, NamesAreCleanedAtEveryEntry)
{
    // Each of the characters < > [ ] & becomes one space, so the length stays the same: 8
    // characters in, 8 out, with two spaces where >[ and ]& stood.
    std::string const raw = "<b>[x]&y";
    onPointer<CharacterDescriptor> hero = newCharacter(raw.c_str());
    EXPECT_EQ(*hero->getCharacterName(), " b  x  y");
    EXPECT_EQ(hero->getCharacterName()->size(), raw.size());
    hero->setCharacterName("Tom & <Jerry>");
    // Four spaces in the middle: the two around the ampersand, the ampersand itself and the
    // opening bracket.
    EXPECT_EQ(*hero->getCharacterName(), "Tom    Jerry ");
    // A stored name (a save, the server's copy) is cleaned too; the XML text is escaped.
    readXml(*hero, "<character><specification><name>a&amp;b&lt;c</name></specification></character>");
    // The reader first turns the escapes into a&b<c, and the cleaning then replaces the two marks.
    EXPECT_EQ(*hero->getCharacterName(), "a b c");
    EXPECT_EQ(CharacterDescriptor::cleanedName("plain name"), "plain name");
}

// The whole tree the record saves inside the caller's scope, key for key.
TEST_F(CharacterTest, SavedKeyTreeIsExact)
{
    readDefinitions(threeMasteries());
    onPointer<CharacterDescriptor> hero = newCharacter();
    ResourceInventory gains;
    // The fraction is cut when saved, so 2.9 shows up as 2 in the expected text.
    gains.adjustResource(0, 2.9f);
    gains.adjustResource(4, 7.0f);
    hero->updateInventory(gains, 42);
    hero->addXPTowardsNextUnlockable(12.5f);
    hero->setHintViewed(3);
    // Viewing a hint twice is not merged; the saved list holds 3 two times and its count is 2.
    hero->setHintViewed(3);
    hero->addItemToInventory(item<Scroll>(2));
    hero->addItemToInventory(item<Equipment>(4));
    hero->addItemToInventory(item<Blueprint>(5));
    // Solving sets the completed flag and adds one to the challenge count but counts no try. The
    // single attempt in the expected text comes from the next call.
    hero->setBlueprintToSolved(item<Blueprint>(5));
    hero->incrementBlueprintTries(item<Blueprint>(5));
    hero->addItemToInventory(item<Magicbook>(15));
    // Names, order and number forms are all part of the save format, so a change here means that
    // existing saves may read differently.
    std::string expected = "<character>\n<specification>\n<name>Hero</name>\n"
                           "<current_crystal_count>42</current_crystal_count>\n"
                           "<num_resource_types>18</num_resource_types>\n";
    // Each of the 18 slots is written, zeros included; only slots 0 and 4 received anything.
    for (int i = 0; i < 18; ++i)
        expected += "<inventory_item_" + std::to_string(i) + ">" +
                    (i == 0   ? "2"
                     : i == 4 ? "7"
                              : "0") +
                    "</inventory_item_" + std::to_string(i) + ">\n";
    // Experience keeps its fraction, with six decimals, unlike the resources. The longest_chain of
    // 1 matches the multiplier a new record starts with. Each list writes its element count first,
    // even when it is 0.
    expected += "<xp_towards_next_unlockable>12.500000</xp_towards_next_unlockable>\n"
                "<next_unlockable_level>1</next_unlockable_level>\n"
                "<num_challenges_completed>1</num_challenges_completed>\n"
                "<tutorial_index>0</tutorial_index>\n"
                "<all_hints_completed>false</all_hints_completed>\n"
                "<viewed_hints>\n<num_elements>2</num_elements>\n<hintIndex>3</hintIndex>\n<hintIndex>3</hintIndex>\n"
                "</viewed_hints>\n"
                "<longest_chain>1</longest_chain>\n<largest_combo>0</largest_combo>\n"
                "<most_blocks_popped>0</most_blocks_popped>\n"
                "<num_unlockable_levels>3</num_unlockable_levels>\n"
                "<unlockable_level_0>0</unlockable_level_0>\n<unlockable_level_1>0</unlockable_level_1>\n"
                "<unlockable_level_2>0</unlockable_level_2>\n"
                "</specification>\n"
                "<skills>\n<num_elements>0</num_elements>\n</skills>\n"
                "<scrolls>\n<num_elements>1</num_elements>\n<scroll>\n<unique_id>2</unique_id>\n</scroll>\n"
                "</scrolls>\n"
                "<equipments>\n<num_elements>1</num_elements>\n<equipment>\n<unique_id>4</unique_id>\n"
                "</equipment>\n</equipments>\n"
                "<blueprint_histories>\n<num_elements>1</num_elements>\n<blueprint_with_history>\n"
                "<unique_id>5</unique_id>\n<num_times_attempted>1</num_times_attempted>\n"
                "<has_been_completed>true</has_been_completed>\n</blueprint_with_history>\n"
                "</blueprint_histories>\n"
                "<magicbook_histories>\n<num_elements>1</num_elements>\n<magicbook_with_history>\n"
                "<unique_id>15</unique_id>\n<num_times_attempted>0</num_times_attempted>\n"
                "<has_been_completed>false</has_been_completed>\n</magicbook_with_history>\n"
                "</magicbook_histories>\n"
                "</character>\n";
    EXPECT_EQ(withoutBreaks(xmlOf(*hero)), withoutBreaks(expected));
}

TEST_F(CharacterTest, SavedRecordReadsBackWhole)
{
    readDefinitions(threeMasteries());
    onPointer<CharacterDescriptor> hero = newCharacter();
    enterLocalAccount(hero);
    ResourceInventory gains;
    // Slot 5, for example, gets 15.75 and should come back as 15.
    for (int i = 0; i < 18; ++i)
        gains.adjustResource(i, float(i * 3) + 0.75f);
    hero->updateInventory(gains, 1234);
    hero->addItemToInventory(item<Equipment>(4));
    hero->increaseUnlockableLevel(0);
    hero->increaseUnlockableLevel(1);
    hero->addXPTowardsNextUnlockable(33.0f);
    hero->addItemToInventory(item<Blueprint>(5));
    hero->setBlueprintToSolved(item<Blueprint>(5));
    hero->addItemToInventory(item<Magicbook>(15));
    hero->incrementMagicbookTries(item<Magicbook>(15));
    hero->addItemToInventory(item<Scroll>(1));
    hero->addItemToInventory(item<Skill>(14));
    hero->setHintViewed(7);
    hero->setAllHintsCompleted(true);
    // Each value lies above that of a new record, so the update takes it and a value lost on the
    // way would show.
    BlockGameStats best;
    best.mHighestMultiplier = 6;
    best.mLargestCombo = 9;
    best.mMostBlocksPoppedInChain = 14;
    hero->updateBlockGameStatsIfBetter(best);

    // The same record goes through both forms, so neither may drop or reshape a value that the
    // other keeps.
    for (bool keyed : {true, false}) {
        SCOPED_TRACE(keyed ? "keyed binary" : "xml");
        // Another name and no classification make sure that the values checked below come from the
        // stream and not from the constructor.
        onPointer<CharacterDescriptor> back(new CharacterDescriptor("Default", nullptr));
        if (keyed)
            keyedRoundTrip(*hero, *back);
        else
            readXml(*back, xmlOf(*hero));
        EXPECT_EQ(*back->getCharacterName(), "Hero");
        EXPECT_EQ(back->getNumCrystals(), 1234u);
        for (int i = 0; i < 18; ++i)
            EXPECT_FLOAT_EQ(back->getResourceInventory()[i], float(i * 3)) << i; // fractions are not saved
        // One raise each for masteries 0 and 1; the third was not touched.
        EXPECT_EQ(back->getUnlockableGroupLevels(), (std::vector<unsigned int>{1, 1, 0}));
        // The next level starts at 1 and two masteries went up by one, giving 3.
        EXPECT_EQ(back->getNextUnlockableLevel(), 3u);
        EXPECT_FLOAT_EQ(back->getXPTowardsNextUnlockable(), 33.0f);
        EXPECT_TRUE(back->ownsItem(item<Equipment>(4).get()));
        EXPECT_TRUE(back->ownsItem(item<Scroll>(1).get()));
        EXPECT_TRUE(back->ownsItem(item<Skill>(14).get()));
        EXPECT_TRUE(back->getBlueprintHistory(item<Blueprint>(5))->hasBeenCompleted());
        EXPECT_EQ(back->getMagicbookHistory(item<Magicbook>(15))->getNumTimesAttempted(), 1u);
        // One blueprint was solved; the magicbook was only tried, which adds nothing to this
        // count.
        EXPECT_EQ(back->getNumCompletedChallenges(), 1u);
        EXPECT_EQ(back->getViewedHints(), std::vector<int>{7});
        EXPECT_TRUE(back->isAllHintsCompleted());
        EXPECT_EQ(back->getBestBlockGameStats().mHighestMultiplier, 6u);
        EXPECT_EQ(back->getBestBlockGameStats().mLargestCombo, 9u);
        EXPECT_EQ(back->getBestBlockGameStats().mMostBlocksPoppedInChain, 14u);
        // Restoring logs nothing.
        EXPECT_TRUE(back->getBlueprintInventory().getChangeLog().empty());
    }
}

TEST_F(CharacterTest, ResourcesAreSavedAsWholeNumbers)
{
    ResourceInventory amounts;
    EXPECT_EQ(amounts.size(), 18u);
    EXPECT_TRUE(amounts >= ResourceInventory());
    amounts.adjustResource(0, 2.9f);
    amounts.adjustResource(1, -3.0f);
    // Writing cuts toward zero, so -1.5 is saved as -1 and not -2.
    amounts.adjustResource(2, -1.5f);
    onPointer<XmlWriter> writer(new XmlWriter("r"));
    amounts.serialize(writer.get());
    std::string const xml = writer->buildAndGetDocument();
    EXPECT_NE(xml.find("<inventory_item_0>2</inventory_item_0>"), std::string::npos);
    EXPECT_NE(xml.find("<inventory_item_2>-1</inventory_item_2>"), std::string::npos);
    onPointer<XmlReader> reader = xmlReader(xml);
    ISerializer::Scope root(reader.get(), "r");
    ResourceInventory back;
    back.serialize(reader.get());
    EXPECT_FLOAT_EQ(back[0], 2.0f);
    // Negative amounts are written as they are but raised to 0 on reading: slot 1 held -3 and slot
    // 2 was saved as -1.
    EXPECT_FLOAT_EQ(back[1], 0.0f);
    EXPECT_FLOAT_EQ(back[2], 0.0f);
}

TEST_F(CharacterTest, AShortResourceStreamNeverShrinksTheInventory)
{
    // The count of 5 is below the 18 slots in use and four of the five entries are absent. Slot 4
    // takes its 9, and slot 17, outside the stored count, must keep its 4.
    onPointer<XmlReader> reader =
        xmlReader("<r><num_resource_types>5</num_resource_types><inventory_item_4>9</inventory_item_4></r>");
    ISerializer::Scope root(reader.get(), "r");
    ResourceInventory amounts;
    amounts.adjustResource(17, 4.0f);
    amounts.serialize(reader.get());
    EXPECT_EQ(amounts.size(), 18u);
    EXPECT_FLOAT_EQ(amounts[4], 9.0f);
    EXPECT_FLOAT_EQ(amounts[17], 4.0f);
    // Adding an inventory of every block type then stays inside both.
    ResourceInventory more;
    more.adjustResource(17, 1.0f);
    amounts += more;
    EXPECT_FLOAT_EQ(amounts[17], 5.0f);

    // The stored count still fits a 32-bit unsigned number, so it reads as valid. The inventory
    // must cap it at kMaxSlots instead of making four billion slots.
    onPointer<XmlReader> huge = xmlReader("<r><num_resource_types>4000000000</num_resource_types></r>");
    ISerializer::Scope hugeRoot(huge.get(), "r");
    ResourceInventory bounded;
    bounded.serialize(huge.get());
    EXPECT_EQ(bounded.size(), ResourceInventory::kMaxSlots);
}

TEST_F(CharacterTest, ResourceComparisonStopsAtTheFirstShortSlot)
{
    ResourceInventory held;
    ResourceInventory cost;
    for (int i = 0; i < 18; ++i)
        held.adjustResource(i, 10.0f);
    // One short slot, 10 against 11, fails the comparison although the other 17 have more than
    // enough.
    cost.adjustResource(3, 11.0f);
    EXPECT_FALSE(held >= cost);
    // The cost is now 10, equal to what is held, and equal is enough.
    cost.adjustResource(3, -1.0f);
    EXPECT_TRUE(held >= cost);
    held.resetResources();
    EXPECT_FLOAT_EQ(held[0], 0.0f);
}

TEST_F(CharacterTest, StoredMasteryLevelsFitTheMasteries)
{
    readDefinitions(threeMasteries());
    struct Case
    {
        std::string levels;
        std::vector<unsigned int> expected;
    };
    // The masteries have 2, 3 and 1 levels, which are the upper limits for the stored numbers. In
    // the last case 4294967295, the largest 32-bit unsigned value, has to become 3 and must not be
    // taken for -1.
    Case const cases[] = {
        {"<num_unlockable_levels>2</num_unlockable_levels><unlockable_level_0>1</unlockable_level_0>"
         "<unlockable_level_1>3</unlockable_level_1><unlockable_level_2>1</unlockable_level_2>",
         {1, 3, 0}}, // fewer stored than masteries: the rest stay 0
        {"<num_unlockable_levels>5</num_unlockable_levels><unlockable_level_0>2</unlockable_level_0>"
         "<unlockable_level_1>1</unlockable_level_1><unlockable_level_2>1</unlockable_level_2>"
         "<unlockable_level_3>4</unlockable_level_3><unlockable_level_4>4</unlockable_level_4>",
         {2, 1, 1}}, // more stored than masteries: the extra ones are ignored
        {"<num_unlockable_levels>3</num_unlockable_levels><unlockable_level_0>9</unlockable_level_0>"
         "<unlockable_level_1>4294967295</unlockable_level_1><unlockable_level_2>2</unlockable_level_2>",
         {2, 3, 1}}, // past a mastery's levels: held at its count
    };
    for (Case const& c : cases) {
        // A fresh record for each case keeps the levels of one from showing up in the next.
        onPointer<CharacterDescriptor> hero = newCharacter();
        readXml(*hero, "<character><specification>" + c.levels + "</specification></character>");
        EXPECT_EQ(hero->getUnlockableGroupLevels(), c.expected) << c.levels;
        // The rules that index by the level stay inside the masteries.
        for (unsigned int g = 0; g < 3; ++g) {
            // The answers don't matter here. The last case leaves each mastery at its top level,
            // where looking up a next level would go past the end of the list.
            hero->canUnlockNextLevel(g);
            hero->hasEnoughLevelsToUpgrade(g);
        }
    }
}

TEST_F(CharacterTest, KeylessFormsSkipTheBestRecords)
{
    readDefinitions(threeMasteries());
    onPointer<CharacterDescriptor> hero = newCharacter();
    hero->updateInventory(ResourceInventory(), 77);
    BlockGameStats best;
    best.mHighestMultiplier = 8;
    hero->updateBlockGameStatsIfBetter(best);
    PositionalTape tape(false);
    // The tape lives on the stack, so it gets a reference of its own. Otherwise a temporary
    // onPointer to it could bring the count to zero and delete it.
    tape.AddRef();
    hero->serialize(&tape);
    onPointer<CharacterDescriptor> back(new CharacterDescriptor("Default", nullptr));
    BlockGameStats kept;
    // The 3 differs from the 8 of the saved record and from the starting 1, so it shows that
    // reading neither took over nor reset the best multiplier.
    kept.mHighestMultiplier = 3;
    back->updateBlockGameStatsIfBetter(kept);
    tape.rewindForReading();
    back->serialize(&tape);
    EXPECT_TRUE(tape.mValues.empty()); // the same values in the same order, nothing left over
    EXPECT_EQ(*back->getCharacterName(), "Hero");
    EXPECT_EQ(back->getNumCrystals(), 77u);
    EXPECT_EQ(back->getBestBlockGameStats().mHighestMultiplier, 3u);
}

// A keyless save made when the game had more masteries: the levels it holds for masteries that
// are gone are read past, and the item lists after them still read from their own place.
TEST_F(CharacterTest, AKeylessSaveWithMoreMasteriesStaysInStep)
{
    readDefinitions(threeMasteries());
    onPointer<CharacterDescriptor> hero = newCharacter();
    // Levels are set through a stream so that the tape will hold the count 3 followed by 2, 1 and
    // 1.
    readXml(*hero, "<character><specification><num_unlockable_levels>3</num_unlockable_levels>"
                   "<unlockable_level_0>2</unlockable_level_0><unlockable_level_1>1</unlockable_level_1>"
                   "<unlockable_level_2>1</unlockable_level_2></specification></character>");
    hero->addItemToInventory(item<Scroll>(2));
    hero->addItemToInventory(item<Skill>(14));
    PositionalTape tape(false);
    tape.AddRef();
    hero->serialize(&tape);

    // Only the masteries start afresh. The item catalogue stays as it was, so scroll 2 and skill
    // 14 on the tape can still be found by id.
    UnlockablesRepository::Initialize();
    readDefinitions(document({group("A", "sorcerer", {level(1, blueprint("A1"), equipment("A1w"))}),
                              group("B", "strategist", {level(1, blueprint("B1"), equipment("B1w"))})}));
    // Made after the new definitions, this record has two level slots for the three levels on the
    // tape.
    onPointer<CharacterDescriptor> back(new CharacterDescriptor("Default", nullptr));
    ASSERT_EQ(back->getUnlockableGroupLevels().size(), 2u);
    tape.rewindForReading();
    back->serialize(&tape);
    EXPECT_TRUE(tape.mValues.empty());
    // Mastery A now has one level, so its stored 2 becomes 1. The third stored level must still be
    // taken off the tape, or it would be read as the value that follows the levels and shift the
    // rest by one.
    EXPECT_EQ(back->getUnlockableGroupLevels(), (std::vector<unsigned int>{1, 1})); // each held at its count
    EXPECT_TRUE(back->ownsItem(item<Scroll>(2).get()));
    EXPECT_FALSE(back->ownsItem(item<Scroll>(1).get()));
    EXPECT_TRUE(back->ownsItem(item<Skill>(14).get()));
}

TEST_F(CharacterTest, ItemListsLogTheirChangesUntilTheNextSave)
{
    onPointer<CharacterDescriptor> hero = newCharacter();
    hero->addItemToInventory(item<Scroll>(1));
    hero->addItemToInventory(item<Scroll>(2));
    // The reset empties the list from its end, so the deletions are logged for scroll 2 first and
    // then for scroll 1.
    hero->resetCharacterLevels();
    CharacterDescriptor::ReferenceList const& scrolls = *hero->getInventoryOfType(&Scroll::s_RTTI);
    ASSERT_EQ(scrolls.getChangeLog().size(), 4u);
    // The index is the place in the present log, while the change id is a running number of the
    // list; the two part ways once the log has been cleared.
    auto expectChange = [&](std::size_t index, int changeId, char const* action, int uniqueId) {
        EXPECT_EQ(withoutBreaks(*scrolls.getChangeLog()[index]->getDocument()),
                  withoutBreaks("<change>\n<change_id>" + std::to_string(changeId) + "</change_id>\n<action>" + action +
                                "</action>\n<scroll>\n<unique_id>" + std::to_string(uniqueId) +
                                "</unique_id>\n</scroll>\n"
                                "</change>\n"))
            << index;
    };
    expectChange(0, 1, "add", 1);
    expectChange(1, 2, "add", 2);
    expectChange(2, 3, "delete", 2);
    expectChange(3, 4, "delete", 1);
    // The returned text is not needed; writing the record is what empties the log.
    xmlOf(*hero);
    EXPECT_TRUE(scrolls.getChangeLog().empty());
    hero->addItemToInventory(item<Scroll>(3));
    // Numbering goes on after a save: the first entry of the new log has id 5, not 1.
    expectChange(0, 5, "add", 3);

    readDefinitions(threeMasteries());
    onPointer<CharacterDescriptor> smith = newCharacter();
    smith->addItemToInventory(item<Blueprint>(5));
    smith->incrementBlueprintTries(item<Blueprint>(5));
    auto const& log = smith->getBlueprintInventory().getChangeLog();
    ASSERT_EQ(log.size(), 2u);
    // A try on a blueprint already held is logged as an update that carries the new history
    // values, not as a second add.
    EXPECT_NE(log[1]->getDocument()->find("<action>update</action>"), std::string::npos);
    EXPECT_NE(log[1]->getDocument()->find("<num_times_attempted>1</num_times_attempted>"), std::string::npos);
}

TEST_F(CharacterTest, ListsMissingFromAStreamAreKept)
{
    onPointer<CharacterDescriptor> hero = newCharacter();
    hero->addItemToInventory(item<Scroll>(1));
    hero->setHintViewed(2);
    readXml(*hero, "<character><specification><name>Renamed</name></specification></character>");
    // A list whose key is absent is left alone, which differs from a list that is present with no
    // elements.
    EXPECT_TRUE(hero->ownsItem(item<Scroll>(1).get()));
    EXPECT_EQ(hero->getViewedHints(), std::vector<int>{2});
    EXPECT_EQ(*hero->getCharacterName(), "Renamed");
    // A damaged count claims no more than the list may hold.
    readXml(*hero, "<character><scrolls><num_elements>3</num_elements><scroll><unique_id>2</unique_id></scroll>"
                   "</scrolls></character>");
    // A list that is present replaces the old content: scroll 1 is gone and the one element found
    // is read, although the count says 3.
    EXPECT_FALSE(hero->ownsItem(item<Scroll>(1).get()));
    EXPECT_TRUE(hero->ownsItem(item<Scroll>(2).get()));
}
