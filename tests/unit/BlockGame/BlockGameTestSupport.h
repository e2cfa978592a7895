/*
 * Builds small boards from text and wires a whole game out of real policies, so that rule tests
 * can state their positions as pictures and read the results back the same way. Characters become
 * block types through the shared block repository, which has to be initialized first; the fixture
 * does that for each test and shuts it down afterwards. The game harness puts a recording view and
 * the model into one container and drives both by ticking it, while the view and the turn policy
 * keep lists of what they were told. Two helpers at the end produce raw bytes for tests that need
 * keyed-binary records.
 */
#pragma once
// Boards drawn as pictures, a recording board view and a model assembled from real policies,
// for the rules engine's tests. Board pictures list rows top to bottom, one character a cell:
// '.' empty, F fire, W water, E earth, N wind, S shadow, * a wild (sorcerer) block, I iron.

#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameModel.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/BlockGame/Generic/MatchedBlocks.h"
#include "Game/BlockGame/Policies/EquipmentPolicies.h"
#include "Game/BlockGame/Policies/GravityPolicies.h"
#include "Game/BlockGame/Policies/GridSetupPolicies.h"
#include "Game/BlockGame/Policies/IncreaseFromBottomOverTimeRefresPolicy.h"
#include "Game/BlockGame/Policies/ResourcesAndXpScorePolicy.h"
#include "Game/BlockGame/Policies/TimeAndTopOptionsGameOver.h"
#include "Game/BlockGame/Policies/WithWorldGravityOrientationPolicy.h"
#include "Game/BlockGame/States/BlockGameStatePlaying.h"
#include "GameComponent/ComponentContainer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace bgtest {

// The repository's block ids. charFor repeats several of them as plain numbers, so a change here
// has to be made there as well.
constexpr unsigned int kFire = 0, kWater = 1, kEarth = 2, kWind = 3, kShadow = 4, kEmpty = 5, kSorcerer = 6,
                       kIllusionist = 8, kIron = 17;

// Turns a picture character into its block type. A character not listed gives the empty block,
// just as '.' does, so a typing error in a picture shows up as a hole and not as a failure.
inline onPointer<BlockData const> typeFor(char c)
{
    BlockSetRepository* catalogue = BlockSetRepository::Instance();
    switch (c) {
    case 'F':
        return catalogue->getBlockWithID(kFire);
    case 'W':
        return catalogue->getBlockWithID(kWater);
    case 'E':
        return catalogue->getBlockWithID(kEarth);
    case 'N':
        return catalogue->getBlockWithID(kWind);
    case 'S':
        return catalogue->getBlockWithID(kShadow);
    case '*':
        return catalogue->getBlockWithID(kSorcerer);
    case 'I':
        return catalogue->getBlockWithID(kIron);
    default:
        return catalogue->getEmptyBlock();
    }
}

// The reverse of typeFor, for reading boards back. The ids are tried first; of the other types,
// wild ones print as '*' and the rest as '#', so two different wild types look alike in a picture.
inline char charFor(onPointer<BlockData const> const& type)
{
    // Cells of a new board hold no type until something is placed in them, which is kept apart
    // from '.' for the empty block.
    if (!type)
        return '?';
    switch (type->getUniqueBlockTypeIdentifier()) {
    case 0:
        return 'F';
    case 1:
        return 'W';
    case 2:
        return 'E';
    case 3:
        return 'N';
    case 4:
        return 'S';
    case 5:
        return '.';
    case 17:
        return 'I';
    default:
        return type->isBlockWild() ? '*' : '#';
    }
}

// A single static object, so it outlives the boards that are handed it. Nothing here resets it
// between tests.
inline Statistics::Game& testStatistics()
{
    static Statistics::Game stats;
    return stats;
}

// Returns a board whose cells have no type yet; call draw before relying on empty cells.
inline onPointer<BlockGameData> newBoard(int columns = 6, int rows = 9)
{
    return new BlockGameData(BlockSetRepository::Instance()->getMiningBlockSetWithFrequencies(), columns, rows,
                             testStatistics(), nullptr);
}

// Places the picture (rows top to bottom) with Movable blocks.
inline void draw(BlockGameData& data, std::vector<std::string> const& rows)
{
    // Goes over the whole board and not just the picture: missing rows and short rows are filled
    // with empty blocks, and anything beyond the board's edge is ignored. {"FFF..."} on a 6 by 9
    // board therefore also empties rows 1 to 8, and an empty list clears everything.
    for (int y = 0; y < data.getNumBoardRows(); ++y)
        for (int x = 0; x < data.getNumBoardColumns(); ++x) {
            char const c = y < int(rows.size()) && x < int(rows[std::size_t(y)].size())
                               ? rows[std::size_t(y)][std::size_t(x)]
                               : '.';
            // Puts a new block instance into the cell, so status or flags set on a block before
            // drawing do not carry over.
            data.setBlockTypeAtLocation(x, y, typeFor(c));
        }
}

// Gives the full board, nine strings of six characters by default, so an expected picture has to
// spell out the empty rows that draw would have filled in.
inline std::vector<std::string> picture(BlockGameData const& data)
{
    std::vector<std::string> rows;
    for (int y = 0; y < data.getNumBoardRows(); ++y) {
        std::string row;
        for (int x = 0; x < data.getNumBoardColumns(); ++x)
            row += charFor(data.getBlockTypeAtLocation(x, y));
        rows.push_back(row);
    }
    return rows;
}

// A board view that records what the rules tell it.
class RecordingView : public BlockGameScrollableView
{
public:
    void onBlockPopped(int column, int row) override { popped.emplace_back(column, row); }
    void onBlockStartPopping(onVector2 const& cell, float t) override { startedPopping.push_back({cell, t}); }
    void queueFullscreenTextNotice(std::string const& text, bool wait) override { notices.emplace_back(text, wait); }
    // These two answers come from plain fields that a test sets, which lets it hold the rules back
    // as though effects were running.
    bool areAnyEffectsPlaying() const override { return effectsPlaying; }
    bool shouldPauseForEffects() const override { return holdForEffects; }
    void notifyOfOrientation(int o) override { orientations.push_back(o); }
    void refreshView() override { ++refreshes; }

    struct Start
    {
        onVector2 cell;
        float time;
    };
    std::vector<std::pair<int, int>> popped;
    std::vector<Start> startedPopping;
    std::vector<std::pair<std::string, bool>> notices;
    std::vector<int> orientations;
    int refreshes = 0;
    bool effectsPlaying = false;
    bool holdForEffects = false;
};

// A turn policy that records the end of the game and can supply texts.
class TestTurnPolicy : public ITurnPolicy
{
public:
    explicit TestTurnPolicy(IScorePolicy* score) : ITurnPolicy(score) {}
    // Replaces the caller's list instead of adding to it, so the texts are exactly those the test
    // supplied.
    void getIntroductoryText(std::vector<std::string>& texts) const override { texts = intro; }
    std::string getGameOverText(GameOverState) const override { return gameOverText; }
    // Lets a test force an ending: set `special`, and the rules receive it when they ask. The
    // initial value means the game goes on.
    GameOverState isSpecialGameOver(onPointer<BlockGameData>) override { return special; }
    void nviOnGameOver(onPointer<BlockGameData>, GameOverState state) override { endedWith.push_back(state); }
    void nviOnQuitGame(onPointer<BlockGameData>) override { ++quits; }
    // Writes through the pointer, so a test can aim `log` at a list shared with other recorders
    // and check the order in which they were started.
    void startGame(onPointer<BlockGameData>) override { log->push_back("turn"); }
    void blockWasSwapped() override { ++swaps; }

    std::vector<std::string> intro;
    std::string gameOverText;
    GameOverState special = kGameNotOver;
    std::vector<GameOverState> endedWith;
    int quits = 0;
    int swaps = 0;
    // Points at this object's own list until a test redirects it. A copied policy would still
    // point into the original, so pass it by pointer.
    std::vector<std::string>* log = &ownLog;
    std::vector<std::string> ownLog;
};

// A Mine-like game: view first, then the model, in one container. The orientation policy does
// not start the desktop accelerometer; tests report angles to it directly.
struct TestGame
{
    explicit TestGame(bool withView = true, bool rising = true, bool canLose = true, unsigned int speed = 0)
    {
        // A static switch, set before the policy is created further down.
        WithWorldGravityOrientationPolicy::setUsesDeviceAccelerometer(false);
        data = newBoard();
        // The order of construction matters: the score policy takes the board, the turn policy
        // takes the score policy, and the refresh and game-over policies take the turn policy.
        score = new ResourcesAndXpScorePolicy(false, false, false, true, nullptr, data.get());
        turn = new TestTurnPolicy(score.get());
        if (rising)
            refresh = new IncreaseFromBottomOverTimeRefresPolicy(turn, true, speed);
        else
            refresh = new NoRefreshRefreshPolicy(turn);
        gameOver = new TimeAndTopOptionsGameOver(turn.get(), rising ? 1 : 0, 0, 2.5f, 0.0f, canLose);
        collapse = new WithGravityGridCollapsePolicy();
        orientation = new WithWorldGravityOrientationPolicy(20.0f);
        model = new BlockGameModel(data, nullptr, nullptr, new RandomGridSetupPolicy(), turn, refresh, gameOver,
                                   collapse, new ByOrientationBlockMovePolicy(), orientation,
                                   new EquipmentDoesNothingPolicy(), score, new NoRecordingRecordPolicy());
        container = new ComponentContainer();
        // Without a view the `view` member stays null, and startPlaying then passes that null on
        // to the new state.
        if (withView) {
            view = new RecordingView();
            container->addComponent(onPointer<IGameComponent>(view));
        }
        container->addComponent(onPointer<IGameComponent>(model));
    }

    void tick(float dt = 1.0f / 60.0f) { container->tick(dt); }
    void run(float seconds, float dt = 1.0f / 60.0f)
    {
        // Makes whole ticks until the summed time reaches `seconds`: run(1.0f, 0.25f) ticks four
        // times and run(0.0f) not at all. `dt` must be positive or the loop would not end.
        for (float t = 0.0f; t < seconds; t += dt)
            tick(dt);
    }
    // Skips the intro: straight to ordinary play.
    void startPlaying()
    {
        // One ordinary tick comes first, so the container's components have run once before the
        // model's state is replaced.
        tick();
        model->activateState(new BlockGameStatePlaying(model->getPolicies(), data), onPointer<BlockGameView>(view),
                             false);
    }

    // Members are destroyed in reverse order, so the container goes first and the board, which the
    // others were built on, goes last.
    onPointer<BlockGameData> data;
    onPointer<ResourcesAndXpScorePolicy> score;
    onPointer<TestTurnPolicy> turn;
    onPointer<IBlockRefreshPolicy> refresh;
    onPointer<TimeAndTopOptionsGameOver> gameOver;
    onPointer<WithGravityGridCollapsePolicy> collapse;
    onPointer<WithWorldGravityOrientationPolicy> orientation;
    onPointer<BlockGameModel> model;
    onPointer<RecordingView> view;
    onPointer<ComponentContainer> container;
};

class BlockGameTest : public ::testing::Test
{
protected:
    // The repository must be ready before a test calls typeFor or newBoard. The fixed seed makes
    // code that draws from std::rand repeat the same sequence in each run.
    void SetUp() override
    {
        BlockSetRepository::Initialize();
        std::srand(7);
    }
    void TearDown() override { BlockSetRepository::Shutdown(); }
};

} // namespace bgtest

namespace bgtest {

// The four little-endian bytes of a name's sdbm hash, as keyed-binary streams store it.
inline std::string keyedHashBytes(char const* name)
{
    // Shifting the bytes out one by one gives the same order on any host: 0x11223344 becomes 44 33
    // 22 11.
    uint32_t const v = onSdbmHash(name);
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

// A keyed-binary int value record: '&', key hash, size 4, value.
inline std::string keyedIntValue(char const* name, int value)
{
    // The unsigned conversion gives negative values their two's complement bytes, so -1 is stored
    // as four FF bytes. The record is 1 + 4 + 4 + 4 = 13 bytes long, and the braced strings keep
    // their zero bytes, which a C string literal would cut off.
    uint32_t const v = uint32_t(value);
    return "&" + keyedHashBytes(name) + std::string{char(4), 0, 0, 0} +
           std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

} // namespace bgtest
