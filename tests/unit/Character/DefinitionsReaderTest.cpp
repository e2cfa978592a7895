// The item definitions reader and the masteries it builds.
#include "CharacterTestSupport.h"

#include "Game/Blueprint.h"
#include "Game/Equipment.h"
#include "Game/Magicbook.h"
#include "Game/Skill.h"

#include <climits>

using namespace chartest;

namespace {

// Fetches the item offered at a position in a group. Both arguments count from zero in document
// order; the second is not the required level. Nothing is checked for null on the way, so the
// group and the position must exist.
onPointer<IInventoryItem const> unlockable(unsigned int group, unsigned int level)
{
    return UnlockablesRepository::Instance()->getGroupWithId(group)->getUnlockableItem(level)->getInventoryItem();
}

} // namespace

// The scrolls already hold ids 1 to 3, so the first award gets 4. An award is registered before
// its unlockable because the blueprint has to carry the award's id: 5 describes 4, and 7 describes
// 6.
TEST_F(CharacterTest, IdsFollowDocumentOrderAwardBeforeUnlockable)
{
    readDefinitions(document({group("Smithing", "strategist",
                                    {level(1, blueprint("First"), equipment("FirstAward")),
                                     level(3, blueprint("Second"), equipment("SecondAward"))})}));
    InventoryItemRepository* registry = InventoryItemRepository::Instance();
    EXPECT_EQ(*registry->findItem<Equipment>(4)->getName(), "FirstAward");
    EXPECT_EQ(registry->findItem<Blueprint>(5)->getDescribedEquipmentID(), 4);
    EXPECT_EQ(*registry->findItem<Equipment>(6)->getName(), "SecondAward");
    EXPECT_EQ(registry->findItem<Blueprint>(7)->getDescribedEquipmentID(), 6);
    onPointer<UnlockablesGroup const> group = UnlockablesRepository::Instance()->getGroupWithId(0);
    EXPECT_EQ(group->getUnlockableItem(0)->getInventoryItem()->getUniqueId(), 5);
    EXPECT_EQ(group->getUnlockableItem(1)->getInventoryItem()->getUniqueId(), 7);
    // An unlockable's own id is its position in the group, separate from the registry id of the
    // item it wraps: here 1 against 7.
    EXPECT_EQ(group->getUnlockableItem(1)->getUniqueId(), 1u);
    // The required level comes from the document, not from the position: the second entry asks for
    // level 3.
    EXPECT_EQ(group->getUnlockableItem(1)->getInventoryItem()->getRequiredOverallLevel(), 3);
    // Awards ignore the level and id they are offered.
    EXPECT_EQ(registry->findItem<Equipment>(4)->getRequiredOverallLevel(), 0);
    EXPECT_EQ(group->getUnlockableItem(0)->getInventoryItem()->getReferencedItem()->getUniqueId(), 4);
    EXPECT_EQ(*group->getName(), "Smithing");
    EXPECT_EQ(*group->getGroupIcon(), "Smithing.png");
}

// Each number is converted to the type of its field: the price "149.9" loses its fraction and
// becomes 149, while the build time keeps its half second.
TEST_F(CharacterTest, BlueprintFieldsAreReadAtTheResourceTypes)
{
    readDefinitions(document({group("G", "sorcerer", {level(2, blueprint("Plans", "149.9"), equipment("Axe", 3))})}));
    onPointer<Blueprint const> plans(unlockable(0, 0));
    ASSERT_TRUE(plans);
    EXPECT_EQ(plans->getCrystalsCost(), 149u);
    EXPECT_FLOAT_EQ(plans->getTimeToBuild(), 90.5f);
    ResourceInventory const& cost = plans->getResourceCost();
    ResourceInventory const& out = plans->getResourceRequiredOut();
    EXPECT_EQ(cost.size(), 18u);
    // The cost rises from 1 to 5 while the required output falls from 5 to 1, so reading one list
    // into the other would fail at every index but the middle one.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(cost[i], float(i + 1)) << i;
        EXPECT_FLOAT_EQ(out[i], float(5 - i)) << i;
    }
    // The inventory has 18 slots whatever the document names; the thirteen not given an amount
    // stay at zero.
    for (int i = 5; i < 18; ++i)
        EXPECT_FLOAT_EQ(cost[i], 0.0f) << i;
    onPointer<Equipment const> axe(plans->getReferencedItem());
    ASSERT_TRUE(axe);
    // Equipment type 3 in the document is the tool, the last of the valid types 0 to 3.
    EXPECT_EQ(axe->getEquipmentType(), EQUIPMENT_TYPE_TOOL);
}

// A board has 6 columns of 7 rows and is indexed column first, so a cell's x picks the outer
// vector and its y the inner one. Cells the document does not mention hold 5, the empty type.
TEST_F(CharacterTest, MagicbookBoardsStartEmptyAndTakeTheirCells)
{
    // Three cells, one per rule: a plain one, one with an unknown type name, and one with its
    // elements out of order.
    std::string const cell = "<grid_setup><num_elements>3</num_elements>"
                             "<cell><x>5</x><y>6</y><type>fire</type></cell>"
                             "<cell><x>0</x><y>0</y><type>no_such_block</type></cell>"
                             "<cell><y>1</y><type>wind_elemental</type><x>2</x></cell></grid_setup>";
    readDefinitions(document({group(
        "G", "water", {level(1, magicbook("Bare"), skill("A")), level(2, magicbook("Set", cell), skill("B"))})}));
    // The first book has no grid at all and must still get a full board, not an empty vector.
    onPointer<Magicbook const> bare(unlockable(0, 0));
    ASSERT_TRUE(bare);
    ASSERT_EQ(bare->getInitialGridSetup().size(), 6u);
    for (auto const& column : bare->getInitialGridSetup()) {
        ASSERT_EQ(column.size(), 7u);
        for (int id : column)
            EXPECT_EQ(id, 5);
    }
    EXPECT_EQ(bare->getNumTurns(), 12u);
    onPointer<Magicbook const> set(unlockable(0, 1));
    // Fire has id 0, so this cell differs from the empty value 5. The corner cell below reads 5
    // because its type name is unknown, the same value an untouched cell has.
    EXPECT_EQ(set->getInitialGridSetup()[5][6], 0);
    EXPECT_EQ(set->getInitialGridSetup()[0][0], 5);
    EXPECT_EQ(set->getInitialGridSetup()[2][1], 15); // elements found by name, in any order
    // A magicbook's award is a skill, where a blueprint's is equipment.
    EXPECT_EQ(set->getReferencedItem()->GetRTTI(), &Skill::s_RTTI);
}

// An adjustment with an unknown block name is kept and applied to the empty type, 5, not dropped.
// Earth is type 2, so the map holds 0.25 for 2 and 0.5 for 5.
TEST_F(CharacterTest, BlockAdjustmentsResolveUnknownTypesToEmpty)
{
    // The unknown block comes first, so the result also shows that it does not stop the reading of
    // the one after it.
    std::string const award = "<EquipmentDescriptor><multipliers><num_elements>2</num_elements>"
                              "<block><type>nothing</type><amount>0.5</amount></block>"
                              "<block><type>earth</type><amount>0.25</amount></block></multipliers>"
                              "<equipment_type>1</equipment_type></EquipmentDescriptor>";
    readDefinitions(document({group("G", "earth", {level(1, blueprint("P"), award)})}));
    std::map<int, float> multipliers;
    unlockable(0, 0)->getReferencedItem()->adjustBlockMultipliers(multipliers);
    EXPECT_EQ(multipliers, (std::map<int, float>{{2, 0.25f}, {5, 0.5f}}));
}

// Groups are numbered from zero as they are read, and each is also bound to the block type it
// names. The two lookups differ: a group can have an id and still not be reachable by its type.
TEST_F(CharacterTest, GroupsAreNumberedAndBoundInDocumentOrder)
{
    auto one = [](char const* name, char const* type) {
        return group(name, type, {level(1, blueprint(name), equipment(name))});
    };
    // A and B both name sorcerer, type 6, to set up a clash. D names fire, type 0, so it can be
    // reached by its group id 3 but not by its type.
    readDefinitions(
        document({one("A", "sorcerer"), one("B", "sorcerer"), one("C", "unknown_type"), one("D", "fire")}, "anything"));
    UnlockablesRepository* groups = UnlockablesRepository::Instance();
    ASSERT_EQ(groups->getNumUnlockablesGroups(), 4u);
    for (unsigned int id = 0; id < 4; ++id)
        EXPECT_EQ(groups->getGroupWithId(id)->getUniqueId(), id);
    EXPECT_EQ(*groups->getGroupForBlockId(6)->getName(), "A"); // the first of two keeps the type
    EXPECT_EQ(*groups->getGroupForBlockId(5)->getName(), "C"); // unknown names bind to the empty type
    EXPECT_FALSE(groups->getGroupForBlockId(0));               // type 0 is never indexed
    // Types 1 to 4 are named by no group here, and their lookups must give null.
    for (unsigned int resource = 1; resource <= 4; ++resource)
        EXPECT_FALSE(groups->getGroupForBlockId(resource)) << resource;
    // The first number past the end gives null for groups and for unlockables alike; group 0 has
    // one entry, at position 0.
    EXPECT_FALSE(groups->getGroupWithId(4));
    EXPECT_FALSE(groups->getGroupWithId(0)->getUnlockableItem(1));
}

// The quota is 50 plus half the square of the level: level 3 gives 50 + 9 / 2 = 54.5, and level 10
// gives 50 + 100 / 2 = 100.
TEST_F(CharacterTest, ExperienceQuotaGrowsWithTheSquareOfTheLevel)
{
    UnlockablesRepository* groups = UnlockablesRepository::Instance();
    EXPECT_FLOAT_EQ(groups->getExperienceQuotaForLevel(0), 50.0f);
    EXPECT_FLOAT_EQ(groups->getExperienceQuotaForLevel(1), 50.5f);
    EXPECT_FLOAT_EQ(groups->getExperienceQuotaForLevel(2), 52.0f);
    EXPECT_FLOAT_EQ(groups->getExperienceQuotaForLevel(3), 54.5f);
    EXPECT_FLOAT_EQ(groups->getExperienceQuotaForLevel(10), 100.0f);
}

// The highest id is the count less one in unsigned arithmetic. With four entries that is 3; with
// none it wraps round to UINT_MAX, so a caller must not use it as an index before checking for an
// empty group.
TEST_F(CharacterTest, AnEmptyGroupHasNoHighestUnlockable)
{
    onPointer<UnlockablesGroup> empty =
        UnlockablesRepository::Instance()->createUnlockableGroup("Empty", "e.png", "", 7);
    EXPECT_EQ(empty->getMaxUnlockableId(), UINT_MAX);
    readDefinitions(
        document({group("Four", "illusionist",
                        {level(1, blueprint("a"), equipment("a")), level(2, blueprint("b"), equipment("b")),
                         level(3, blueprint("c"), equipment("c")), level(4, blueprint("d"), equipment("d"))})}));
    // Reading definitions adds to the groups already there. The empty group made by hand holds id
    // 0, so the one from the document gets 1.
    onPointer<UnlockablesGroup const> four = UnlockablesRepository::Instance()->getGroupWithId(1);
    EXPECT_EQ(four->getMaxUnlockableId(), 3u);
    for (unsigned int i = 0; i < 4; ++i)
        EXPECT_EQ(four->getUnlockableItem(i)->getUniqueId(), i);
}

// Entries the game cannot use are logged and skipped; the sound ones around them still get
// their ids in document order.
TEST_F(CharacterTest, BadEntriesAreSkipped)
{
    // One broken entry: what is wrong with it, used as the trace text, and the level's XML, which
    // is set between two good levels.
    struct Case
    {
        char const* what;
        std::string level;
    };
    // Columns run from 0 to 5, so x = 6 is the first one outside the board.
    std::string const farCell = "<grid_setup><num_elements>1</num_elements><cell><x>6</x><y>0</y><type>fire</type>"
                                "</cell></grid_setup>";
    // Rows run from 0 to 6, so y = 7 is the first one outside.
    std::string const lowCell = "<grid_setup><num_elements>1</num_elements><cell><x>0</x><y>7</y><type>fire</type>"
                                "</cell></grid_setup>";
    std::string const noX = "<grid_setup><num_elements>1</num_elements><cell><y>0</y><type>fire</type></cell>"
                            "</grid_setup>";
    // Nearly every case breaks one thing and leaves the rest usable, so a fault in either half,
    // unlockable or award, has to drop the whole level. LevelBoundFloatParam is a class the game
    // does have, but a tuning record and not an item, so a known class name alone is not enough.
    Case const cases[] = {
        {"cell past the columns", level(1, magicbook("M", farCell), skill("S"))},
        {"cell past the rows", level(1, magicbook("M", lowCell), skill("S"))},
        {"cell without x", level(1, magicbook("M", noX), skill("S"))},
        {"unknown kind", level(1, "<Bogus><name>x</name></Bogus>", equipment("E"))},
        {"class of another family", level(1, "<LevelBoundFloatParam/>", equipment("E"))},
        {"no award", "<level><required_overall_level>1</required_overall_level><unlockable>" + blueprint("B") +
                         "</unlockable></level>"},
        {"equipment type 4", level(1, blueprint("B"), equipment("E", 4))},
        {"equipment type -1", level(1, blueprint("B"), equipment("E", -1))},
        {"no required level",
         "<level><unlockable>" + blueprint("B") + "</unlockable><award>" + equipment("E") + "</award></level>"},
        {"no turns", level(1,
                           "<MagicbookDescriptor>" + amounts("resource_cost") +
                               "<crystals_to_purchase>1</crystals_to_purchase></MagicbookDescriptor>",
                           skill("S"))},
        {"no time", level(1,
                          "<BlueprintDescriptor>" + amounts("resource_cost") + amounts("resource_completion_criteria") +
                              "<crystals_to_purchase>1</crystals_to_purchase></BlueprintDescriptor>",
                          equipment("E"))},
        {"a missing resource", level(1,
                                     "<BlueprintDescriptor><resource_cost><resource_0>1</resource_0></resource_cost>" +
                                         amounts("resource_completion_criteria") +
                                         "<time_to_complete>5</time_to_complete><crystals_to_purchase>1"
                                         "</crystals_to_purchase></BlueprintDescriptor>",
                                     equipment("E"))},
        {"adjustment without amount",
         level(1, blueprint("B"),
               "<EquipmentDescriptor><multipliers><num_elements>1</num_elements><block><type>fire</type></block>"
               "</multipliers><equipment_type>0</equipment_type></EquipmentDescriptor>")},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Both repositories start afresh for every case; otherwise groups and ids would carry on
        // from the case before. The new registry has no scrolls in it, so the ids begin at 1 here
        // and not at 4.
        UnlockablesRepository::Initialize();
        InventoryItemRepository::Initialize();
        readDefinitions(document({group("Bad", "sorcerer",
                                        {level(1, blueprint("Good"), equipment("GoodAward")), c.level,
                                         level(2, blueprint("Later"), equipment("LaterAward"))}),
                                  group("Empty", "alchemist", {}),
                                  group("Next", "dreameater", {level(1, blueprint("N"), equipment("NA"))})}));
        UnlockablesRepository* groups = UnlockablesRepository::Instance();
        ASSERT_EQ(groups->getNumUnlockablesGroups(), 2u); // the empty group is dropped
        onPointer<UnlockablesGroup const> bad = groups->getGroupWithId(0);
        ASSERT_EQ(bad->getNumUnlockables(), 2u);
        EXPECT_EQ(*bad->getUnlockableItem(0)->getInventoryItem()->getName(), "Good");
        // GoodAward is 1 and Good is 2. The skipped level uses up no ids, even when its award was
        // sound by itself, so LaterAward gets 3 and Later gets 4.
        EXPECT_EQ(bad->getUnlockableItem(0)->getInventoryItem()->getUniqueId(), 2);
        EXPECT_EQ(*bad->getUnlockableItem(1)->getInventoryItem()->getName(), "Later");
        EXPECT_EQ(bad->getUnlockableItem(1)->getInventoryItem()->getUniqueId(), 4);
        // The dropped empty group takes no number either, so the group after it is 1.
        EXPECT_EQ(*groups->getGroupWithId(1)->getName(), "Next");
        EXPECT_EQ(*groups->getGroupForBlockId(9)->getName(), "Next");
        EXPECT_FALSE(groups->getGroupForBlockId(10));
    }
}

// A document that is cut short gives nothing at all, not the part before the cut. All the texts
// are read into the same repositories, so each one must add neither a group nor an item; the 3
// items are the scrolls.
TEST_F(CharacterTest, DamagedDocumentsGiveNoMasteries)
{
    // The last text is a usable document cut off after 400 characters. The cut must fall before
    // the end of the document, or the group would load and the test would fail.
    for (std::string const& text :
         {std::string(""), std::string("<class_types><num_elements>2"), std::string("not xml at all"), document({}),
          document({group("Cut", "sorcerer", {level(1, blueprint("B"), equipment("E"))})}).substr(0, 400)}) {
        readDefinitions(text);
        EXPECT_EQ(UnlockablesRepository::Instance()->getNumUnlockablesGroups(), 0u) << text;
        EXPECT_EQ(InventoryItemRepository::Instance()->getNumItems(), 3) << text;
    }
}
