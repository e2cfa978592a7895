// Items, their histories, the item registry and the icon catalogues.
#include "CharacterTestSupport.h"

#include "Game/Blueprint.h"
#include "Game/Equipment.h"
#include "Game/IInventoryItemAttemptable.h"
#include "Game/Magicbook.h"
#include "Game/Scroll.h"
#include "Game/Skill.h"

using chartest::CharacterTest;

namespace {

BlockAdjustmentDescriptor adjustment(int typeId, float amount)
{
    BlockAdjustmentDescriptor a;
    a.mBlockTypeId = typeId;
    a.mAmount = amount;
    return a;
}

// Registers the item as well as making it, so it comes back with an id. Each call takes a new one,
// even for equal contents.
onPointer<IInventoryItem> registeredEquipment(std::vector<BlockAdjustmentDescriptor> multipliers = {})
{
    onPointer<IInventoryItem> item(new Equipment(EQUIPMENT_TYPE_ARMOR, "e.png", "Mail", "d", multipliers, {}));
    InventoryItemRepository::Instance()->registerItem(item);
    return item;
}

// The described id is stored as given and need not exist: it is looked up only when the referenced
// item is asked for, which lets the tests pass ids that lead nowhere.
onPointer<IInventoryItem> registeredBlueprint(int describedId)
{
    onPointer<IInventoryItem> item(
        new Blueprint(ResourceInventory(), ResourceInventory(), 60.0f, 10, describedId, "b.png", "Plans", "d", 1));
    InventoryItemRepository::Instance()->registerItem(item);
    return item;
}

} // namespace

// The three scrolls are in the registry before a test adds anything, which is why the first item
// registered elsewhere gets id 4. They have no level requirement and refer to no other item.
TEST_F(CharacterTest, ScrollsTakeTheFirstThreeIdsAtLevelZero)
{
    InventoryItemRepository* registry = InventoryItemRepository::Instance();
    unsigned int const prices[] = {500, 1000, 1500};
    char const* const names[] = {"The Norrowin", "The Middle", "The End"};
    for (int id = 1; id <= 3; ++id) {
        onPointer<Scroll const> scroll = registry->findItem<Scroll>(id);
        ASSERT_TRUE(scroll) << id;
        // Ids start at one and the arrays at zero: id 2 costs prices[1], 1000.
        EXPECT_EQ(scroll->getCrystalsCost(), prices[id - 1]);
        EXPECT_EQ(*scroll->getName(), names[id - 1]);
        EXPECT_EQ(scroll->getRequiredOverallLevel(), 0);
        EXPECT_EQ(*scroll->getIconFilenameSmall(), "icon_scroll.png");
        EXPECT_FALSE(scroll->getReferencedItem());
    }
    EXPECT_EQ(*registry->findItem<Scroll>(2)->getDescription(), "Part two");
    EXPECT_EQ(registry->getNumItems(), 3);
}

// An item has id -1 until the registry gives it one, so it must be registered before anything can
// refer to it by id.
TEST_F(CharacterTest, UnregisteredItemsHaveNoId)
{
    onPointer<IInventoryItem> item(new Skill("large.png", "small.png", "Skill", "d", {}, {}));
    EXPECT_EQ(item->getUniqueId(), -1);
    // The large icon is not kept: only the small one is handed out.
    EXPECT_EQ(*item->getIconFilenameSmall(), "small.png");
    InventoryItemRepository::Instance()->registerItem(item);
    EXPECT_EQ(item->getUniqueId(), 4);
}

// Amounts are added to what the caller's map already holds, and a block type not in it yet starts
// from zero. That lets several items be applied to one map in turn.
TEST_F(CharacterTest, MultiplierAdjustmentsAddUp)
{
    onPointer<IInventoryItem> none = registeredEquipment();
    std::map<int, float> map;
    none->adjustBlockMultipliers(map);
    EXPECT_TRUE(map.empty());

    // Two adjustments for the same block add up and do not replace each other: 0.5 + 0.25 = 0.75.
    // Over an existing 1.0 the result is 1.75.
    onPointer<IInventoryItem> two = registeredEquipment({adjustment(3, 0.5f), adjustment(3, 0.25f)});
    two->adjustBlockMultipliers(map);
    EXPECT_FLOAT_EQ(map.at(3), 0.75f);
    std::map<int, float> holding{{3, 1.0f}};
    two->adjustBlockMultipliers(holding);
    EXPECT_FLOAT_EQ(holding.at(3), 1.75f);
}

// A blueprint resolves only to equipment and a magicbook only to a skill. An id of the wrong kind
// gives null, just like an id nobody holds, so callers must be ready for null in both cases.
TEST_F(CharacterTest, ReferencedItemsResolveOnlyToTheirKind)
{
    onPointer<IInventoryItem> skill(new Skill("", "s.png", "Skill", "d", {}, {}));
    InventoryItemRepository::Instance()->registerItem(skill);
    onPointer<IInventoryItem> mail = registeredEquipment();
    EXPECT_FALSE(registeredBlueprint(skill->getUniqueId())->getReferencedItem()); // names a skill
    EXPECT_FALSE(registeredBlueprint(999)->getReferencedItem());                  // names nothing
    EXPECT_FALSE(registeredBlueprint(-1)->getReferencedItem());                   // award-less
    EXPECT_EQ(registeredBlueprint(mail->getUniqueId())->getReferencedItem().get(), mail.get());

    onPointer<IInventoryItem> book(
        new Magicbook(ResourceInventory(), 12, {}, 5, skill->getUniqueId(), "m.png", "Book", "d", 2));
    // The item is wrapped again from its raw pointer to get a const handle, which is then narrowed
    // to its class. Both handles share the one object.
    EXPECT_EQ(onPointer<Magicbook const>(onPointer<IInventoryItem const>(book.get()))->getNumTurns(), 12u);
    EXPECT_EQ(book->getReferencedItem().get(), skill.get());
}

// The typed lookup needs both the id and the class to match, and gives null when the class is
// wrong. The untyped one takes the id alone and returns whatever kind of item holds it.
TEST_F(CharacterTest, RegistryLooksUpByExactClassAndId)
{
    InventoryItemRepository* registry = InventoryItemRepository::Instance();
    onPointer<IInventoryItem> mail = registeredEquipment();
    int const id = mail->getUniqueId();
    EXPECT_FALSE(registry->findItem<Skill>(id));
    EXPECT_EQ(registry->findItem<Equipment>(id).get(), mail.get());
    EXPECT_EQ(registry->findItemById(id).get(), mail.get());
    EXPECT_EQ(registry->findItemById(1)->GetRTTI(), &Scroll::s_RTTI);
    // Real ids start at 1, so 0 and -1 belong to nobody; id + 1 is the next one to be given out
    // and is still free.
    for (int missing : {0, -1, id + 1})
        EXPECT_FALSE(registry->findItemById(missing)) << missing;
}

// An entry saves the item's id, the number of attempts and the completed flag, but not the item
// itself. On loading, the item is found again in the registry by its id, so the definitions have
// to be registered before saved histories are read.
TEST_F(CharacterTest, HistoryEntriesSaveTheirThreeValues)
{
    onPointer<IInventoryItem> plans = registeredBlueprint(-1);
    onPointer<Blueprint const> blueprint(onPointer<IInventoryItem const>(plans.get()));
    onPointer<BlueprintWithHistory> entry(new BlueprintWithHistory(blueprint));
    EXPECT_EQ(entry->getNumTimesAttempted(), 0u);
    EXPECT_FALSE(entry->hasBeenCompleted());
    entry->incrementNumTimesAttempted();
    entry->incrementNumTimesAttempted();
    entry->setHasBeenCompleted(true);
    EXPECT_TRUE(*entry == *blueprint);
    // The other blueprint is built from the same values but has its own id, and that is enough to
    // make it different.
    EXPECT_FALSE(*entry == *onPointer<Blueprint const>(onPointer<IInventoryItem const>(registeredBlueprint(-1).get())));

    onPointer<XmlWriter> writer(new XmlWriter("entry"));
    entry->serialize(writer.get());
    std::string const xml = writer->buildAndGetDocument();
    // The whole text is compared, so the names, the order and the layout of the saved fields are
    // all fixed here.
    EXPECT_EQ(xml, "<entry><unique_id>" + std::to_string(plans->getUniqueId()) +
                       "</unique_id>\n<num_times_attempted>2</num_times_attempted>\n<has_been_completed>true</"
                       "has_been_completed>\n</entry>\n");
    onPointer<XmlReader> reader = chartest::xmlReader(xml);
    // The fields lie inside the root element, so it has to be entered before the entry reads them.
    ISerializer::Scope root(reader.get(), "entry");
    onPointer<BlueprintWithHistory> back(new BlueprintWithHistory(static_cast<ISerializer*>(reader.get())));
    EXPECT_EQ(back->getUniqueId(), plans->getUniqueId());
    EXPECT_EQ(back->getNumTimesAttempted(), 2u);
    EXPECT_TRUE(back->hasBeenCompleted());
    // Loading gives back the registered object itself and not a copy.
    EXPECT_EQ(back->getBlueprint().get(), plans.get());
    // The same saved id read as a magicbook's history finds a blueprint under that number, so the
    // entry has no magicbook.
    EXPECT_FALSE(MagicbookWithHistory(static_cast<ISerializer*>(reader.get())).getMagicbook());
}

// The four catalogues are started here and shut down at the end; the pointers taken from them are
// used only in between.
TEST_F(CharacterTest, IconCataloguesNameTheirFiles)
{
    SkillRepository::Initialize();
    EquipmentRepository::Initialize();
    MagicbookRepository::Initialize();
    BlueprintRepository::Initialize();
    EquipmentRepository* equipment = EquipmentRepository::Instance();
    EXPECT_EQ(*equipment->getGenericEquipmentIconFilenameByType_20x20(EQUIPMENT_TYPE_WEAPON), "icon_weapons.png");
    EXPECT_EQ(*equipment->getGenericEquipmentIconFilenameByType_20x20(EQUIPMENT_TYPE_ARMOR), "icon_armor.png");
    EXPECT_EQ(*equipment->getGenericEquipmentIconFilenameByType_20x20(EQUIPMENT_TYPE_ACCESSORY),
              "icon_accessories.png");
    EXPECT_EQ(*equipment->getGenericEquipmentIconFilenameByType_20x20(EQUIPMENT_TYPE_TOOL),
              "tool_icon_strategist_small.png");
    // Outside the table: the weapon icon rather than a read past it.
    EXPECT_EQ(*equipment->getGenericEquipmentIconFilenameByType_20x20(static_cast<EquipmentType>(7)),
              "icon_weapons.png");
    // Equipment and skills share one picture for the undisclosed state, though each catalogue
    // answers for itself.
    EXPECT_EQ(*equipment->getDefaultEquipmentIconFilename_100x75(), "skill_icon_undisclosed_big.png");
    EXPECT_EQ(*SkillRepository::Instance()->getDefaultSkillIconFilename_100x75(), "skill_icon_undisclosed_big.png");
    EXPECT_EQ(*SkillRepository::Instance()->getGenericSkillIconFilename_20x20(), "icon_skills.png");
    // Magicbooks have different small icons for solved and not solved, so the caller has to choose
    // by the state of the book.
    EXPECT_EQ(*MagicbookRepository::Instance()->getGenericMagicbookIconFilenameSolved_20x20(),
              "icon_magicbook_solved.png");
    EXPECT_EQ(*MagicbookRepository::Instance()->getGenericMagicbookIconFilenameNotSolved_20x20(), "icon_magicbook.png");
    EXPECT_EQ(*BlueprintRepository::Instance()->getGenericBlueprintIconFilenameNotSolved_20x20(), "icon_blueprint.png");
    SkillRepository::Shutdown();
    EquipmentRepository::Shutdown();
    MagicbookRepository::Shutdown();
    BlueprintRepository::Shutdown();
}
