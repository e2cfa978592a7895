// The wisps of a starting pop, worked through with numbers: the spiral's size and look from the
// chain, and the particle system the board view builds from it (at the cell's rest centre,
// already out after its first 0.01 s, closing in on the cell over the time until the pop).
#include "unit/BlockGameView/BoardViewHarness.h"

#include "Game/BlockGame/Generic/DefaultPoppingBehavior.h"
#include "Graphics/Particles/ParticleSystem.h"

#include <cmath>
#include <numbers>

using bgtest::BlockGameTest;
using bvtest::ViewGame;

namespace {

using PopWisps = BlockGameTest;

TEST_F(PopWisps, TheSpiralFollowsTheChain)
{
    // b = 46 (the Mine's blocks): r = 0.025 b k + 0.65 b with k = min(m / 4, 6).
    struct Case
    {
        unsigned multiplier, chain;
        unsigned arms, rings;
        float radius, chainValue;
        int blending;
    };
    for (Case const& c : {
             Case{1, 0, 2, 2, 29.9f, 1.0f, 1},     // no chain: 2 x 2 wisps at 0.65 b, additive
             Case{8, 7, 3, 5, 32.2f, 2.75f, 3},    // 7 x 0.25 + 2 = 3.75 arms, truncated; k = 2
             Case{17, 16, 5, 2, 34.5f, 5.0f, 3},   // 6 arms become 5; k = 4
             Case{24, 23, 5, 5, 36.8f, 6.75f, 3},  // k = 6: 0.8 b
             Case{40, 39, 5, 5, 36.8f, 10.75f, 3}, // k stays 6
         }) {
        SCOPED_TRACE(::testing::Message() << "chain " << c.chain << ", multiplier " << c.multiplier);
        PopWispSpiral const spiral = DefaultPoppingBehavior::wispSpiralFor(c.multiplier, c.chain, 46.0f, 0.75f);
        EXPECT_EQ(spiral.arms, c.arms);
        EXPECT_EQ(spiral.rings, c.rings);
        EXPECT_NEAR(spiral.radius, c.radius, 1e-4f);
        EXPECT_FLOAT_EQ(spiral.chainValue, c.chainValue);
        EXPECT_EQ(spiral.blending, c.blending);
        EXPECT_FLOAT_EQ(spiral.life, 0.75f);
    }
}

TEST_F(PopWisps, TheViewBuildsTheSpiralAtTheCellsRestCentreAndTicksItOnce)
{
    ViewGame game;
    game.startPlaying();
    game.show({"", "", "", "", "", "", "", "FFWFN.", "EWENSE"});
    // Chain length 7, multiplier 8: 3 arms x 5 rings, radius 32.2, reverse-subtract.
    game.data->adjustClearedChainLength(7.0f);
    ASSERT_EQ(game.data->getChainLength(), 7u);
    ASSERT_EQ(game.data->getChainMultiplier(), 8u);
    onVector2 const cell(2.0f, 7.0f);
    game.data->getBlockAtLocation(2, 7).startPopping(0.9f, 0.0f, 0.3f, 1.0f);
    // The block is drawn away from its cell (as while it slides): the wisps still gather on the
    // cell's rest centre.
    onVector2 const rest = game.view->getGridCellStaticPosition(2, 7);
    game.view->getBlockCurrentPosition(cell) = rest + onVector2(10.0f, -6.0f);

    DefaultPoppingBehavior().onStartPopping(cell, game.view.get(), game.data.get());

    auto systems = game.view->getEffectLayer(BlockGameBoardView::kParticleLayerEffects)
                       .getComponentsDescendantFrom(&ParticleSystem::s_RTTI);
    ASSERT_EQ(systems.size(), 1u);
    ParticleSystem* wisps = onCheckedCast<ParticleSystem>(systems.front().get());
    EXPECT_EQ(wisps->getPosition(), rest);
    EXPECT_EQ(wisps->getMaxParticles(), 15u);
    EXPECT_EQ(wisps->getNumTimesLeftToPulse(), 0); // its one pulse came with the first tick
    EXPECT_EQ(wisps->getAnchorBlock(), unsigned(game.data->getBlockAtLocation(2, 7).getUniqueInstanceId()));
    ASSERT_EQ(wisps->countLiveParticles(), 15u);

    // Particle k: ring k / 3, arm k mod 3; colour white x 0.5^ring fading to clear, size 1, life
    // the 0.9 s until the pop, angle (arm / 3 x 2 pi - ring x 2 pi x 0.04) in degrees.
    float const ringStep = 2.0f * std::numbers::pi_v<float> * 0.04f;
    for (Particle const& p : wisps->getParticles()) {
        SCOPED_TRACE(p.mIndexInPulse);
        unsigned const ring = p.mIndexInPulse / 3, arm = p.mIndexInPulse % 3;
        float const shade = std::pow(0.5f, float(ring));
        EXPECT_FLOAT_EQ(p.mColor.r, shade);
        EXPECT_FLOAT_EQ(p.mColor.a, shade);
        EXPECT_FLOAT_EQ(p.mTargetColor.r, 0.0f);
        EXPECT_FLOAT_EQ(p.mTargetColor.a, 0.0f);
        EXPECT_FLOAT_EQ(p.mScale, 1.0f);
        EXPECT_FLOAT_EQ(p.mFullLifetime, 0.9f);
        float const angle = (float(arm) / 3.0f * 2.0f * std::numbers::pi_v<float> - float(ring) * ringStep) * 180.0f /
                            std::numbers::pi_v<float>;
        EXPECT_NEAR(p.mCurrentAngleInDegrees, angle, 1e-3f);
    }
    // Worked: particle 4 (ring 1, arm 1) starts at 120 - 14.4 = 105.6 degrees, half as bright.
    Particle const& fourth = wisps->getParticles()[4];
    EXPECT_EQ(fourth.mIndexInPulse, 4u);
    EXPECT_NEAR(fourth.mCurrentAngleInDegrees, 105.6f, 1e-3f);
    EXPECT_FLOAT_EQ(fourth.mColor.g, 0.5f);

    // A tenth of the way to the pop every wisp is on a circle of 0.9 x 32.2 = 28.98 about the
    // rest centre.
    wisps->tick(0.09f);
    for (Particle const& p : wisps->getParticles())
        EXPECT_NEAR((p.mPosition - rest).Length(), 28.98f, 1e-3f) << p.mIndexInPulse;
}

} // namespace
