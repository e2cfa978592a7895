// The Smith's rules with worked numbers: its saved parameter keys and state id, the factory's
// refusals, the goal rule, the saved weapon usage and goal, the rewards at game over, the
// board view's counters and timer, the paused page's percentage and quota rows, the location
// screen's lock rule and payment, the weapon list's level rule and layout, the weapon slots,
// and the tool insertion dialog's texts, row and layout.
#include "SmithTestSupport.h"
#include "support/StarterItems.h"

#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameModel.h"
#include "Game/BlockGame/Policies/ResourcesAndXpScorePolicy.h"
#include "Game/BlockGame/Smithing/SmithingGameState.h"
#include "Game/BlockGame/Smithing/SmithingGameTurnPolicy.h"
#include "Game/BlockGame/Smithing/SmithingGameView.h"
#include "Game/BlockGame/Smithing/SmithingStateParameters.h"
#include "Game/Equipment.h"
#include "Game/InGameMenu/Smithing/DialogTypeSmithingChooseTool.h"
#include "Game/InGameMenu/Smithing/EquippedToolsView.h"
#include "Game/InGameMenu/Smithing/SmithScreenParts.h"
#include "Game/InGameMenu/Smithing/SmithingStartupView.h"
#include "Game/InGameMenu/Smithing/ToolsSelectionView.h"
#include "Game/MainMenu/ItemViews/IconWithStatsTripletView.h"
#include "Game/MainMenu/ItemViews/ItemDescriptionView.h"
#include "Game/MainMenu/ItemViews/ResourceCostViews.h"
#include "GameComponent/ComponentContainer.h"

#include <set>

using namespace smithtest;

namespace {

// These ids do double duty: they are the resource ids given to ResourceInventory and the indexes
// into the vector made by collected. Some expectations also rest on the block set listing them in
// this order, such as fire and earth giving goal slots 0 and 2.
constexpr int kFire = 0, kWater = 1, kEarth = 2, kWind = 3, kShadow = 4;

// The pack is taken by non-const reference because the same serialize method both writes and
// reads, depending on the serializer it is handed.
std::string write(SmithingStateParameters& pack)
{
    return keyedBytes([&](ISerializer* s) { pack.serialize(s); });
}

// Reading starts from a default-constructed pack, so a key that the stream lacks shows up as
// whatever the constructor set.
onPointer<SmithingStateParameters> read(std::string const& bytes)
{
    onPointer<SmithingStateParameters> pack(new SmithingStateParameters);
    readKeyed(bytes, [&](ISerializer* s) { pack->serialize(s); });
    return pack;
}

// A stream holding just these int keys, in this order.
std::string ints(std::vector<std::pair<char const*, int>> const& values)
{
    return keyedBytes([&](ISerializer* s) {
        for (auto [key, value] : values) {
            int v = value;
            s->io(key, v);
        }
    });
}

// Amounts are added onto an empty inventory, so an id that is not listed keeps the inventory's
// starting amount. The tests count on that being zero.
ResourceInventory inventory(std::initializer_list<std::pair<int, float>> amounts)
{
    ResourceInventory result;
    for (auto [id, amount] : amounts)
        result.adjustResource(id, amount);
    return result;
}

// The vector has one entry per block type, zero unless listed. An id given twice keeps its last
// amount, as this assigns and does not add. Ids must lie from 0 up to, but not including,
// numBlockTypes, since the write has no range check.
std::vector<float> collected(std::initializer_list<std::pair<int, float>> amounts)
{
    std::vector<float> result(ResourceInventory::numBlockTypes(), 0.0f);
    for (auto [id, amount] : amounts)
        result[std::size_t(id)] = amount;
    return result;
}

// It adds nothing to SmithTest's set-up, so each test here starts with freshly loaded catalogues
// and shares none with its neighbours.
class SmithRulesTest : public SmithTest
{
};

} // namespace

TEST_F(SmithRulesTest, TheStateIsRegisteredUnderItsNameAndPlaysAsModeFour)
{
    // The id is the hash of the creating function's name, so renaming that function in its
    // registration changes the id by which the state is looked up.
    EXPECT_EQ(ObjectFactoryRegistrarcreateSmithingGameState::sAutoRegistrar,
              onSdbmHashedString("createSmithingGameState"));
    EXPECT_EQ(kSmithingGameMode, 4);
    EXPECT_TRUE(
        ObjectFactory::Instance().getFunctionByID(ObjectFactoryRegistrarcreateSmithingGameState::sAutoRegistrar));
    onPointer<ObjectFactory::IParameters> empty = ObjectFactoryRegistrarcreateSmithingGameState::getEmptyParameters();
    EXPECT_TRUE(onPointer<SmithingStateParameters>(empty));
}

TEST_F(SmithRulesTest, ThePackSavesItsBlueprintThenTheWeaponCountThenEachWeaponInOrder)
{
    onPointer<Blueprint const> blueprint = blueprintAt(0);
    ASSERT_TRUE(blueprint);
    SmithingStateParameters pack({6, 9, 11}, blueprint);
    std::string const xml = write(pack);
    // Each search string is a whole record, with key hash, size and value, so a position is found
    // only when both the key and its value are right. The array lists the records in the order
    // expected in the stream.
    std::size_t const at[] = {xml.find(keyedIntValue("selected_blueprint", blueprint->getUniqueId())),
                              xml.find(keyedIntValue("num_choosen_wilds", 3)),
                              xml.find(keyedIntValue("wildblock_0", 6)), xml.find(keyedIntValue("wildblock_1", 9)),
                              xml.find(keyedIntValue("wildblock_2", 11))};
    // Checking each neighbouring pair is enough to prove the order of the five records. The
    // missing-record check comes first because npos is the largest position and would pass the
    // less-than test as a right-hand side.
    for (std::size_t i = 0; i < 5; ++i) {
        ASSERT_NE(at[i], std::string::npos) << i;
        if (i > 0) {
            EXPECT_LT(at[i - 1], at[i]);
        }
    }
    onPointer<SmithingStateParameters> back = read(xml);
    EXPECT_EQ(back->mWildBlockIds, (std::vector<int>{6, 9, 11}));
    // The pointers themselves are compared. The stream holds just the blueprint's id, so reading
    // must find the catalogue's own object again and not make a copy.
    EXPECT_EQ(back->mSelectedBlueprint.get(), blueprint.get());

    SmithingStateParameters none({}, blueprint);
    std::string const noWeapons = write(none);
    EXPECT_NE(noWeapons.find(keyedIntValue("num_choosen_wilds", 0)), std::string::npos);
    // The first five characters of the record are '&' and the four hash bytes. Searching for those
    // alone shows that the key is absent whatever value it might carry.
    EXPECT_EQ(noWeapons.find(keyedIntValue("wildblock_0", 0).substr(0, 5)), std::string::npos);
    EXPECT_TRUE(read(noWeapons)->mWildBlockIds.empty());
}

// In the gap case the count of 3 makes the reader try places 0, 1 and 2. Place 1 has no key and is
// left out, so 6 and 11 move together to {6, 11} with no filler between them. A count of -4 reads
// no weapon even though wildblock_0 is there, and an id without a blueprint leaves a null pointer
// and does not fail the read.
TEST_F(SmithRulesTest, MissingKeysGiveTheDefaultsAndAGapInTheWeaponsIsSkipped)
{
    struct Case
    {
        char const* name;
        std::vector<std::pair<char const*, int>> keys;
        std::vector<int> weapons;
        bool blueprint;
    } const cases[] = {
        {"no keys", {}, {}, false},
        {"a gap", {{"num_choosen_wilds", 3}, {"wildblock_0", 6}, {"wildblock_2", 11}}, {6, 11}, false},
        {"no such blueprint", {{"selected_blueprint", 99999}}, {}, false},
        {"a negative count", {{"num_choosen_wilds", -4}, {"wildblock_0", 6}}, {}, false},
        {"the first blueprint", {{"selected_blueprint", blueprintAt(0)->getUniqueId()}}, {}, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        onPointer<SmithingStateParameters> pack = read(ints(c.keys));
        EXPECT_EQ(pack->mWildBlockIds, c.weapons);
        EXPECT_EQ(bool(pack->mSelectedBlueprint), c.blueprint);
    }
}

TEST_F(SmithRulesTest, TheFactoryRefusesPacksItCannotPlayAndBuildsViewThenModel)
{
    onPointer<Blueprint const> blueprint = blueprintAt(0);
    // Wraps the weapons and blueprint in a pack as the factory's callers would, so each refusal
    // below differs from a playable pack in one thing. The two calls before it pass no pack at all
    // and a pack of another type.
    auto build = [](std::vector<int> weapons, onPointer<Blueprint const> b) {
        return createSmithingGameState(onPointer<ObjectFactory::IParameters>(new SmithingStateParameters(weapons, b)));
    };
    EXPECT_FALSE(createSmithingGameState(nullptr));
    EXPECT_FALSE(createSmithingGameState(onPointer<ObjectFactory::IParameters>(new ObjectFactory::NoParameters)));
    EXPECT_FALSE(build({}, nullptr));         // a blueprint no longer in the catalogue
    EXPECT_FALSE(build({kEarth}, blueprint)); // a resource block is no weapon
    EXPECT_FALSE(build({999}, blueprint));    // no block type at all
    EXPECT_FALSE(build({-1}, blueprint));

    // The same blueprint with two real weapon blocks is accepted, which shows that the refusals
    // above came from the weapon ids and not from the blueprint.
    onPointer<ComponentContainer> state = build({6, 11}, blueprint);
    ASSERT_TRUE(state);
    auto const& children = state->getAllComponents();
    // The order of the children matters to the lines below: the view is at index 0 and the model
    // at index 1.
    ASSERT_EQ(children.size(), 2u);
    EXPECT_TRUE(onPointer<SmithingGameView>(children[0]));
    onPointer<BlockGameModel> model(children[1]);
    ASSERT_TRUE(model);
    auto* turn = dynamic_cast<SmithingGameTurnPolicy*>(model->getPolicies().mTurn.get());
    ASSERT_TRUE(turn);
    EXPECT_EQ(turn->getNumWildBlocksChosen(), 2u);
    EXPECT_EQ(turn->getBlueprintInformation().get(), blueprint.get());
    ASSERT_TRUE(turn->getCharacterActor()); // owned by the policy, freed with it
    // Both must point at one object. The turn policy's settings for time and grace would otherwise
    // not be those the model uses to end the game.
    EXPECT_EQ(turn->getGameOverPolicy(), model->getPolicies().mGameOver.get());
    // The time limit comes from the blueprint, so a different blueprint gives a game of different
    // length.
    EXPECT_FLOAT_EQ(turn->getGameOverPolicy()->getTotalGameTime(), blueprint->getTimeToBuild());
    EXPECT_TRUE(turn->getGameOverPolicy()->hasTopOption());
    EXPECT_TRUE(turn->getGameOverPolicy()->hasTimeOption());
    EXPECT_FLOAT_EQ(turn->getGameOverPolicy()->getTopGraceTime(), 2.5f);
}

// Both sides are cut to whole numbers before they are compared. Fire at 9.9 counts as 9 and misses
// 10, and shadow at 3.99 counts as 3 and misses 4 even though fire is already past its goal. A
// goal of 0.5 counts as 0, so collecting nothing meets it.
TEST_F(SmithRulesTest, TheGoalIsMetWhenEveryWholeAmountReachesItsGoal)
{
    std::vector<onPointer<BlockData const>> const set =
        BlockSetRepository::Instance()->getSmithingBlockSetWithFrequencies()->getBlockSet();
    struct Case
    {
        char const* name;
        ResourceInventory goal;
        std::vector<float> got;
        GameOverState expected;
    } const cases[] = {
        {"fire 9.9 of 10", inventory({{kFire, 10}}), collected({{kFire, 9.9f}}), kGameNotOver},
        {"fire 10.0 of 10", inventory({{kFire, 10}}), collected({{kFire, 10.0f}}), kGameCompleted},
        {"fire 10, shadow 3 of 4", inventory({{kFire, 10}, {kShadow, 4}}), collected({{kFire, 12}, {kShadow, 3.99f}}),
         kGameNotOver},
        {"more than asked", inventory({{kWater, 2}, {kWind, 1}}), collected({{kWater, 7}, {kWind, 1}}), kGameCompleted},
        {"no goal at all", inventory({}), collected({}), kGameCompleted},
        {"goal below one", inventory({{kEarth, 0.5f}}), collected({}), kGameCompleted},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SmithingGameTurnPolicy::goalRule(set, c.goal, c.got), c.expected);
    }
    // The rule walks the block set and not the goal. With an empty set nothing is checked, so a
    // goal of 10 fire with none collected still counts as completed.
    EXPECT_EQ(SmithingGameTurnPolicy::goalRule({}, inventory({{kFire, 10}}), collected({})), kGameCompleted);
}

TEST_F(SmithRulesTest, TextsAndTheSavedWeaponUsageAndGoal)
{
    std::vector<onPointer<BlockData const>> tools{BlockSetRepository::Instance()->getBlockWithID(6),
                                                  BlockSetRepository::Instance()->getBlockWithID(9)};
    // The score policy and the blueprint's history are null here. That is enough because this test
    // never reaches onGameOver, which is where the rewards test supplies them.
    onPointer<SmithingGameTurnPolicy> turn(new SmithingGameTurnPolicy(nullptr, inventory({{kFire, 12}, {kShadow, 10}}),
                                                                      tools, blueprintAt(0), nullptr, {}));
    std::vector<std::string> intro;
    turn->getIntroductoryText(intro);
    EXPECT_EQ(intro, (std::vector<std::string>{"Begin Blueprint"}));
    EXPECT_EQ(turn->getGameOverText(kGameCompleted), "Completed!");
    EXPECT_EQ(turn->getGameOverText(kGameFailed), "Failed");
    // A silent end has no wording of its own and reads the same as a failure.
    EXPECT_EQ(turn->getGameOverText(kGameEndedSilently), "Failed");
    EXPECT_TRUE(turn->allowRefreshOfBlocks());

    // The board is 6 columns by 9 rows, so row 8, used below, is the last row.
    onPointer<BlockGameData> data(
        new BlockGameData(BlockSetRepository::Instance()->getSmithingBlockSetWithFrequencies(), 6, 9,
                          SmithAccount::smithingStatistics(), nullptr));
    turn->startGame(data);
    // The first argument is an index into tools and not a block id. Index 1 is block 9, which is
    // then expected at column 2, row 8. Using it also marks the second weapon as spent, and the
    // saved usage below depends on that.
    turn->chooseToolBlockToReplaceWith(1, 2, 8, data, nullptr);
    EXPECT_EQ(data->getBlockAtLocation(2, 8).getBlockTypeId(), 9u);
    std::string const xml = keyedBytes([&](ISerializer* s) { turn->serialize(s, data); });
    // Builds just the four hash bytes, low byte first, as they stand in the stream. Leaving out
    // the value lets the search find a key without knowing how its contents are laid out.
    auto hash = [](char const* key) {
        uint32_t const v = onSdbmHash(key);
        return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    };
    std::size_t const usage = xml.find(hash("wild_blocks_usage"));
    std::size_t const goal = xml.find(hash("num_resource_types"));
    ASSERT_NE(usage, std::string::npos);
    ASSERT_NE(goal, std::string::npos);
    // The order of the two keys is part of the saved format, so it is pinned here apart from the
    // values.
    EXPECT_LT(usage, goal);

    // The goal starts empty and no weapon has been used, so the 12 fire, 10 shadow and the used
    // second weapon checked below can only have come from the stream. The same two tools are
    // passed, to match the two usage flags that were saved.
    onPointer<SmithingGameTurnPolicy> restored(
        new SmithingGameTurnPolicy(nullptr, inventory({}), tools, blueprintAt(0), nullptr, {}));
    readKeyed(xml, [&](ISerializer* s) { restored->serialize(s, data); });
    EXPECT_EQ(restored->getToolUsage(), (std::vector<bool>{false, true}));
    EXPECT_FLOAT_EQ(restored->getGoalResourceInventory().getByIndex(kFire), 12.0f);
    EXPECT_FLOAT_EQ(restored->getGoalResourceInventory().getByIndex(kShadow), 10.0f);
}

TEST_F(SmithRulesTest, SuccessSolvesTheBlueprintGivesTheWeaponAndSavesOnceFailureChangesNothing)
{
    ASSERT_TRUE(quelm::test::makeAccountAsTheFlowDoes());
    onPointer<CharacterDescriptor> character = SmithAccount::character();
    ASSERT_TRUE(character);
    EXPECT_TRUE(quelm::test::giveFirstItemOfEveryMasteryIfNone<Blueprint>(*character));
    // The second call reports false because the first one already gave the character a blueprint,
    // so the helper can be repeated without adding more.
    EXPECT_FALSE(quelm::test::giveFirstItemOfEveryMasteryIfNone<Blueprint>(*character));
    // The counter is static so that the saver can be a lambda without captures. It is set to zero
    // again on the next line because a static keeps its value if the test runs twice in one
    // process.
    static int saves = 0;
    saves = 0;
    ITurnPolicy::setAccountSaver([] { ++saves; });
    onPointer<Blueprint const> blueprint = blueprintAt(0);
    onPointer<IInventoryItem const> weapon = blueprint->getReferencedItem();
    ASSERT_TRUE(weapon);
    // Without this check the later ownership test would prove nothing, as the character might have
    // held the weapon from the start.
    ASSERT_FALSE(character->ownsItem(weapon.get()));
    std::vector<onPointer<BlockData const>> tools;

    // Ends one game with the given state by calling onGameOver directly, without playing the
    // board. Each call builds new data and policies, so the character and its history are what
    // carries over from the failed game to the completed one. The score policy is declared before
    // the turn policy that points at it and so outlives it.
    auto play = [&](GameOverState end) {
        onPointer<BlockGameData> data(
            new BlockGameData(BlockSetRepository::Instance()->getSmithingBlockSetWithFrequencies(), 6, 9,
                              SmithAccount::smithingStatistics(), nullptr));
        onPointer<ResourcesAndXpScorePolicy> score(
            new ResourcesAndXpScorePolicy(false, false, false, true, character.get(), data.get()));
        onPointer<SmithingGameTurnPolicy> turn(
            new SmithingGameTurnPolicy(score.get(), blueprint->getResourceRequiredOut(), tools, blueprint,
                                       character->getBlueprintHistory(blueprint).get(), {}));
        turn->onGameOver(data, end);
    };
    play(kGameFailed);
    EXPECT_FALSE(character->getBlueprintHistory(blueprint)->hasBeenCompleted());
    EXPECT_FALSE(character->ownsItem(weapon.get()));
    // A failed game still saves the account once, though the blueprint and the weapon stay as they
    // were. The completed game below brings the count to 2, one save per game.
    EXPECT_EQ(saves, 1);
    play(kGameCompleted);
    EXPECT_TRUE(character->getBlueprintHistory(blueprint)->hasBeenCompleted());
    EXPECT_TRUE(character->ownsItem(weapon.get()));
    EXPECT_EQ(saves, 2);
    // The saver is shared by every turn policy, so it is cleared here. Otherwise games in later
    // tests would go on calling this test's counter.
    ITurnPolicy::setAccountSaver(nullptr);
}

// Counters stand 62 apart around the middle of the 320 wide view, at 160 + (k - (n - 1) / 2) * 62.
// For n = 5 and k = 0 that is 160 - 124 = 36, and for n = 2 the pair stands at 160 - 31 = 129 and
// 160 + 31 = 191. No counters gives an empty list.
TEST_F(SmithRulesTest, CountersAreCentredByTheirNumberAndTheTimerReadsWholeSeconds)
{
    struct Case
    {
        unsigned int n;
        std::vector<float> x;
    } const cases[] = {{5, {36, 98, 160, 222, 284}}, {2, {129, 191}}, {1, {160}}, {0, {}}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.n);
        std::vector<onVector2> const centres = SmithingGameView::counterCentres(c.n, 320.0f);
        ASSERT_EQ(centres.size(), c.x.size());
        for (std::size_t k = 0; k < centres.size(); ++k) {
            EXPECT_FLOAT_EQ(centres[k].x, c.x[k]);
            EXPECT_FLOAT_EQ(centres[k].y, 60.0f);
        }
    }
    std::vector<onPointer<BlockData const>> const set =
        BlockSetRepository::Instance()->getSmithingBlockSetWithFrequencies()->getBlockSet();
    // The result holds positions in the block set and not amounts. A resource gets a slot when its
    // whole goal is at least 1, so 0.5 water gets none.
    EXPECT_EQ(SmithingGameView::goalSlotsFor(set, inventory({{kFire, 10}, {kEarth, 5}})),
              (std::vector<unsigned int>{0, 2}));
    EXPECT_TRUE(SmithingGameView::goalSlotsFor(set, inventory({{kWater, 0.5f}})).empty());
    EXPECT_TRUE(SmithingGameView::goalSlotsFor(set, inventory({})).empty());
    EXPECT_EQ(SmithingGameView::goalSuffix(10.0f), "/10");
    // Goals are cut down, not rounded: 5.9 reads as 5, which is also the amount the goal rule asks
    // for.
    EXPECT_EQ(SmithingGameView::goalSuffix(5.9f), "/5");
    char text[25];
    // The timer rounds to the nearest second, unlike the goal text: 59.6 reads 60, and 0.4 reads 0
    // while a little time is still left.
    SmithingGameView::formatTimer(59.6f, text);
    EXPECT_STREQ(text, "60");
    SmithingGameView::formatTimer(0.4f, text);
    EXPECT_STREQ(text, "0");
    onVector2 const icon = SmithingGameView::timerIconTopLeft(320.0f);
    EXPECT_FLOAT_EQ(icon.x, 150.0f);
    EXPECT_FLOAT_EQ(icon.y, 20.0f);
}

// Each amount is cut to a whole number and capped at its own requirement, then the sums are
// divided. With 15 fire and no water against 10 of each, fire counts as 10, giving 10 / 20 = 50
// percent, so a surplus of one kind never covers another. With 12.9 of 20 it is 12 / 20 = 60, not
// 64. One of seven is 14.28 and shows 14. Needing nothing gives 0 rather than a division by zero.
TEST_F(SmithRulesTest, PercentCompleteCountsEachResourceUpToItsRequirement)
{
    std::vector<onPointer<BlockData const>> const set =
        BlockSetRepository::Instance()->getSmithingBlockSetWithFrequencies()->getBlockSet();
    struct Case
    {
        char const* name;
        ResourceInventory goal;
        ResourceInventory got;
        int percent;
        std::size_t quotaRows;
    } const cases[] = {
        {"15 of 10 each", inventory({{kFire, 10}, {kWater, 10}}), inventory({{kFire, 15}, {kWater, 15}}), 100, 1},
        {"15 fire, no water", inventory({{kFire, 10}, {kWater, 10}}), inventory({{kFire, 15}}), 50, 1},
        {"nothing needed", inventory({}), inventory({{kFire, 15}}), 0, 0},
        {"12.9 of 20", inventory({{kEarth, 20}}), inventory({{kEarth, 12.9f}}), 60, 1},
        {"three kinds", inventory({{kFire, 1}, {kWater, 1}, {kEarth, 1}}), inventory({}), 0, 1},
        {"four kinds", inventory({{kFire, 1}, {kWater, 1}, {kEarth, 1}, {kWind, 1}}), inventory({}), 0, 2},
        {"five kinds", inventory({{kFire, 3}, {kWater, 1}, {kEarth, 1}, {kWind, 1}, {kShadow, 1}}),
         inventory({{kFire, 1}}), 14, 2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SpecialGameStateForSmithingMenu state;
        state.mBlockSet = set;
        state.mGoalResources = c.goal;
        state.mCollectedResources = c.got;
        EXPECT_EQ(SmithingProgress::scan(state).percentComplete(), c.percent);
        // A row holds up to three quotas, so three kinds fit in one row and a fourth opens a
        // second. With nothing needed there is no row.
        EXPECT_EQ(SmithScreens::quotaRows(state, 280.0f).size(), c.quotaRows);
    }
    // The paused page rounds the time as the board's timer does, so both show 60 for 59.6.
    EXPECT_EQ(SmithScreens::secondsRemainingText(59.6f), "60 Seconds Remaining");
    EXPECT_EQ(SmithScreens::percentText(50), "50 percent complete");
    EXPECT_EQ(IconWithQuotaStatsTripletView::quotaText(3, 10), "3/10");
}

TEST_F(SmithRulesTest, ABlueprintIsLockedByWholeNumbersAndItsStartPaysWholeNumbers)
{
    std::vector<onPointer<BlockData const>> const resources = BlockSetRepository::Instance()->getResourceBlocks();
    EXPECT_TRUE(SmithingStartupView::isLocked(inventory({{kFire, 9.99f}}), inventory({{kFire, 10}}), resources));
    // 9.2 is less than 9.5, yet the blueprint is open because both count as 9. This has to agree
    // with the payment below, which also takes 9, so a start that is allowed cannot cost more than
    // is owned.
    EXPECT_FALSE(SmithingStartupView::isLocked(inventory({{kFire, 9.2f}}), inventory({{kFire, 9.5f}}), resources));
    EXPECT_FALSE(SmithingStartupView::isLocked(inventory({}), inventory({}), resources));
    // The amounts are negative because the payment is a change to add to the inventory. A cost of
    // 9.5 takes 9 and leaves the fraction, and a resource without a cost stays at 0.
    ResourceInventory const payment =
        SmithingStartupView::paymentFor(inventory({{kFire, 9.5f}, {kShadow, 10}}), resources);
    EXPECT_FLOAT_EQ(payment.getByIndex(kFire), -9.0f);
    EXPECT_FLOAT_EQ(payment.getByIndex(kShadow), -10.0f);
    EXPECT_FLOAT_EQ(payment.getByIndex(kWater), 0.0f);
}

// The highest level is tried first and, if it is not owned, the one below it. An owned level k
// shows as k + 1, since levels count from 0: level 2 shows 3. A locked row shows k itself, so with
// highest 2 and neither owned it falls to level 1 and shows 1. A highest of -1 still gives weapon
// index 0 and not a negative index.
TEST_F(SmithRulesTest, AWeaponRowShowsTheHighestOwnedLevelAndIsLockedOtherwise)
{
    // The inner lambda copies the set because the outer parameter is gone once owns returns, while
    // the rule calls the result later.
    auto owns = [](std::set<int> owned) { return [owned](int k) { return owned.count(k) > 0; }; };
    struct Case
    {
        char const* name;
        int highest;
        std::set<int> owned;
        bool unlocked;
        int shown;
        int weapon;
    } const cases[] = {
        {"nothing unlocked", -1, {}, false, 0, 0},
        {"level 2 owned", 2, {2}, true, 3, 2},
        {"level 2 not owned, level 1 owned", 2, {1}, true, 2, 1},
        {"neither owned", 2, {}, false, 1, 1},
        {"level 0 not owned", 0, {}, false, 0, 0},
        {"level 0 owned", 0, {0}, true, 1, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        WildBlockView::RowState const state = WildBlockView::levelRule(c.highest, owns(c.owned));
        EXPECT_EQ(state.unlocked, c.unlocked);
        EXPECT_EQ(state.shownLevel, c.shown);
        EXPECT_EQ(state.weaponIndex, c.weapon);
    }
    // In a row 280 wide, the level starts 40 from the right edge and the description is kept 44
    // narrower than the row.
    WildBlockView::Layout const layout = WildBlockView::layoutFor(280);
    EXPECT_FLOAT_EQ(layout.name.width(), 186.0f);
    EXPECT_FLOAT_EQ(layout.level.x(), 240.0f);
    EXPECT_FLOAT_EQ(layout.descriptionMaxWidth, 236.0f);
}

TEST_F(SmithRulesTest, WeaponSlotsReportTheirBlocksLeftToRight)
{
    EquippedToolsView row(ui::Rect(0, 97, 320, 55), nullptr);
    // The 208 is three slots of 56 with two gaps of 20. Centred in 320 that leaves (320 - 208) / 2
    // = 56 on the left, and each next slot starts 76 further on, at 132 and 208.
    EXPECT_EQ(EquippedToolsView::requiredSize().width, 208.0f);
    ASSERT_EQ(row.slots().size(), 3u);
    EXPECT_FLOAT_EQ(row.slots()[0]->frame().x(), 56.0f);
    EXPECT_FLOAT_EQ(row.slots()[1]->frame().x(), 132.0f);
    EXPECT_FLOAT_EQ(row.slots()[2]->frame().x(), 208.0f);
    EXPECT_TRUE(row.getSelectedBlockIDs().empty());
    // The middle slot is filled while the first is still empty. Empty slots are left out of the
    // answer, so the result is {6} and does not tell which slot holds it.
    row.slots()[1]->toolSelected({6, 0});
    EXPECT_EQ(row.getSelectedBlockIDs(), (std::vector<int>{6}));
    // The same weapon may sit in two slots, and the answer keeps both entries.
    row.slots()[2]->toolSelected({6, 0});
    EXPECT_EQ(row.getSelectedBlockIDs(), (std::vector<int>{6, 6}));
    row.slots()[2]->toolSelected({9, -1}); // a negative level changes nothing
    EXPECT_EQ(row.getSelectedBlockIDs(), (std::vector<int>{6, 6}));
    row.slots()[2]->toolSelected({9, 1}); // a filled slot takes the new weapon
    EXPECT_EQ(row.getSelectedBlockIDs(), (std::vector<int>{6, 9}));
}

TEST_F(SmithRulesTest, TheToolDialogSaysWhatCanBeUsedAndSelectsOnlyUnusedBlocks)
{
    // The first number is how many weapons were chosen and the second how many are still unused.
    // With none chosen the message differs from having spent them, although nothing is left to use
    // in either case.
    EXPECT_EQ(DialogTypeSmithingChooseTool::messageFor(0, 0), "No weapon blocks chosen");
    EXPECT_EQ(DialogTypeSmithingChooseTool::messageFor(2, 0), "You have used all of your weapons");
    EXPECT_EQ(DialogTypeSmithingChooseTool::messageFor(2, 1), "Choose a weapon block to use");
    // The width is split into equal parts, one per weapon, and each stands in the middle of its
    // part: 240 / 3 = 80 gives centres 40, 120 and 200. A single weapon gets the whole width and
    // stands at 120.
    EXPECT_FLOAT_EQ(ToolChooseBlockView::centreX(240, 3, 0), 40.0f);
    EXPECT_FLOAT_EQ(ToolChooseBlockView::centreX(240, 3, 1), 120.0f);
    EXPECT_FLOAT_EQ(ToolChooseBlockView::centreX(240, 3, 2), 200.0f);
    EXPECT_FLOAT_EQ(ToolChooseBlockView::centreX(240, 1, 0), 120.0f);

    std::vector<onPointer<BlockData const>> tools{BlockSetRepository::Instance()->getBlockWithID(6),
                                                  BlockSetRepository::Instance()->getBlockWithID(9)};
    // Two weapons in 240 put the centres at 60 and 180. The flags say which are used, in the order
    // of tools, so the first cannot be picked.
    ToolChooseBlockView row(ui::Rect(0, 0, 240, 56), tools, {true, false}, nullptr);
    EXPECT_EQ(row.blockAt({60, 28}), -1); // the first is used
    EXPECT_EQ(row.blockAt({180, 28}), 1);
    EXPECT_EQ(row.blockAt({180 - 23.5f, 28}), -1); // within 5 points of the holder's edge
    // The point halfway between the two weapons belongs to neither.
    EXPECT_EQ(row.blockAt({120, 28}), -1);
    // A used weapon stays in the row at half opacity and is not removed, so the indexes returned
    // by blockAt still match tools.
    EXPECT_FLOAT_EQ(row.blockImages()[0]->alpha(), 0.5f);
    EXPECT_FLOAT_EQ(row.blockImages()[1]->alpha(), 1.0f);
    // Asking blockAt does not select anything. Until a weapon is selected the id is ~0u, with
    // every bit set, because 0 is a real block id.
    EXPECT_EQ(row.getSelectedBlockID(), ~0u);
}
