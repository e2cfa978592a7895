// The Tower's rules with worked numbers: its state id and parameter pack, the board a magicbook
// sets, the moves a swap or a change of gravity costs, the end rule, the texts of the board and
// the outro, the turn policy's saved keys, and what happens at the end of a game.

#include "TowerTestSupport.h"

#include "Game/Accounts/Statistics.h"
#include "Game/Skill.h"
#include "Kernel/Xml/XmlWriter.h"

#include <functional>

using namespace towertest;

namespace {

// Runs the callback inside a document whose root is "saved" and returns its text, so the tests can
// look for whole elements in it.
std::string savedXml(std::function<void(ISerializer*)> const& write)
{
    onPointer<XmlWriter> writer(new XmlWriter("saved"));
    write(writer.get());
    return writer->buildAndGetDocument();
}

void readSavedXml(std::string const& xml, std::function<void(ISerializer*)> const& read)
{
    onPointer<XmlReader> reader = chartest::xmlReader(xml);
    // The scope enters the root element that savedXml wrote and must last as long as the read.
    // Declared after the reader, it is also closed before the reader goes.
    ISerializer::Scope root(reader.get(), "saved");
    read(reader.get());
}

} // namespace

TEST_F(TowerTest, TheStateIdIsTheHashOfTheFactorysNameAndTheEmptyPackNamesNoMagicbook)
{
    EXPECT_EQ(ObjectFactoryRegistrarcreateAlchemyGameState::sAutoRegistrar,
              onSdbmHashedString("createAlchemyGameState"));
    onPointer<AlchemyStateParameters> empty(
        ObjectFactory::Instance().getEmptyParametersByID(ObjectFactoryRegistrarcreateAlchemyGameState::sAutoRegistrar));
    ASSERT_TRUE(empty);
    // An empty pack has to name no magicbook by this marker, which the factory refuses, and not by
    // an id that might belong to an item.
    EXPECT_EQ(empty->mSelectedMagicbook, AlchemyStateParameters::kNoMagicbook);
    EXPECT_STREQ(AlchemyStateParameters::s_RTTI.GetClassName(), "AlchemyStateParameters");
}

TEST_F(TowerTest, ThePackSavesItsMagicbookUnderSelectedMagicbookAndKeepsItWhenTheKeyIsMissing)
{
    AlchemyStateParameters pack(42);
    std::string const xml = savedXml([&](ISerializer* s) { pack.serialize(s); });
    EXPECT_NE(xml.find("<selected_magicbook>42</selected_magicbook>"), std::string::npos) << xml;
    // Starting at 9 and not 42 makes sure that the 42 checked below came from the text.
    AlchemyStateParameters restored(9);
    readSavedXml(xml, [&](ISerializer* s) { restored.serialize(s); });
    EXPECT_EQ(restored.mSelectedMagicbook, 42u);
    AlchemyStateParameters untouched(9);
    // With the key missing, the field keeps the value it had, 9, and is not reset to the marker
    // for no magicbook.
    readSavedXml("<saved></saved>", [&](ISerializer* s) { untouched.serialize(s); });
    EXPECT_EQ(untouched.mSelectedMagicbook, 9u);
}

TEST_F(TowerTest, TheBoardIsTheMagicbooksLayoutAndNothingIsScored)
{
    onPointer<Magicbook const> ember = ownedMagicbook("fire", 1); // "Ember Primer", 5 moves
    TowerGame game(unsigned(ember->getUniqueId()));
    ASSERT_TRUE(game.state);
    game.startPlaying();
    EXPECT_EQ(game.turn->getTotalTurns(), 5);
    EXPECT_EQ(game.data->getNumBoardColumns(), 6);
    EXPECT_EQ(game.data->getNumBoardRows(), 7);
    Magicbook::Grid const& grid = ember->getInitialGridSetup();
    int blocks = 0;
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 7; ++y) {
            // The grid is indexed by column first and then row, the same order as the board's own
            // calls. Row 0 is the top and row 6 the bottom.
            EXPECT_EQ(game.data->getBlockTypeAtLocation(x, y)->getUniqueBlockTypeIdentifier(), grid[x][y]);
            blocks += game.data->isBlockEmpty(x, y) ? 0 : 1;
        }
    EXPECT_EQ(blocks, 9);
    // A cell {"x": 1, "y": 5, "type": "fire_elemental"} holds block type 12.
    EXPECT_EQ(game.data->getBlockTypeAtLocation(1, 5)->getUniqueBlockTypeIdentifier(), 12);
    // Fire, fire, fire along the bottom: they pop, and the score stays 0 with nothing collected.
    game.swap(1, 5, 1, 6);
    // Three seconds give the match time to pop and the blocks above time to land, so the count
    // below is taken on a resting board: 9 - 3 = 6.
    game.run(3.0f);
    blocks = 0;
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 7; ++y)
            blocks += game.data->isBlockEmpty(x, y) ? 0 : 1;
    EXPECT_EQ(blocks, 6); // the three fire blocks are gone, the row above has fallen in
    EXPECT_TRUE(game.data->isBlockEmpty(0, 5));
    // The magicbook game still has a score policy, but a pop adds nothing to it, so neither points
    // nor resources can be gained here.
    EXPECT_EQ(game.model->getPolicies().mScore->getCurrentScore(), 0.0f);
    for (float amount : game.model->getPolicies().mScore->getCollectedResources())
        EXPECT_EQ(amount, 0.0f);
}

TEST_F(TowerTest, ASwapOrANewGravityCostsOneMoveAndNoMoveLeftStopsBoth)
{
    // The policy's rules for moves need neither a board nor a character, so those arguments are
    // null. The 10 is the number of moves.
    AlchemyGameTurnPolicy policy(nullptr, nullptr, 10, nullptr);
    struct Step
    {
        char const* what;
        int orientation; // 0: a swap
        int movesLeft;
    };
    // A turn of the device costs a move only when it differs from the last one, and the policy
    // starts in portrait, 1. From 9 moves, reporting 1 costs nothing, 4 gives 8, going back to 1
    // gives 7, and 1 again stays at 7. Returning to an earlier gravity is therefore not free.
    Step const steps[] = {
        {"swap", 0, 9},           {"same gravity", 1, 9}, {"tilt right", 4, 8}, {"tilt back", 1, 7},
        {"again portrait", 1, 7}, {"upside down", 2, 6},  {"swap", 0, 5},       {"swap", 0, 4},
    };
    for (Step const& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.orientation == 0)
            policy.blockWasSwapped();
        else
            policy.notifyOfOrientation(step.orientation);
        EXPECT_EQ(policy.getTurnsLeft(), step.movesLeft);
        EXPECT_TRUE(policy.allowInput());
        EXPECT_TRUE(policy.allowChangingOrientation());
    }
    // Four moves are left after the steps above, so these four swaps use up exactly the rest.
    for (int i = 0; i < 4; ++i)
        policy.blockWasSwapped();
    EXPECT_EQ(policy.getTurnsLeft(), 0);
    EXPECT_FALSE(policy.allowInput());
    EXPECT_FALSE(policy.allowChangingOrientation());
    // Refilling is refused whatever the moves. With new blocks falling in, a board could not be
    // emptied.
    EXPECT_FALSE(policy.allowRefreshOfBlocks());
}

TEST_F(TowerTest, TheGoalIsAnEmptyBoardWhateverTheMovesAndTheLossASettledBoardWithNoneLeft)
{
    onPointer<Magicbook const> ember = ownedMagicbook("fire", 1);
    TowerGame game(unsigned(ember->getUniqueId()));
    game.startPlaying();
    BlockGameData& data = *game.data;
    // Settled, blocks left: over only with no move left.
    EXPECT_EQ(AlchemyGameTurnPolicy::endRule(data, 5), kGameNotOver);
    EXPECT_EQ(AlchemyGameTurnPolicy::endRule(data, 0), kGameFailed);
    EXPECT_EQ(AlchemyGameTurnPolicy::endRule(data, -1), kGameFailed);
    // A match popping: not settled, so not lost yet even with no move left.
    game.swap(1, 5, 1, 6);
    // Updating the block states directly starts the match without letting time pass, so the board
    // is caught while the blocks are still popping. The last move may yet clear it, so the loss
    // has to wait.
    game.model->updateBlockStatesNow();
    EXPECT_EQ(AlchemyGameTurnPolicy::endRule(data, 0), kGameNotOver);
    // Every cell empty: completed, also with no move left.
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 7; ++y)
            data.setBlockTypeAtLocation(x, y, BlockSetRepository::Instance()->getEmptyBlock());
    // An empty board is judged before the moves, so a last move that clears it wins and does not
    // count as running out.
    EXPECT_EQ(AlchemyGameTurnPolicy::endRule(data, 0), kGameCompleted);
    EXPECT_EQ(AlchemyGameTurnPolicy::endRule(data, 3), kGameCompleted);
}

TEST_F(TowerTest, TextsOfTheBoardAndTheOutro)
{
    AlchemyGameTurnPolicy policy(nullptr, nullptr, 10, nullptr);
    std::vector<std::string> intro;
    policy.getIntroductoryText(intro);
    EXPECT_EQ(intro, std::vector<std::string>{"Begin Magicbook"});
    EXPECT_EQ(policy.getGameOverText(kGameCompleted), "Completed!");
    // Every state other than completed gives the same text, even one that means the game is not
    // over.
    for (GameOverState state : {kGameFailed, kGameEndedSilently, kGameLost, kGameNotOver})
        EXPECT_EQ(policy.getGameOverText(state), "Failed");

    // The capacity has to hold the longest case below. "-2147483648 Moves Left" is 22 characters,
    // which makes 23 with the closing zero.
    char text[AlchemyGameView::kMovesTextCapacity];
    struct Case
    {
        int moves;
        char const* text;
    };
    // Exactly 1 takes the singular, while 0 and -1 take the plural. The smallest int is written as
    // a subtraction because 2147483648 does not fit in an int before the minus sign is applied.
    for (Case c : {Case{12, "12 Moves Left"}, Case{2, "2 Moves Left"}, Case{1, "1 Move Left"}, Case{0, "0 Moves Left"},
                   Case{-1, "-1 Moves Left"}, Case{-2147483647 - 1, "-2147483648 Moves Left"}})
        EXPECT_STREQ(AlchemyGameView::formatMovesText(c.moves, text), c.text);
    // The moves icon and its text on the display.
    EXPECT_EQ(AlchemyGameView::kMovesIconX, 105.0f);
    EXPECT_EQ(AlchemyGameView::kMovesIconY, 52.0f);
    EXPECT_EQ(AlchemyGameView::kMovesTextX, 129.0f);
    EXPECT_EQ(AlchemyGameView::kMovesTextY, 55.0f);
}

TEST_F(TowerTest, TheTurnPolicySavesTotalTurnsThenTurnsLeftAndARestoreKeepsTheMovesWithPortraitGravity)
{
    AlchemyGameTurnPolicy policy(nullptr, nullptr, 10, nullptr);
    policy.blockWasSwapped();
    policy.notifyOfOrientation(3);
    policy.blockWasSwapped(); // 7 left, last gravity landscape
    // The two saved numbers belong to the policy itself, so it can be written without any board
    // data. The count is 10 less a swap, a turn and a swap, which leaves 7.
    std::string const xml = savedXml([&](ISerializer* s) { policy.serialize(s, nullptr); });
    std::size_t const total = xml.find("<total_turns>10</total_turns>");
    std::size_t const left = xml.find("<turns_left>7</turns_left>");
    ASSERT_NE(total, std::string::npos) << xml;
    ASSERT_NE(left, std::string::npos) << xml;
    EXPECT_LT(total, left);
    AlchemyGameTurnPolicy restored(nullptr, nullptr, 10, nullptr);
    readSavedXml(xml, [&](ISerializer* s) { restored.serialize(s, nullptr); });
    EXPECT_EQ(restored.getTurnsLeft(), 7);
    // The last gravity is not among the saved values, so a restored policy is back at portrait
    // although the saved one ended at 3. Reporting portrait after a restore is therefore free, as
    // checked below.
    EXPECT_EQ(restored.getLastOrientation(), 1);
    restored.notifyOfOrientation(1); // portrait again costs nothing
    EXPECT_EQ(restored.getTurnsLeft(), 7);
    AlchemyGameTurnPolicy keeps(nullptr, nullptr, 10, nullptr);
    readSavedXml("<saved><total_turns>12</total_turns></saved>", [&](ISerializer* s) { keeps.serialize(s, nullptr); });
    // Each key is read on its own. The total becomes 12 while the moves left stay at the
    // constructor's 10, with no attempt to work one out from the other.
    EXPECT_EQ(keeps.getTotalTurns(), 12);
    EXPECT_EQ(keeps.getTurnsLeft(), 10);
}

TEST_F(TowerTest, AGameOfAMagicbookNotOwnedOrAForeignPackOrNoAccountIsNotBuilt)
{
    onPointer<Magicbook const> ember = shippedMagicbook("fire", 1); // in the catalogue, not owned
    EXPECT_FALSE(TowerGame(unsigned(ember->getUniqueId())).state);
    EXPECT_FALSE(TowerGame(99999u).state); // no such item
    EXPECT_FALSE(TowerGame(AlchemyStateParameters::kNoMagicbook).state);
    EXPECT_FALSE(createAlchemyGameState(onPointer<ObjectFactory::IParameters>(new ObjectFactory::NoParameters)));
    EXPECT_FALSE(createAlchemyGameState(nullptr));
    // Giving the character the same magicbook turns the refusal at the top into a built game,
    // which shows that ownership was the cause.
    hero->addMagicbookToInventory(ember);
    EXPECT_TRUE(TowerGame(unsigned(ember->getUniqueId())).state);
    // Handing over a null account leaves nobody signed in. The hero object still owns the
    // magicbook, so the refusal that follows is due to the missing account.
    AccountRepository::Instance()->adoptLocalAccount(onPointer<PlayerAccount>());
    EXPECT_FALSE(TowerGame(unsigned(ember->getUniqueId())).state);
}

TEST_F(TowerTest, TheActorIsOwnedByTheTurnPolicyAndGoesWithIt)
{
    onPointer<Magicbook const> ember = ownedMagicbook("fire", 1);
    CharacterTraits const* actor = nullptr;
    {
        TowerGame game(unsigned(ember->getUniqueId()));
        // This is a plain pointer that keeps nothing alive, so it may be followed only inside this
        // block, while the game still exists.
        actor = game.turn->getCharacterTraits();
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(actor->getCharacterDescriptor().get(), hero.get());
    }
    // The game's last reference gone, the policy and its actor are freed (the leak check of the
    // sanitiser builds sees it).
    SUCCEED();
}

TEST_F(TowerTest, ClearingTheBoardTeachesTheSkillAndCountsACompletedGame)
{
    onPointer<Magicbook const> breeze = ownedMagicbook("wind", 1); // "Breeze Primer", 5 moves
    onPointer<Skill const> skill = InventoryItemRepository::Instance()->findItem<Skill>(breeze->getDescribedSkillID());
    ASSERT_TRUE(skill);
    // The statistics are shared and may already hold games from earlier tests, so the check below
    // compares with this starting count and not with 1.
    unsigned int const completed = AlchemyGameState::statistics().mNumGamesCompleted;
    TowerGame game(unsigned(breeze->getUniqueId()));
    game.startPlaying();
    // Water into the wind run, then water and fire side by side: two moves.
    game.swap(2, 6, 3, 6);
    // The board must come to rest before the next swap. The second swap names the same two cells,
    // but other blocks lie in them once the first match has popped and the rest have fallen.
    game.run(3.0f);
    game.swap(2, 6, 3, 6);
    // This covers the last pops and also the outro, because the skill and the completed game are
    // recorded after the outro ends. Two of five moves were used, so 3 are left.
    game.run(6.0f);
    EXPECT_EQ(game.turn->getTurnsLeft(), 3);
    EXPECT_TRUE(hero->getMagicbookHistory(breeze)->hasBeenCompleted());
    EXPECT_TRUE(hero->ownsItem(skill.get()));
    EXPECT_EQ(AlchemyGameState::statistics().mNumGamesCompleted, completed + 1);
}

TEST_F(TowerTest, RunningOutOfMovesFailsAndLeavesTheMagicbookOpenAndTheItemsAsTheyWere)
{
    onPointer<Magicbook const> ember = ownedMagicbook("fire", 1);
    unsigned int const failed = AlchemyGameState::statistics().mNumGamesFailed;
    TowerGame game(unsigned(ember->getUniqueId()));
    game.startPlaying();
    // Five swaps that make no match (back and forth along the bottom).
    for (int i = 0; i < 5; ++i) {
        // The same two cells are swapped back and forth. Each swap costs a move even though it
        // makes no match and may only undo the one before, so five of them use up all the moves.
        game.swap(4, 6, 3, 6);
        game.run(0.5f);
    }
    EXPECT_EQ(game.turn->getTurnsLeft(), 0);
    game.run(6.0f);
    EXPECT_FALSE(hero->getMagicbookHistory(ember)->hasBeenCompleted());
    EXPECT_EQ(AlchemyGameState::statistics().mNumGamesFailed, failed + 1);
    onPointer<Skill const> skill = InventoryItemRepository::Instance()->findItem<Skill>(ember->getDescribedSkillID());
    // Failing gives no skill, so the hero still lacks it and can try the magicbook again.
    EXPECT_FALSE(hero->ownsItem(skill.get()));
}

TEST_F(TowerTest, AMagicbookWithNoCellsIsSolvedAtOnceAndAMissingSkillIsSkipped)
{
    // Pages naming no cell, and a skill id the catalogue does not have.
    int const empty = BlockSetRepository::Instance()->getEmptyBlock()->getUniqueBlockTypeIdentifier();
    Magicbook::Grid const none(6, std::vector<int>(7, empty)); // as the definitions reader sizes it
    // The magicbook is given 3 moves and the skill id 987654, which a check below confirms is not
    // in the catalogue.
    onPointer<Magicbook> pages(
        new Magicbook(ResourceInventory(), 3, none, 0, 987654, "blank.png", "Blank Pages", "", 0));
    // The game looks a magicbook up by id, so this one must be registered first. Adding it to the
    // hero alone would not let the state be built.
    InventoryItemRepository::Instance()->registerItem(onPointer<IInventoryItem>(pages.get()));
    onPointer<Magicbook const> blank(pages.get());
    ASSERT_TRUE(blank);
    EXPECT_FALSE(InventoryItemRepository::Instance()->findItem<Skill>(blank->getDescribedSkillID()));
    hero->addMagicbookToInventory(blank);
    // Counted before the game so that the end can show that nothing was added, not even a null
    // entry for the missing skill.
    std::size_t const items = hero->getInventoryOfType(&Skill::s_RTTI)->size();
    TowerGame game(unsigned(blank->getUniqueId()));
    game.startPlaying();
    ASSERT_TRUE(game.state);
    int blocks = 0;
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 7; ++y)
            blocks += game.data->isBlockEmpty(x, y) ? 0 : 1;
    EXPECT_EQ(blocks, 0) << blank->getInitialGridSetup().size();
    // The board is already empty when play starts, so the game counts as completed before a single
    // move is made.
    EXPECT_EQ(game.turn->isSpecialGameOver(game.data), kGameCompleted);
    game.run(6.0f);
    // The missing skill does not stop the rest of the ending: the magicbook is still marked as
    // completed.
    EXPECT_TRUE(hero->getMagicbookHistory(blank)->hasBeenCompleted());
    EXPECT_EQ(hero->getInventoryOfType(&Skill::s_RTTI)->size(), items); // no null item was given
}
