// The timestopper's whisps: how long they last for a slow motion, the three speed phases on the
// view's unscaled clock, the pulses of twenty, the end sound, two powers at once, and a saved
// effect coming back quietly where it was.
#include "Game/Block/CustomBlockEffects/Timestopper/TimestopperEffect.h"
#include "unit/ClassPowers/Visual/ClassPowerVisualSupport.h"

using bgtest::BlockGameTest;
using bvtest::ViewGame;

namespace {

using TimestopperEffectTest = BlockGameTest;

onPointer<TimestopperEffect> addTimestopper(ViewGame& game, float slowMotion)
{
    onPointer<TimestopperEffect> effect(new TimestopperEffect(slowMotion));
    effect->setView(game.view.get());
    game.view->addEffectComponent(onPointer<IGameComponent>(effect.get()), BlockGameView::kParticleLayerEffects);
    return effect;
}

} // namespace

TEST_F(TimestopperEffectTest, LastsTheSlowMotionPlusOneSecondOnTheUnscaledClock)
{
    ViewGame game;
    game.tick();
    // Level 0 of the wiring: 10 s of slow motion with the view at half speed.
    game.data->startSlowMotion(0.2f, 0.5f, 10.0f);
    onPointer<TimestopperEffect> effect = addTimestopper(game, 10.0f);
    EXPECT_FLOAT_EQ(effect->getDuration(), 11.0f);
    int ticks = 0;
    while (!cpvtest::effectsIn<TimestopperEffect>(*game.view, BlockGameView::kParticleLayerEffects).empty() &&
           ticks < 200) {
        game.tick(0.1f);
        ++ticks;
    }
    // About 110 frames of 0.1 s: the view's half speed does not slow the effect down.
    EXPECT_GE(effect->getElapsed(), 11.0f - 1e-3f);
    EXPECT_LT(effect->getElapsed(), 11.1f);
    EXPECT_GE(ticks, 110);
    EXPECT_LE(ticks, 111);
    EXPECT_EQ(effect->getStartSoundCount(), 1);
    EXPECT_EQ(effect->getEndSoundCount(), 1);
}

TEST_F(TimestopperEffectTest, SlowsDownHoldsAndSpeedsUpAgain)
{
    ViewGame game;
    game.tick();
    onPointer<TimestopperEffect> effect = addTimestopper(game, 10.0f);
    struct Case
    {
        float at;
        float speed;
    };
    // 1 - 0.4 x elapsed in the first 2 s; then held at the last value (frames of 1/8 s: the
    // last is at 1.875 s, so 0.25) until 2 s are left of the 11; 1 - 0.4 x time left after.
    Case const cases[] = {{0.5f, 0.8f},    {1.0f, 0.6f}, {1.5f, 0.4f},  {2.5f, 0.25f}, {6.0f, 0.25f},
                          {8.875f, 0.25f}, {9.5f, 0.4f}, {10.0f, 0.6f}, {10.5f, 0.8f}};
    float now = 0.0f;
    for (Case const& c : cases) {
        while (now < c.at) {
            game.tick(0.125f);
            now += 0.125f;
        }
        EXPECT_NEAR(effect->getSpeedFactor(), c.speed, 1e-3f) << "at " << c.at;
    }
    // The end sound played once, when the last two seconds began.
    EXPECT_EQ(effect->getEndSoundCount(), 1);
}

TEST_F(TimestopperEffectTest, PulsesTwentyWhispsEveryHalfSecondAndResetsTheTimer)
{
    ViewGame game;
    game.tick();
    onPointer<TimestopperEffect> effect = addTimestopper(game, 10.0f);
    game.tick(0.1f);
    EXPECT_EQ(effect->getStreaks().size(), 20u);
    EXPECT_FLOAT_EQ(effect->getPulseTimer(), 0.5f);
    for (TimestopperEffect::Streak const& s : effect->getStreaks()) {
        EXPECT_GE(s.startPosition.x, 30.0f);
        EXPECT_LE(s.startPosition.x, 350.0f);
        EXPECT_GE(s.startPosition.y, 66.4f - 1e-3f);
        EXPECT_LE(s.startPosition.y, 500.0f + 1e-3f);
        EXPECT_GE(s.lifetime, 2.0f);
        EXPECT_LE(s.lifetime, 3.0f);
    }
    // A long frame spawns one pulse, not two, and starts a fresh half second.
    game.tick(1.3f);
    EXPECT_EQ(effect->getStreaks().size(), 40u);
    EXPECT_FLOAT_EQ(effect->getPulseTimer(), 0.5f);
}

TEST_F(TimestopperEffectTest, WhispsFadeInRiseAndAreDroppedTheTickAfterTheyDie)
{
    ViewGame game;
    game.tick();
    onPointer<TimestopperEffect> effect = addTimestopper(game, 10.0f);
    game.tick(0.1f);
    TimestopperEffect::Streak const first = effect->getStreaks().front();
    EXPECT_GT(first.alpha, 0.0f);
    EXPECT_LT(first.alpha, 1.0f);
    EXPECT_GT(first.travelled, 0.0f);
    // Run until the first pulse has died: it is still listed once, then gone.
    for (int i = 0; i < 40; ++i)
        game.tick(0.1f);
    for (TimestopperEffect::Streak const& s : effect->getStreaks())
        EXPECT_LE(s.lifetime - s.remaining, 3.0f + 1e-3f);
}

TEST_F(TimestopperEffectTest, TwoPowersStackTheirSlowMotionAndRunTheirOwnEffects)
{
    ViewGame game;
    game.tick();
    game.data->startSlowMotion(0.2f, 0.5f, 10.0f);
    onPointer<TimestopperEffect> first = addTimestopper(game, 10.0f);
    game.run(4.0f, 0.1f);
    // A second timestopper at level 2 four seconds later: the slow motion runs to the longer end.
    game.data->startSlowMotion(0.2f, 0.5f, 12.0f);
    onPointer<TimestopperEffect> second = addTimestopper(game, 12.0f);
    EXPECT_EQ(cpvtest::effectsIn<TimestopperEffect>(*game.view, BlockGameView::kParticleLayerEffects).size(), 2u);
    game.run(7.05f, 0.1f);
    // The first has run its 11 s and left; the second runs to 13 s of its own.
    auto left = cpvtest::effectsIn<TimestopperEffect>(*game.view, BlockGameView::kParticleLayerEffects);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front(), second.get());
    EXPECT_FLOAT_EQ(second->getDuration(), 13.0f);
    EXPECT_LT(game.data->getViewTimeScale(), 1.0f);
    game.run(6.1f, 0.1f);
    EXPECT_TRUE(cpvtest::effectsIn<TimestopperEffect>(*game.view, BlockGameView::kParticleLayerEffects).empty());
    EXPECT_FLOAT_EQ(game.data->getViewTimeScale(), 1.0f);
}

TEST_F(TimestopperEffectTest, RestoredEffectResumesQuietlyWhereItWas)
{
    ViewGame game;
    game.tick();
    onPointer<TimestopperEffect> effect = addTimestopper(game, 10.0f);
    game.run(5.0f, 0.1f);
    ViewGame restored;
    cpvtest::saveAndRestore(game, restored);
    auto back = cpvtest::effectsIn<TimestopperEffect>(*restored.view, BlockGameView::kParticleLayerEffects);
    ASSERT_EQ(back.size(), 1u);
    TimestopperEffect& again = *back.front();
    EXPECT_TRUE(again.wasRestored());
    EXPECT_FLOAT_EQ(again.getDuration(), 11.0f);
    EXPECT_NEAR(again.getElapsed(), effect->getElapsed(), 1e-4f);
    EXPECT_TRUE(again.getStreaks().empty());
    EXPECT_FLOAT_EQ(again.getSpeedFactor(), 1.0f);
    restored.tick(0.1f);
    // No start sound again; in its held middle it runs the fresh whisps at full speed.
    EXPECT_EQ(again.getStartSoundCount(), 0);
    EXPECT_EQ(again.getStreaks().size(), 20u);
    EXPECT_FLOAT_EQ(again.getSpeedFactor(), 1.0f);
}

TEST_F(TimestopperEffectTest, RestoredInItsLastTwoSecondsNeverPlaysTheEndSound)
{
    ViewGame game;
    game.tick();
    addTimestopper(game, 10.0f);
    game.run(9.5f, 0.1f);
    ViewGame restored;
    cpvtest::saveAndRestore(game, restored);
    auto back = cpvtest::effectsIn<TimestopperEffect>(*restored.view, BlockGameView::kParticleLayerEffects);
    ASSERT_EQ(back.size(), 1u);
    onPointer<TimestopperEffect> again(back.front());
    restored.run(2.0f, 0.1f);
    EXPECT_EQ(again->getEndSoundCount(), 0);
    EXPECT_TRUE(cpvtest::effectsIn<TimestopperEffect>(*restored.view, BlockGameView::kParticleLayerEffects).empty());
}
