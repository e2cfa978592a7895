// The mini-games' displays: the sorcerer's flames, veil and time bar, the illusionist's
// fireflies, trailing motes and ripples, and how the board view shows them while a mini-game
// state runs and gives the previous display back at its end.
#include "Game/BlockGame/States/BlockGameStateDragToSwap.h"
#include "Game/BlockGame/States/BlockGameStateTapToPop.h"
#include "Game/BlockGame/View/Huds/BlockGameDragToSwapHud.h"
#include "Game/BlockGame/View/Huds/BlockGameTapToPopHud.h"
#include "Game/BlockGame/View/OneShotAnimatingSpriteEffect.h"
#include "Game/BlockGame/View/UiGameHudWidget.h"
#include "Graphics/Particles/ParticleSystem.h"
#include "Math/Paths/onBezierPath.h"
#include "unit/ClassPowers/Visual/ClassPowerVisualSupport.h"

using bgtest::BlockGameTest;
using bvtest::ViewGame;

namespace {

using MiniGameHudTest = BlockGameTest;

onPointer<IBlockGameHud> plainHud(ViewGame& game) { return new DefaultBlockGameHud(game.view.get(), {}, {}); }

} // namespace

TEST_F(MiniGameHudTest, TapToPopDisplayHasTwoRowsOfSharedFlamesAndAClampedTimeBar)
{
    ViewGame game;
    game.tick();
    int const sounds = BlockGameTapToPopHud::getStartSoundCount();
    BlockGameTapToPopHud first(game.view.get(), onColor(0, 0, 0, 0.6f), {}, {}, 0.75f);
    BlockGameTapToPopHud second(game.view.get(), onColor(0, 0, 0, 0.6f), {}, {}, 0.5f);
    // The start sound plays for every new display; the flame animation is made once.
    EXPECT_EQ(BlockGameTapToPopHud::getStartSoundCount(), sounds + 2);
    ASSERT_TRUE(BlockGameTapToPopHud::getWideFireDescriptor());
    AnimationDescriptor const& fire = *BlockGameTapToPopHud::getWideFireDescriptor();
    EXPECT_EQ(fire.getNumColumns(), 9);
    EXPECT_EQ(fire.getNumRows(), 2);
    EXPECT_EQ(fire.getNumFrames(), 18);
    EXPECT_FLOAT_EQ(fire.getDuration(), 2.0f);
    EXPECT_FALSE(fire.isHoldingOnLastFrame());
    EXPECT_EQ(first.getBottomFlames().size(), 2u);
    EXPECT_EQ(first.getTopFlames().size(), 2u);
    EXPECT_FLOAT_EQ(first.getTint().a, 0.6f);
    EXPECT_FLOAT_EQ(first.getTimeBar().getTargetValue(), 0.75f);
    struct Case
    {
        float given;
        float shown;
    };
    for (Case const c : {Case{-0.5f, 0.0f}, Case{0.4f, 0.4f}, Case{1.5f, 1.0f}}) {
        first.setHudProgress(c.given);
        EXPECT_FLOAT_EQ(first.getTimeBar().getTargetValue(), c.shown) << c.given;
    }
    // The flames play on: 1/9 s a frame.
    first.nviTick(0.12f);
    EXPECT_EQ(first.getBottomFlames()[0].getCurrentFrame(), 1);
    EXPECT_EQ(first.getTopFlames()[1].getCurrentFrame(), 1);
}

TEST_F(MiniGameHudTest, BoardViewShowsTheTapToPopDisplayForTheMiniGameAndGivesTheOldOneBack)
{
    ViewGame game;
    game.startPlaying();
    onPointer<IBlockGameHud> plain = plainHud(game);
    game.view->setHud(plain, 0.0f);
    game.data->setTotalTapToPopMiniGameTime(4.0f);
    game.data->setRemainingTapToPopMiniGameTime(3.0f);
    game.model->activateState(new BlockGameStateTapToPop(game.model->getPolicies(), game.data),
                              onPointer<BlockGameView>(game.view), false);
    auto* hud = onCheckedCast<BlockGameTapToPopHud>(game.view->getHud().get());
    ASSERT_NE(hud, nullptr);
    // Cross-faded in from the plain display over half a second, starting at 3 / 4 of the bar.
    EXPECT_TRUE(hud->hasPreviousHud());
    EXPECT_FLOAT_EQ(hud->getTimeBar().getTargetValue(), 0.75f);
    game.run(0.5f);
    EXPECT_FALSE(hud->hasPreviousHud());
    // Each playing tick passes the time left: after the fade-in the bar follows remaining / total.
    game.run(1.0f);
    EXPECT_NEAR(hud->getTimeBar().getTargetValue(), game.data->getRemainingTapToPopMiniGameTime() / 4.0f, 1e-4f);
    // When the time is up the mini-game fades out and the plain display comes back.
    game.run(4.0f);
    EXPECT_EQ(game.view->getHud().get(), plain.get());
}

TEST_F(MiniGameHudTest, RestoredMiniGameShowsItsDisplayAtOnce)
{
    ViewGame game;
    game.startPlaying();
    game.view->setHud(plainHud(game), 0.0f);
    game.data->setTotalDragToSwapMiniGameTime(8.0f);
    game.data->setRemainingDragToSwapMiniGameTime(2.0f);
    game.model->activateState(new BlockGameStateDragToSwap(game.model->getPolicies(), game.data),
                              onPointer<BlockGameView>(game.view), true);
    auto* hud = onCheckedCast<BlockGameDragToSwapHud>(game.view->getHud().get());
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->hasPreviousHud());
    EXPECT_FLOAT_EQ(hud->getTimeBar().getTargetValue(), 0.25f);
}

TEST_F(MiniGameHudTest, FirefliesStayAtSevenAlongTheResourceCurves)
{
    ViewGame game;
    game.tick();
    BlockGameDragToSwapHud hud(game.view.get(), 1.0f);
    EXPECT_EQ(BlockGameDragToSwapHud::getResourceFlightPaths().size(), 5u);
    for (auto const& path : BlockGameDragToSwapHud::getResourceFlightPaths())
        EXPECT_TRUE(path->hasComponents());
    for (int i = 0; i < 180; ++i) {
        hud.nviTick(1.0f / 60.0f);
        ASSERT_LE(hud.getFireflies().countLiveParticles(), 7u);
    }
    EXPECT_EQ(hud.getFireflies().countLiveParticles(), 7u);
    // They fly around the middle of the screen: within the curves' reach of (160, 240).
    for (Particle const& p : hud.getFireflies().getParticles()) {
        EXPECT_LT(std::abs(p.mPosition.x - 160.0f), 260.0f);
        EXPECT_LT(std::abs(p.mPosition.y - 240.0f), 260.0f);
    }
}

TEST_F(MiniGameHudTest, MotesTrailOnlyTheDraggedBlock)
{
    ViewGame game;
    game.tick();
    BlockGameDragToSwapHud hud(game.view.get(), 1.0f);
    for (int i = 0; i < 30; ++i)
        hud.nviTick(1.0f / 60.0f);
    EXPECT_EQ(hud.getMotes().countLiveParticles(), 0u);
    game.view->setFocusBlock(onVector2(2.0f, 5.0f));
    for (int i = 0; i < 30; ++i)
        hud.nviTick(1.0f / 60.0f);
    EXPECT_GT(hud.getMotes().countLiveParticles(), 10u);
    EXPECT_EQ(hud.getMotes().getPosition(), game.view->getBlockCurrentPosition(2, 5));
    // Let go: no new motes; the live ones run out where they are (at most a second).
    game.view->setFocusBlock(BlockGameView::sInvalidElement);
    for (int i = 0; i < 70; ++i)
        hud.nviTick(1.0f / 60.0f);
    EXPECT_EQ(hud.getMotes().countLiveParticles(), 0u);
}

TEST_F(MiniGameHudTest, EachDropMakesOneRippleAndOneSound)
{
    ViewGame game;
    game.tick();
    int const sounds = BlockGameDragToSwapHud::getRippleSoundCount();
    game.view->onMiniGameBlockDropped(onVector2(1.0f, 3.0f));
    game.view->onMiniGameBlockDropped(onVector2(4.0f, 6.0f));
    // Outside the board: nothing.
    game.view->onMiniGameBlockDropped(onVector2(9.0f, 3.0f));
    auto ripples = cpvtest::effectsIn<OneShotAnimatingSpriteEffect>(*game.view, BlockGameView::kParticleLayerEffects);
    ASSERT_EQ(ripples.size(), 2u);
    EXPECT_EQ(BlockGameDragToSwapHud::getRippleSoundCount(), sounds + 2);
    EXPECT_EQ(ripples[0]->getPosition(), game.view->getBlockCurrentPosition(1, 3));
    // One pass of 0.83 s and they are gone.
    game.run(1.0f);
    EXPECT_TRUE(
        cpvtest::effectsIn<OneShotAnimatingSpriteEffect>(*game.view, BlockGameView::kParticleLayerEffects).empty());
}
