// The shipped item definitions, read as the game reads them: the masteries the level-up dialog
// lists, their levels, costs, boards, names and icons, and that a player can reach every level.
#include "CharacterTestSupport.h"

#include "Game/Blueprint.h"
#include "Game/Equipment.h"
#include "Game/Magicbook.h"
#include "Game/Skill.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

using namespace chartest;
namespace fs = std::filesystem;

namespace {

// The root of the source tree, from the environment if the variable is set, else the working
// directory. Without the variable the tests must be run from that root.
fs::path sourceDir()
{
    char const* source = std::getenv("QUELM_SOURCE_DIR");
    return fs::path(source ? source : ".");
}

// Returns the bytes as they are: binary mode keeps line endings, which the bundle comparison
// needs. A file that cannot be opened gives an empty string, not an error, so a caller has to
// check for that.
std::string readFile(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Fixture that reads the shipped definitions before each test. The serializer is kept beside the
// repository it filled, so tests can compare what was parsed with what was registered.
class ShippedInventoryTest : public CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        std::string const text = readFile(sourceDir() / "resources" / "inventory.xml");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // the definitions.
        ASSERT_FALSE(text.empty());
        onPointer<XmlReader> reader = xmlReader(text);
        definitions = std::make_unique<InventorySerializer>(reader.get());
        groups = UnlockablesRepository::Instance();
    }

    std::unique_ptr<InventorySerializer> definitions;
    UnlockablesRepository* groups = nullptr;

    // Group ids below this are weapon masteries, made of blueprints; ids 6 to 10 are magicbook
    // masteries. The tests depend on the document listing them in that order.
    static constexpr unsigned int kWeaponMasteries = 6; // the level-up dialog's first section
    static constexpr unsigned int kMasteries = 11;
};

float total(ResourceInventory const& amounts)
{
    float sum = 0.0f;
    for (unsigned int i = 0; i < amounts.size(); ++i)
        sum += amounts[static_cast<int>(i)];
    return sum;
}

} // namespace

TEST_F(ShippedInventoryTest, ElevenMasteriesBoundToTheirBlocksWithNothingSkipped)
{
    ASSERT_EQ(groups->getNumUnlockablesGroups(), kMasteries);
    ASSERT_EQ(definitions->getGroups().size(), kMasteries);
    std::set<std::string> names;
    for (unsigned int g = 0; g < kMasteries; ++g) {
        onPointer<UnlockablesGroup const> group = groups->getGroupWithId(g);
        SCOPED_TRACE(group->getName().str());
        EXPECT_TRUE(names.insert(group->getName().str()).second);
        EXPECT_EQ(group->getNumUnlockables(), definitions->getGroups()[g].mLevels.size());
        EXPECT_GE(group->getNumUnlockables(), 3u);
        EXPECT_FALSE(definitions->getGroups()[g].mDescription.str().empty());
    }
    // Weapon masteries: one per class block; resource masteries: one per resource.
    for (unsigned int classBlock = 6; classBlock <= 11; ++classBlock) {
        onPointer<UnlockablesGroup const> group = groups->getGroupForBlockId(classBlock);
        ASSERT_TRUE(group) << classBlock;
        EXPECT_LT(group->getUniqueId(), kWeaponMasteries);
    }
    // Five groups have to yield these five different names, so no two can share a block: a repeat
    // would leave the set one short.
    std::set<std::string> resourceBlocks;
    for (unsigned int g = kWeaponMasteries; g < kMasteries; ++g)
        resourceBlocks.insert(definitions->getGroups()[g].mBlockTypeName);
    EXPECT_EQ(resourceBlocks, (std::set<std::string>{"fire", "water", "earth", "wind", "shadow"}));
}

TEST_F(ShippedInventoryTest, IdsRunInDocumentOrderAwardBeforeUnlockable)
{
    // Ids 1 to 3 belong to the scrolls. Each level then takes two, the award first: the first
    // level of group 0 has 4 and 5, the next 6 and 7. Saves refer to items by these numbers, so
    // inserting a level in the middle of the document would shift the ids after it.
    int next = 4;
    for (unsigned int g = 0; g < kMasteries; ++g) {
        onPointer<UnlockablesGroup const> group = groups->getGroupWithId(g);
        for (unsigned int level = 0; level < group->getNumUnlockables(); ++level) {
            onPointer<IInventoryItem const> item = group->getUnlockableItem(level)->getInventoryItem();
            onPointer<IInventoryItem const> award = item->getReferencedItem();
            ASSERT_TRUE(award) << g << " " << level;
            EXPECT_EQ(award->getUniqueId(), next);
            EXPECT_EQ(item->getUniqueId(), next + 1);
            next += 2;
        }
    }
    // next is now one past the last id. Ids start at 1, so next - 1 is the count with the scrolls
    // included, and an item outside the masteries would show up as a surplus.
    EXPECT_EQ(InventoryItemRepository::Instance()->getNumItems(), next - 1);
}

TEST_F(ShippedInventoryTest, LevelsAskMoreAsTheyRise)
{
    for (unsigned int g = 0; g < kMasteries; ++g) {
        onPointer<UnlockablesGroup const> group = groups->getGroupWithId(g);
        SCOPED_TRACE(group->getName().str());
        bool const weapons = g < kWeaponMasteries;
        // Starting from zero also makes the first level ask for at least level 1 and cost more
        // than nothing, as the comparisons are strict. The values restart for each mastery.
        int previousLevel = 0;
        float previousCost = 0.0f;
        unsigned int previousCrystals = 0;
        for (unsigned int level = 0; level < group->getNumUnlockables(); ++level) {
            SCOPED_TRACE(level);
            onPointer<IInventoryItem const> item = group->getUnlockableItem(level)->getInventoryItem();
            EXPECT_GT(item->getRequiredOverallLevel(), previousLevel);
            previousLevel = item->getRequiredOverallLevel();
            EXPECT_FALSE(item->getName().str().empty());
            EXPECT_FALSE(item->getDescription().str().empty());
            onPointer<IInventoryItem const> award = item->getReferencedItem();
            EXPECT_FALSE(award->getName().str().empty());
            EXPECT_FALSE(award->getDescription().str().empty());
            std::map<int, float> bonus;
            award->adjustBlockMultipliers(bonus);
            EXPECT_FALSE(bonus.empty());
            for (auto const& [type, amount] : bonus) {
                EXPECT_GT(amount, 0.0f);
                EXPECT_LE(amount, 0.5f);
            }
            if (weapons) {
                onPointer<Blueprint const> plans(item);
                ASSERT_TRUE(plans);
                onPointer<Equipment const> weapon(award);
                ASSERT_TRUE(weapon);
                EXPECT_EQ(weapon->getEquipmentType(), EQUIPMENT_TYPE_WEAPON);
                float const cost = total(plans->getResourceCost());
                EXPECT_GT(cost, previousCost);
                previousCost = cost;
                EXPECT_GT(plans->getCrystalsCost(), previousCrystals);
                previousCrystals = plans->getCrystalsCost();
                // Winnable in the Smith: at most one resource to collect per two seconds of its clock.
                float const collect = total(plans->getResourceRequiredOut());
                EXPECT_GT(collect, 0.0f);
                EXPECT_GE(plans->getTimeToBuild(), 90.0f);
                EXPECT_LE(plans->getTimeToBuild(), 300.0f);
                // A clock of 90 seconds allows up to 45 resources, one of 300 up to 150.
                EXPECT_LE(collect, plans->getTimeToBuild() / 2.0f);
                // Ids 0 to 4 are the ones a build may ask for; the amount for block ids 5 to 17
                // must be zero.
                for (int block = 5; block < 18; ++block)
                    EXPECT_EQ(plans->getResourceRequiredOut()[block], 0.0f);
            } else {
                onPointer<Magicbook const> book(item);
                ASSERT_TRUE(book);
                EXPECT_TRUE(onPointer<Skill const>(award));
                float const cost = total(book->getResourceCost());
                EXPECT_GT(cost, previousCost);
                previousCost = cost;
                EXPECT_GT(book->getCrystalsCost(), previousCrystals);
                previousCrystals = book->getCrystalsCost();
                EXPECT_GE(book->getNumTurns(), 3u);
            }
        }
    }
}

// Boards use the Tower's elemental blocks, settled at the bottom, with no run ready to pop, and
// every kind in threes so the whole board can go.
TEST_F(ShippedInventoryTest, MagicbookBoardsAreSettledAndClearable)
{
    std::set<int> const elementals{12, 13, 14, 15, 16};
    for (unsigned int g = kWeaponMasteries; g < kMasteries; ++g) {
        onPointer<UnlockablesGroup const> group = groups->getGroupWithId(g);
        std::size_t previousBlocks = 0;
        for (unsigned int level = 0; level < group->getNumUnlockables(); ++level) {
            SCOPED_TRACE(group->getName().str() + " " + std::to_string(level + 1));
            onPointer<Magicbook const> book(group->getUnlockableItem(level)->getInventoryItem());
            auto const& grid = book->getInitialGridSetup();
            ASSERT_EQ(grid.size(), 6u);
            std::map<int, int> counts;
            for (int x = 0; x < 6; ++x) {
                ASSERT_EQ(grid[x].size(), 7u);
                // y grows downwards, so in each column empty cells (id 5) may come just before the
                // first block. A column 5, 5, 5, 12, 13, 12, 14 is settled; one that starts 5, 12,
                // 5 fails at y = 2.
                bool seenBlock = false;
                for (int y = 0; y < 7; ++y) {
                    int const id = grid[x][y];
                    if (id == 5) {
                        EXPECT_FALSE(seenBlock) << "gap below a block in column " << x;
                        continue;
                    }
                    seenBlock = true;
                    EXPECT_TRUE(elementals.count(id)) << id;
                    ++counts[id];
                    // Looking back two cells is enough, since a run of three is caught at its last
                    // cell; the tests on x and y come first to keep the indexes in range. Empty
                    // cells have been skipped, so three of them do not count as a run.
                    bool const rowRun = x >= 2 && grid[x - 1][y] == id && grid[x - 2][y] == id;
                    bool const columnRun = y >= 2 && grid[x][y - 1] == id && grid[x][y - 2] == id;
                    EXPECT_FALSE(rowRun || columnRun) << x << "," << y;
                }
            }
            std::size_t blocks = 0;
            for (auto const& [id, count] : counts) {
                // Counts such as 3 and 6 pass and 4 fails. Their sum has to grow from board to
                // board within a mastery, and must be above 0 on the first.
                EXPECT_EQ(count % 3, 0) << id;
                blocks += static_cast<std::size_t>(count);
            }
            EXPECT_GT(blocks, previousBlocks);
            previousBlocks = blocks;
        }
    }
}

// The recorded solutions: one per board, within its moves, each a swap of neighbouring blocks.
// Replaying them through the puzzle model comes with the Tower mode.
TEST_F(ShippedInventoryTest, EveryBoardHasARecordedSolution)
{
    std::ifstream in(sourceDir() / "tests" / "unit" / "Character" / "data" / "magicbook_solutions.txt");
    std::map<std::pair<std::string, unsigned int>, std::pair<unsigned int, std::vector<std::string>>> solutions;
    // Each line holds the block name, the level, the number of turns and then the moves until the
    // line ends. A missing file gives no lines, and the count below then fails.
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string block;
        unsigned int level = 0, turns = 0;
        fields >> block >> level >> turns;
        std::vector<std::string> moves;
        for (std::string move; fields >> move;)
            moves.push_back(move);
        solutions[{block, level}] = {turns, moves};
    }
    ASSERT_EQ(solutions.size(), 20u);
    for (unsigned int g = kWeaponMasteries; g < kMasteries; ++g) {
        onPointer<UnlockablesGroup const> group = groups->getGroupWithId(g);
        for (unsigned int level = 0; level < group->getNumUnlockables(); ++level) {
            std::string const block = definitions->getGroups()[g].mBlockTypeName;
            SCOPED_TRACE(block + " " + std::to_string(level + 1));
            onPointer<Magicbook const> book(group->getUnlockableItem(level)->getInventoryItem());
            // The file numbers levels from 1, the repository from 0.
            auto found = solutions.find({block, level + 1});
            ASSERT_NE(found, solutions.end());
            EXPECT_EQ(found->second.first, book->getNumTurns());
            EXPECT_FALSE(found->second.second.empty());
            EXPECT_LE(found->second.second.size(), book->getNumTurns());
            for (std::string const& move : found->second.second) {
                int x1, y1, x2, y2;
                ASSERT_EQ(std::sscanf(move.c_str(), "%d,%d-%d,%d", &x1, &y1, &x2, &y2), 4) << move;
                // The distance in steps: 2,5 to 3,5 is 1, a diagonal pair gives 2 and the same
                // cell 0.
                EXPECT_EQ(std::abs(x1 - x2) + std::abs(y1 - y2), 1) << move;
                for (int v : {x1, x2})
                    EXPECT_TRUE(v >= 0 && v < 6) << move;
                for (int v : {y1, y2})
                    EXPECT_TRUE(v >= 0 && v < 7) << move;
            }
            auto const& grid = book->getInitialGridSetup();
            // Just the first move can be judged against the preset grid, since later ones act on a
            // board that earlier moves have changed.
            int x1, y1, x2, y2;
            std::sscanf(found->second.second.front().c_str(), "%d,%d-%d,%d", &x1, &y1, &x2, &y2);
            EXPECT_NE(grid[x1][y1], 5); // the first move swaps two blocks of the preset board
            EXPECT_NE(grid[x2][y2], 5);
        }
    }
}

// Level by level a player can always take some level-up until every mastery is complete.
TEST_F(ShippedInventoryTest, EveryLevelIsReachable)
{
    onPointer<CharacterDescriptor> hero = newCharacter();
    enterLocalAccount(hero);
    unsigned int taken = 0;
    // Goes on until a full pass over the groups takes nothing. After each level taken, the break
    // starts again from group 0, since the higher L may open a group refused before. It ends
    // because the levels run out, provided that increaseUnlockableLevel accepts what
    // canUnlockNextLevel allows.
    for (bool progressed = true; progressed;) {
        progressed = false;
        for (unsigned int g = 0; g < kMasteries; ++g) {
            int const current = hero->getCurrentLevelForGroup(g);
            // -1 means that no level is taken and there is no award to win yet; the cast to
            // unsigned below relies on this test.
            if (current >= 0) {
                onPointer<IInventoryItem const> last = groups->getGroupWithId(g)
                                                           ->getUnlockableItem(static_cast<unsigned int>(current))
                                                           ->getInventoryItem();
                hero->addItemToInventory(last->getReferencedItem()); // its game won
            }
            if (hero->canUnlockNextLevel(g)) {
                hero->increaseUnlockableLevel(g);
                ++taken;
                progressed = true;
                break;
            }
        }
    }
    unsigned int levels = 0;
    for (unsigned int g = 0; g < kMasteries; ++g) {
        EXPECT_TRUE(hero->hasUnlockedAllLevels(g)) << g;
        levels += groups->getGroupWithId(g)->getNumUnlockables();
    }
    EXPECT_EQ(taken, levels);
    // With 11 complete masteries and one more for completing them all, the overall level is levels
    // + 12, so the limit of 100 leaves room for 88 levels.
    EXPECT_EQ(hero->numericLevelBasedOnUnlockableGroupLevels(), levels + kMasteries + 1);
    EXPECT_LE(hero->numericLevelBasedOnUnlockableGroupLevels(), 100u);
}

#ifdef QUELM_RESOURCES_DIR
TEST_F(ShippedInventoryTest, EveryIconIsInTheBundle)
{
    fs::path const resources(QUELM_RESOURCES_DIR);
    if (!fs::exists(resources / "inventory.xml"))
        GTEST_SKIP() << "the bundle is not built";
    // Compared byte for byte, so an edited source file with a stale bundle fails.
    EXPECT_EQ(readFile(resources / "inventory.xml"), readFile(sourceDir() / "resources" / "inventory.xml"));
    // A fatal check in a lambda leaves just the lambda, so a null icon is reported without being
    // read and the loop goes on to the next.
    auto expectIcon = [&](onRetainedPtr<NSString> const& icon) {
        ASSERT_TRUE(icon);
        EXPECT_TRUE(fs::exists(resources / *icon)) << *icon;
    };
    for (unsigned int g = 0; g < kMasteries; ++g) {
        onPointer<UnlockablesGroup const> group = groups->getGroupWithId(g);
        expectIcon(group->getGroupIcon());
        for (unsigned int level = 0; level < group->getNumUnlockables(); ++level) {
            onPointer<IInventoryItem const> item = group->getUnlockableItem(level)->getInventoryItem();
            expectIcon(item->getIconFilenameSmall());
            expectIcon(item->getReferencedItem()->getIconFilenameSmall());
        }
    }
}
#endif

#ifdef QUELM_RESOURCES_DIR
// The launch step reads the bundle's copy: the same masteries as the source file.
TEST_F(CharacterTest, LaunchReadsTheDefinitionsFromTheBundle)
{
    if (!fs::exists(fs::path(QUELM_RESOURCES_DIR) / "inventory.xml"))
        GTEST_SKIP() << "the bundle is not built";
    // This test uses CharacterTest itself, so the source file is not read first and the masteries
    // counted below come from the bundle.
    InventorySerializer::readBundledDefinitions();
    EXPECT_EQ(UnlockablesRepository::Instance()->getNumUnlockablesGroups(), 11u);
    EXPECT_EQ(*UnlockablesRepository::Instance()->getGroupWithId(0)->getName(), "Sorcerer");
    EXPECT_EQ(InventoryItemRepository::Instance()->findItem<Equipment>(4)->getUniqueId(), 4);
}
#endif
