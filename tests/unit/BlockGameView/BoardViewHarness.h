#pragma once
// A block game with the real board view: a Mine-like model (real policies) and a mode view
// that draws the default HUD, both in one container, view first. Runs headless; tests tick it
// with a fixed step.

#include "Game/BlockGame/View/BlockGameBoardView.h"
#include "Game/BlockGame/View/IBlockGameHud.h"
#include "unit/BlockGame/BlockGameTestSupport.h"

namespace bvtest {

// The Mine's view: board at (15, 79), blocks of 46 with 2 between, pause button, chain texts.
class TestModeView : public BlockGameBoardView
{
public:
    TestModeView()
        : BlockGameBoardView(onVector2(15.0f, 79.0f), 46, 2, true, onVector2(270.0f, 10.0f),
                             {"sfx_standard_block_pop_1", "sfx_standard_block_pop_5"}, true)
    {}
    // Puts the blocks at an angle at once, as a finished turn leaves them.
    void turnBlocksTo(float angle)
    {
        mRotationStartAngle = angle;
        mRotationTargetAngle = angle;
        mRotationProgress = 1.0f;
    }
};

struct ViewGame
{
    explicit ViewGame(bool rising = false)
    {
        WithWorldGravityOrientationPolicy::setUsesDeviceAccelerometer(false);
        data = bgtest::newBoard();
        score = new ResourcesAndXpScorePolicy(false, false, false, true, nullptr, data.get());
        turn = new bgtest::TestTurnPolicy(score.get());
        if (rising)
            refresh = new IncreaseFromBottomOverTimeRefresPolicy(turn, true, 0);
        else
            refresh = new NoRefreshRefreshPolicy(turn);
        gameOver = new TimeAndTopOptionsGameOver(turn.get(), rising ? 1 : 0, 0, 2.5f, 0.0f, false);
        orientation = new WithWorldGravityOrientationPolicy(20.0f);
        model = new BlockGameModel(data, nullptr, nullptr, new RandomGridSetupPolicy(), turn, refresh, gameOver,
                                   new WithGravityGridCollapsePolicy(), new ByOrientationBlockMovePolicy(), orientation,
                                   new EquipmentDoesNothingPolicy(), score, new NoRecordingRecordPolicy());
        view = new TestModeView();
        container = new ComponentContainer();
        container->addComponent(onPointer<IGameComponent>(view));
        container->addComponent(onPointer<IGameComponent>(model));
    }

    void tick(float dt = 1.0f / 60.0f) { container->tick(dt); }
    void run(float seconds, float dt = 1.0f / 60.0f)
    {
        for (float t = 0.0f; t < seconds; t += dt)
            tick(dt);
    }
    // First tick (view sized, game set up), then straight to ordinary play.
    void startPlaying()
    {
        tick();
        model->activateState(new BlockGameStatePlaying(model->getPolicies(), data), onPointer<BlockGameView>(view),
                             false);
    }
    // Places the picture and shows it.
    void show(std::vector<std::string> const& rows)
    {
        bgtest::draw(*data, rows);
        view->refreshView();
    }

    onPointer<BlockGameData> data;
    onPointer<ResourcesAndXpScorePolicy> score;
    onPointer<bgtest::TestTurnPolicy> turn;
    onPointer<IBlockRefreshPolicy> refresh;
    onPointer<TimeAndTopOptionsGameOver> gameOver;
    onPointer<WithWorldGravityOrientationPolicy> orientation;
    onPointer<BlockGameModel> model;
    onPointer<TestModeView> view;
    onPointer<ComponentContainer> container;
};

} // namespace bvtest
