// Fades and the transition controller: fade curves, clamping, the drawn quad, and the map's
// locations switched off while a transition runs.
#include "RecordingRenderer.h"

#include "Game/World/World.h"
#include "GameComponent/ComponentContainer.h"
#include "Graphics/CurrentGame.h"
#include "Graphics/FadeFromBlack.h"
#include "Graphics/FadeToBlack.h"
#include "Graphics/LocationSwitch.h"
#include "Graphics/TransitionController.h"
#include "Kernel/Game.h"
#include "Kernel/ObjectFactory/ObjectFactory.h"
#include "Math/onInterpolation.h"

#include <gtest/gtest.h>

namespace {

// Fade out, then fade in, as the map's zone change assembles them.
class OutAndIn : public ITransition
{
public:
    // Both fades are created at their full length, but the second does not start counting until
    // the first is complete.
    OutAndIn(float out, float in) : mOut(new FadeToBlack(out)), mIn(new FadeFromBlack(in)) {}
    // Each call advances only one fade, and time left over at the change is not passed on. With a
    // first fade of 0.5 and two ticks of 0.3, the spare 0.1 is dropped and the second fade still
    // starts at full length.
    void tick(float dt) override
    {
        if (!mOut->isComplete())
            mOut->tick(dt);
        else
            mIn->tick(dt);
    }
    bool isTransitionComplete() override { return mOut->isComplete() && mIn->isComplete(); }
    // The choice is made after the tick, so in the frame where the first fade completes it is
    // already the second that draws, still fully opaque. The screen therefore shows no gap at the
    // change.
    void render() override
    {
        if (!mOut->isComplete())
            mOut->render();
        else
            mIn->render();
    }

    onPointer<FadeToBlack> mOut;
    onPointer<FadeFromBlack> mIn;
};

// Locations that a transition switches, as the map's model has them.
class ProbeLocations : public LocationSwitch
{
public:
    // Naming LocationSwitch as the parent type lets code that knows only LocationSwitch find this
    // probe among the game's components.
    static inline onRTTI s_RTTI{"ProbeLocations", &LocationSwitch::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }
    void enableAllLocations(bool enable) override { mEnabled = enable; }
    bool areAllLocationsEnabled() const { return mEnabled; }

private:
    // Starts enabled, so a false value later can only come from a call to enableAllLocations.
    bool mEnabled = true;
};

// Builds a state whose only component is the probe, so the controller has exactly one location
// switch to find.
onPointer<ComponentContainer> createMediaMapProbeState(onPointer<ObjectFactory::IParameters>)
{
    onPointer<ComponentContainer> state(new ComponentContainer());
    state->addComponent(onPointer<IGameComponent>(new ProbeLocations()));
    return state;
}

onPointer<ObjectFactory::IParameters> noTransitionParameters()
{
    return onPointer<ObjectFactory::IParameters>(new ObjectFactory::NoParameters());
}

} // namespace

TEST(Fades, CurvesRunFromClearToOpaqueAndBack)
{
    FadeToBlack out(0.5f);
    FadeFromBlack in(0.5f);
    EXPECT_EQ(out.getAlpha(), 0.0f);
    EXPECT_EQ(in.getAlpha(), 1.0f);
    float previousOut = 0.0f;
    float previousIn = 1.0f;
    for (int i = 1; i <= 5; ++i) {
        out.tick(0.1f);
        in.tick(0.1f);
        // The expected value uses the share of time gone. After the first tick 0.4 of 0.5 remains,
        // so the curve is read at 1 - 0.8 = 0.2.
        EXPECT_FLOAT_EQ(out.getAlpha(), onInterpolation::LERP_EASEIN(0, 1, 1 - out.getTimeRemaining() / 0.5f));
        // This fade reads its curve at the share of time left, which is 0.8 after the first tick
        // and falls towards 0.
        EXPECT_FLOAT_EQ(in.getAlpha(), onInterpolation::LERP_EASEOUT(0, 1, in.getTimeRemaining() / 0.5f));
        EXPECT_GT(out.getAlpha(), previousOut);
        EXPECT_LT(in.getAlpha(), previousIn);
        previousOut = out.getAlpha();
        previousIn = in.getAlpha();
    }
    // Taking 0.1 from 0.5 five times need not give exactly zero in floating point, hence the small
    // tolerance.
    EXPECT_NEAR(out.getAlpha(), 1.0f, 1e-5);
    EXPECT_NEAR(in.getAlpha(), 0.0f, 1e-5);
}

TEST(Fades, ALongFrameEndsAtZeroNeverBelow)
{
    FadeToBlack out(0.5f);
    out.tick(0.3f);
    EXPECT_FALSE(out.isComplete());
    // Only 0.2 seconds are left, so a plain subtraction would give -0.8. The remaining time has to
    // stop at 0, which also makes the alpha below exactly 1.
    out.tick(1.0f);
    EXPECT_EQ(out.getTimeRemaining(), 0.0f);
    EXPECT_TRUE(out.isComplete());
    EXPECT_EQ(out.getAlpha(), 1.0f);
}

TEST(Fades, DrawOneUntexturedBlackQuadOverTheScreen)
{
    recording::RecordingScope recording;
    // Stands for a texture left bound by earlier drawing. The recorded quad must show 0, so the
    // fade has to unbind it itself; otherwise the black would be mixed with that picture.
    recording->mTexture = 42;
    FadeToBlack out(1.0f);
    out.tick(0.5f);
    out.render();
    ASSERT_EQ(recording->mQuads.size(), 1u);
    auto const& quad = recording->mQuads[0];
    EXPECT_EQ(quad.texture, 0u);
    EXPECT_FALSE(quad.textured);
    EXPECT_FALSE(quad.coloured);
    // Four corners of x, y and z that span 320 by 480: top left, top right, bottom left, bottom
    // right, each at depth 0.
    EXPECT_EQ(quad.vertices, (std::array<float, 12>{0, 0, 0, 320, 0, 0, 0, 480, 0, 320, 480, 0}));
    EXPECT_EQ(quad.colour.r, 0.0f);
    EXPECT_FLOAT_EQ(quad.colour.a, onInterpolation::LERP_EASEIN(0, 1, 0.5f));
}

TEST(TransitionController, LocationsAreOffWhileTheFadesRun)
{
    onSdbmHashedString const id = ObjectFactory::Instance().registerFunction(&createMediaMapProbeState, &noParameters,
                                                                             "createMediaMapProbeState");
    onPointer<World> world(new World());
    Game game(world, id, noTransitionParameters());
    onPointer<ProbeLocations> map = game.findComponentByType<ProbeLocations>();
    ASSERT_TRUE(map);
    // The game has to be current before the controller is made, because the locations are already
    // off straight after construction, before any tick.
    CurrentGame::set(&game);

    recording::RecordingScope recording;
    onPointer<OutAndIn> transition(new OutAndIn(0.5f, 0.5f));
    onPointer<TransitionController> controller(new TransitionController(onPointer<ITransition>(transition)));
    EXPECT_FALSE(map->areAllLocationsEnabled());

    int frames = 0;
    while (controller->tick(0.125f)) {
        controller->render();
        ++frames;
        // Ends the test if the controller never reports that it is done, which would otherwise
        // loop forever.
        ASSERT_LT(frames, 20);
        EXPECT_FALSE(map->areAllLocationsEnabled());
    }
    // Eight frames of 0.125 s complete both fades; the ninth tick removes the controller.
    EXPECT_EQ(frames, 8);
    // The test still holds the controller here, so it was the last tick, the one returning false,
    // that switched the locations back on, and not the destruction of the controller.
    EXPECT_TRUE(map->areAllLocationsEnabled());
    ASSERT_EQ(recording->mQuads.size(), 8u);
    // The fourth tick completes the fade out, so this quad already comes from the fade in at its
    // starting alpha of 1.
    EXPECT_NEAR(recording->mQuads[3].colour.a, 1.0f, 1e-5); // fully black at the turn
    EXPECT_NEAR(recording->mQuads[7].colour.a, 0.0f, 1e-5);
    // The game is about to go out of scope, so the global pointer is cleared first.
    CurrentGame::set(nullptr);
}

TEST(TransitionController, WithoutAMapNothingIsSwitched)
{
    CurrentGame::set(nullptr);
    onPointer<TransitionController> controller(
        new TransitionController(onPointer<ITransition>(new OutAndIn(0.125f, 0.125f))));
    int frames = 0;
    while (controller->tick(0.125f))
        ++frames;
    // One frame for each fade, and the third tick returns false. With no game to search, the
    // transition still runs its normal length.
    EXPECT_EQ(frames, 2);
}
