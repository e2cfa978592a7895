// Particle simulation with a seeded rand(): pulses, continuous emission, homing, delays,
// trails, the initializers' placement rules, and saving and restoring a running system.
#include "KeyedStreams.h"

#include "Graphics/Particles/ParticleInitializerFollowBezierPath.h"
#include "Graphics/Particles/ParticleInitializerFountain.h"
#include "Graphics/Particles/ParticleInitializerRing.h"
#include "Graphics/Particles/ParticleInitializerSpiral.h"
#include "Graphics/Particles/ParticleSystem.h"
#include "Kernel/IO/ISerializer.h"
#include "Math/onBezierCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Stands in for whoever waits for a system to end. It can also be written and read back, which the
// test of a saved system needs to find a listener on the restored one.
class CountingListener : public IParticleSystemListener
{
public:
    ON_DECLARE_RTTI
    CountingListener() = default;
    // Reading runs through the same serialize() as writing, so the field and its key cannot drift
    // apart.
    explicit CountingListener(ISerializer* serializer) { serialize(serializer); }
    void onParticleSystemDied() override { ++sDeaths; }
    void serialize(ISerializer* serializer) override { serializer->io("credit", mCredit); }
    int mCredit = 7;
    // Static, so the count can still be read after the system has let go of its listener. All
    // listeners share it, so a test that checks it must set it to zero first.
    static inline int sDeaths = 0;
};
ON_IMPLEMENT_RTTI_DESERIALIZABLE(CountingListener, IParticleSystemListener);

// The defaults give a particle that starts to the right at 100 units per second, lives 0.25 s and
// has no target. Each test changes only what it is about.
struct FountainSettings
{
    onColor colour{1, 1, 1, 1};
    onRange<float> speed{100, 100};
    onVector2 direction{1, 0};
    float spread = 0;
    float gravity = 0;
    onRange<float> life{0.25f, 0.25f};
    onVector2 target = Particle::NoTargetPoint;
    float startupDelay = 0;
    onRange<float> angularVelocity{0, 0};
};

// Takes from the settings what the tests vary and fixes the rest here. The constructor tells its
// arguments apart by position alone and many neighbours share a type, so two swapped ones would
// still compile.
std::unique_ptr<IParticleInitializer> fountain(FountainSettings const& f)
{
    onRange<float> const zero(0, 0), one(1, 1);
    return std::make_unique<ParticleInitializerFountain>(f.colour, f.speed, f.direction, f.spread, f.gravity,
                                                         f.angularVelocity, zero, one, zero, -1.0f, f.life, zero, zero,
                                                         onRange<float>(8, 8), f.target, 0.0f, 0.0f, f.startupDelay);
}

// Puts every system at (100, 100), and the positions expected by the tests that use it count from
// there. Passing -1 for pulses means emission without a fixed number of pulses. The texture stays
// empty because nothing is drawn.
onPointer<ParticleSystem> makeSystem(std::unique_ptr<IParticleInitializer> init, unsigned int count, float between,
                                     int pulses, float lifetime, bool fixedDistance = false)
{
    return onPointer<ParticleSystem>(new ParticleSystem(Asset<Texture2D>(), count, onVector2(100, 100), between, pulses,
                                                        lifetime, std::move(init), false, kVyglBlendingAdditive,
                                                        fixedDistance));
}

} // namespace

// One of the five pulses is spent by pulseNow(), which leaves four for the ticks. The system ends
// by itself once no pulse is left and the last particle has died.
TEST(ParticleSystem, PulsesOnScheduleThenTellsItsListenerOnce)
{
    CountingListener::sDeaths = 0;
    auto system = makeSystem(fountain({}), 10, 0.1f, 5, 0.0f);
    system->setListener(onPointer<IParticleSystemListener>(new CountingListener()));
    system->pulseNow();
    EXPECT_EQ(system->countLiveParticles(), 1u);
    EXPECT_EQ(system->getNumTimesLeftToPulse(), 4);

    // 0.05 s ticks: a pulse every second tick while pulses are left.
    unsigned int maxLive = 0;
    int ticks = 0;
    // tick() returns false when the system is over; the limit of 100 keeps a system that never
    // ends from hanging the test.
    while (system->tick(0.05f) && ticks < 100) {
        ++ticks;
        maxLive = std::max(maxLive, system->countLiveParticles());
    }
    EXPECT_EQ(system->getNumTimesLeftToPulse(), 0);
    EXPECT_EQ(maxLive, 3u); // lifetimes of 0.25 s overlap at most three pulses 0.1 s apart
    EXPECT_EQ(CountingListener::sDeaths, 1);
    EXPECT_FALSE(system->hasListener());
    EXPECT_EQ(system->countLiveParticles(), 0u);
    // Four pulses at 0.1 s intervals put the last one about 0.4 s in, at tick 8. Its particle then
    // lives 0.25 s more, so the system has to outlast that tick.
    EXPECT_GT(ticks, 8);
}

// The first 20 ticks of 0.1 s use up the system's lifetime of 2 s. Particles born shortly before
// that still have some of their 0.3 s left, so a few are alive at the first check.
TEST(ParticleSystem, ContinuousWithLifetimeStopsRevivingButStaysUntilTerminated)
{
    FountainSettings settings;
    settings.life = {0.3f, 0.3f};
    auto system = makeSystem(fountain(settings), 20, 0.05f, -1, 2.0f);
    system->pulseNow();
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(system->tick(0.1f));
    EXPECT_GT(system->countLiveParticles(), 0u);
    // One more second is well over the 0.3 s a particle lives, so all have died and none was
    // revived. The system still returns true: with endless pulses only terminateParticleSystem()
    // ends it.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(system->tick(0.1f));
    EXPECT_EQ(system->countLiveParticles(), 0u);
    EXPECT_TRUE(system->tick(0.1f));
    system->terminateParticleSystem();
    EXPECT_FALSE(system->tick(0.1f));
}

// The target lies 50 units to the right, about 0.5 s away at 100 units per second. The first tick
// therefore finds the particle on its way, and the ten that follow are enough to pass the target.
TEST(ParticleSystem, HomingParticleDiesWhenItPassesItsTargetAndKeepsItsColour)
{
    FountainSettings settings;
    settings.life = {100.0f, 100.0f};
    settings.target = onVector2(150, 100);
    settings.colour = onColor(0.5f, 0.25f, 1.0f, 1.0f);
    auto system = makeSystem(fountain(settings), 1, 0.0f, 1, 0.0f);
    system->pulseNow();
    Particle const& p = system->getParticles()[0];
    system->tick(0.1f);
    EXPECT_FALSE(p.isDead());
    EXPECT_EQ(p.mCurrentColor, settings.colour);
    for (int i = 0; i < 10 && !p.isDead(); ++i)
        system->tick(0.1f);
    EXPECT_TRUE(p.isDead());
    EXPECT_TRUE(p.mHasReachedTarget);
    // With 100 s of life and about a second spent, age cannot be what killed it; only reaching the
    // target can.
    EXPECT_GT(p.mRemainingLifetime, 90.0f);
    // A record that homed once stays dead: revival does not reset it.
    system->createNewParticleInPlace(const_cast<Particle&>(p));
    EXPECT_TRUE(p.isDead());
}

TEST(ParticleSystem, HomingParticleLaunchedAwayIsPulledOntoItsTarget)
{
    // Leaves backwards at 100 units per second; with no system gravity set, only the pull of its
    // gravity speed towards the target can bring it back.
    FountainSettings settings;
    settings.direction = onVector2(-1, 0);
    settings.gravity = 1500.0f;
    // A life of zero does not end a homing particle here: it has to stay alive until it reaches
    // the target.
    settings.life = {0, 0};
    settings.target = onVector2(160, 100);
    auto system = makeSystem(fountain(settings), 1, 0.0f, 1, 0.0f);
    system->pulseNow();
    Particle const& p = system->getParticles()[0];
    system->tick(1.0f / 60.0f);
    // The first tick must carry it left of its start at x = 100, which proves it was launched away
    // from the target at x = 160.
    EXPECT_LT(p.mPosition.x, 100.0f);
    int ticks = 0;
    while (system->tick(1.0f / 60.0f) && ticks < 120)
        ++ticks;
    // The loop has to stop because tick() returned false, not because two seconds' worth of ticks
    // ran out.
    EXPECT_LT(ticks, 120);
    EXPECT_TRUE(p.mHasReachedTarget);
    // Launch, start and target share y = 100, so a pull straight at the target never moves the
    // particle off that line.
    EXPECT_NEAR(p.mPosition.y, 100.0f, 0.001f);
}

// The delay is four ticks of 0.125 s, a step that floats hold exactly, so the sums come out even.
// mAge runs from birth and reaches 0.5, while mLogicalAge and the remaining life wait for the
// delay to pass.
TEST(ParticleSystem, StartupDelayHoldsPositionAndLifeButNotTheTurn)
{
    FountainSettings settings;
    settings.startupDelay = 0.5f;
    settings.life = {1.0f, 1.0f};
    settings.angularVelocity = {90.0f, 90.0f};
    auto system = makeSystem(fountain(settings), 1, 0.0f, 1, 0.0f);
    system->pulseNow();
    Particle const& p = system->getParticles()[0];
    for (int i = 0; i < 4; ++i)
        system->tick(0.125f);
    EXPECT_EQ(p.mPosition, onVector2(100, 100));
    EXPECT_EQ(p.mLogicalAge, 0.0f);
    EXPECT_EQ(p.mRemainingLifetime, 1.0f);
    EXPECT_FLOAT_EQ(p.mAge, 0.5f);
    // Turning ignores the delay: 90 degrees per second over 0.5 s gives 45.
    EXPECT_FLOAT_EQ(p.mCurrentAngleInDegrees, 45.0f);
    // The fifth tick is the first after the delay, so it is the first to move the particle and to
    // take 0.125 s off its life of 1 s.
    system->tick(0.125f);
    EXPECT_GT(p.mPosition.x, 100.0f);
    EXPECT_FLOAT_EQ(p.mRemainingLifetime, 0.875f);
}

// The speed is zero, so only the shift of the system can move the particle. The emitter moves to
// (105, 100) either way; the particle goes along only with the fixed distance flag set.
TEST(ParticleSystem, FixedDistanceCarriesParticlesAlong)
{
    for (bool fixed : {true, false}) {
        FountainSettings settings;
        settings.speed = {0, 0};
        auto system = makeSystem(fountain(settings), 1, 0.0f, 1, 0.0f, fixed);
        system->pulseNow();
        system->translatePosition(onVector2(5, 0));
        EXPECT_EQ(system->getPosition(), onVector2(105, 100));
        EXPECT_EQ(system->getParticles()[0].mPosition, fixed ? onVector2(105, 100) : onVector2(100, 100));
    }
}

// One step of 0.1 s at 1000 units per second goes from 0 to 100. Entry 1 of the trail is the new
// position, and entry 0 is drawn up to 24 units behind it, at 76, instead of staying at 0.
TEST(ParticleSystem, TrailIsClampedTo24Units)
{
    Particle p;
    p.mRemainingLifetime = p.mFullLifetime = 1.0f;
    p.mVelocity = onVector2(1000, 0);
    p.update(0.1f, onVector2());
    EXPECT_EQ(p.mPreviousPositions[1], onVector2(100, 0));
    EXPECT_FLOAT_EQ(p.mPreviousPositions[0].x, 76.0f);
    EXPECT_FLOAT_EQ(p.mPreviousPositions[0].y, 0.0f);
}

// Seeding comes first in each run, before anything can draw a random number, so both runs draw the
// same numbers in the same order. The floats are compared exactly because the same steps on the
// same input give the same bits.
TEST(ParticleSystem, SeededRandomGivesRepeatableParticles)
{
    auto run = [] {
        std::srand(1234);
        FountainSettings settings;
        settings.spread = 45.0f;
        settings.speed = {50, 150};
        settings.life = {0.5f, 1.5f};
        settings.gravity = 100.0f;
        auto system = makeSystem(fountain(settings), 16, 0.02f, -1, 0.0f);
        system->setGravityDirection(onVector2(0, 1));
        system->pulseNow();
        // About 1.33 s passes. The pool of 16 fills within roughly 0.3 s and lives start at 0.5 s,
        // so used records are also revived and compared.
        for (int i = 0; i < 40; ++i)
            system->tick(1.0f / 30.0f);
        return system;
    };
    auto a = run();
    auto b = run();
    // Must hold before the loop, which uses the indices of the first pool on the second.
    ASSERT_EQ(a->getParticles().size(), b->getParticles().size());
    EXPECT_GT(a->countLiveParticles(), 1u);
    for (size_t i = 0; i < a->getParticles().size(); ++i) {
        Particle const& pa = a->getParticles()[i];
        Particle const& pb = b->getParticles()[i];
        EXPECT_EQ(pa.mPosition, pb.mPosition) << i;
        EXPECT_EQ(pa.mAge, pb.mAge) << i;
        EXPECT_EQ(pa.mRemainingLifetime, pb.mRemainingLifetime) << i;
    }
}

// The system is saved in mid-flight: 0.34 s have passed, beyond the startup delay of 0.2 s. The
// target is about 215 units away, over two seconds at launch speed, and the whole test covers less
// than one.
TEST(ParticleSystem, SavedSystemContinuesExactlyWhereItWas)
{
    std::srand(99);
    FountainSettings settings;
    settings.spread = 30.0f;
    settings.target = onVector2(300, 20);
    settings.life = {0, 0};
    settings.startupDelay = 0.2f;
    auto original = makeSystem(fountain(settings), 1, 0.0f, 1, 0.0f, true);
    original->setShouldSerialize(true);
    original->setAnchorBlock(17);
    original->setGravityDirection(onVector2(0, 1));
    original->setListener(onPointer<IParticleSystemListener>(new CountingListener()));
    original->tick(0.01f); // fires the pulse
    for (int i = 0; i < 10; ++i)
        original->tick(1.0f / 30.0f);

    // serializePolymorphic takes the pointer by its base type, so the system is handed over as an
    // IViewEffect and read back the same way.
    onPointer<IViewEffect> effect(original);
    keyedstreams::Bytes bytes =
        keyedstreams::writeKeyed([&](ISerializer* s) { s->serializePolymorphic("effect", effect); });
    onPointer<IViewEffect> back;
    keyedstreams::readKeyed(bytes, [&](ISerializer* s) { s->serializePolymorphic("effect", back); });
    onPointer<ParticleSystem> restored(back);
    ASSERT_TRUE(restored);
    EXPECT_TRUE(restored->isSerializable());
    EXPECT_EQ(restored->getAnchorBlock(), 17u);
    EXPECT_TRUE(restored->hasListener());
    ASSERT_NE(restored->getInitializer(), nullptr);
    ASSERT_EQ(restored->getParticles().size(), 1u);

    // Both copies advance in step and are compared exactly after each tick. A value lost in saving
    // shows up as a difference, and the assertions stop at the first tick where it appears.
    for (int i = 0; i < 15; ++i) {
        bool const a = original->tick(1.0f / 30.0f);
        bool const b = restored->tick(1.0f / 30.0f);
        ASSERT_EQ(a, b) << i;
        Particle const& pa = original->getParticles()[0];
        Particle const& pb = restored->getParticles()[0];
        ASSERT_EQ(pa.mPosition, pb.mPosition) << i;
        ASSERT_EQ(pa.mVelocity, pb.mVelocity) << i;
        ASSERT_EQ(pa.mLogicalAge, pb.mLogicalAge) << i;
        ASSERT_EQ(pa.mCurrentColor, pb.mCurrentColor) << i;
        ASSERT_EQ(pa.mHasReachedTarget, pb.mHasReachedTarget) << i;
    }
}

// One pulse of the ring fills 4 of the 8 records, and these come back alive. Without an
// initializer they live out their time, but their records are not filled again.
TEST(ParticleSystem, RestoredSystemWithoutItsInitializerRevivesNothing)
{
    // A ring system is written with an initializer that has no stored type of its own.
    auto ring = std::make_unique<ParticleInitializerRing>(4, onVector2(10, 10), onVector2(50, 50), onVector2(0, 0),
                                                          0.5f, 1.0f, 1, onColor::WHITE, onColor::WHITE, 0.1f);
    onPointer<ParticleSystem> system(new ParticleSystem(Asset<Texture2D>(), 8, onVector2(), 0.1f, -1, 0.0f,
                                                        std::move(ring), true, kVyglBlendingAlpha, false));
    system->pulseNow();
    keyedstreams::Bytes bytes = keyedstreams::writeKeyed([&](ISerializer* s) { system->serialize(s); });
    onPointer<ParticleSystem> restored;
    keyedstreams::readKeyed(bytes, [&](ISerializer* s) { restored = new ParticleSystem(s); });
    EXPECT_EQ(restored->getInitializer(), nullptr);
    EXPECT_EQ(restored->getMaxParticles(), 8u);
    EXPECT_EQ(restored->countLiveParticles(), 4u);
    // Two seconds span twenty pulse intervals of 0.1 s in a system without a pulse limit, so a
    // revival would show in the final count.
    for (int i = 0; i < 20; ++i)
        restored->tick(0.1f);
    EXPECT_EQ(restored->countLiveParticles(), 0u);
}

// The ring gives out its places in order, one for each call, so the same initializer has to serve
// all eight particles. The third, for example, is at angle 1.57, close to (0, 10).
TEST(ParticleInitializers, RingPlacesParticlesEvenlyAboutTheEmitter)
{
    ParticleInitializerRing ring(8, onVector2(10, 10), onVector2(0, 0), onVector2(0, 0), 1.0f, 2.0f, 1, onColor::WHITE,
                                 onColor::BLACK, 0.2f);
    for (int k = 0; k < 8; ++k) {
        Particle p;
        ring.initializeParticle(p, 0.0f, onVector2());
        // Uses 6.28 and not a more exact full turn. By the last particle the two differ by about
        // 0.003 radians, or 0.03 units at radius 10, far beyond the tolerance of 1e-4.
        float const a = k * 6.28f / 8.0f;
        EXPECT_NEAR(p.mPosition.x, 10.0f * std::cos(a), 1e-4) << k;
        EXPECT_NEAR(p.mPosition.y, 10.0f * std::sin(a), 1e-4) << k;
        EXPECT_EQ(p.mMaxScale, 2.0f);
        EXPECT_EQ(p.mFadeOutTime, 0.2f);
    }
}

TEST(ParticleInitializers, SpiralTintsEachRingByTheFactor)
{
    onColor const colour(0.8f, 0.6f, 0.4f, 1.0f);
    onColor const factor(0.5f, 0.5f, 0.5f, 1.0f);
    ParticleInitializerSpiral spiral(4, 2, 0.0f, 1.0f, onVector2(0, 0), onVector2(10, 10), colour, colour, factor, 0.5f,
                                     1.0f);
    EXPECT_EQ(spiral.getNumParticlesInitializedPerPulse(), 8u);
    for (unsigned int k = 0; k < 8; ++k) {
        Particle p;
        spiral.initializeParticle(p, 0.0f, onVector2());
        EXPECT_EQ(p.mIndexInPulse, k);
        // Calls 0 to 3 fill the first ring with the plain colour and calls 4 to 7 the second,
        // tinted once. Red drops from 0.8 to 0.4 there, while alpha keeps its value because its
        // factor is 1.
        float const f = k < 4 ? 1.0f : 0.5f;
        EXPECT_FLOAT_EQ(p.mColor.r, 0.8f * f) << k;
        EXPECT_FLOAT_EQ(p.mTargetColor.b, 0.4f * f) << k;
        EXPECT_FLOAT_EQ(p.mColor.a, 1.0f) << k;
    }
}

TEST(ParticleInitializers, PathParticlesAlternatePathsAndEndAtTheirEnds)
{
    // Builds a straight path whose second piece starts and ends at the same point, so it adds no
    // length.
    auto line = [](onVector2 from, onVector2 to) {
        onPointer<onBezierPath> path(new onBezierPath());
        path->addComponent(onBezierCurve(from, from, to, to));
        path->addComponent(onBezierCurve(to, to, to, to));
        return onPointer<onBezierPath const>(path.get());
    };
    auto init = std::make_unique<ParticleInitializerFollowBezierPath>(
        onColor::WHITE, onColor::WHITE, onRange<float>(1, 1), onRange<float>(1, 1), onRange<float>(0, 0),
        onRange<float>(0, 0), onRange<float>(0, 0), onVector2());
    init->addPath(line(onVector2(0, 0), onVector2(100, 0)), 1.0f);
    init->addPath(line(onVector2(0, 0), onVector2(0, 50)), 2.0f);
    onPointer<ParticleSystem> system(new ParticleSystem(Asset<Texture2D>(), 4, onVector2(10, 10), 0.0f, 4, 0.0f,
                                                        std::move(init), true, kVyglBlendingAlpha, false));
    system->pulseNow();
    system->pulseNow();
    // After 0.9 s of a life of 1 s a particle should be nine tenths along its path. Positions
    // count from the emitter at (10, 10), which gives x = 100 on the first path.
    for (int i = 0; i < 9; ++i)
        system->tick(0.1f);
    auto const& pool = system->getParticles();
    // The parity of the index picks the path: even ones take the first added, odd ones the second.
    EXPECT_EQ(pool[0].mIndexInPulse % 2, 0u);
    EXPECT_EQ(pool[1].mIndexInPulse % 2, 1u);
    EXPECT_NEAR(pool[0].mPosition.x, 10.0f + 90.0f, 2.0f);
    EXPECT_NEAR(pool[0].mPosition.y, 10.0f, 1e-3);
    EXPECT_NEAR(pool[1].mPosition.x, 10.0f, 1e-3);
    EXPECT_NEAR(pool[1].mPosition.y, 10.0f + 90.0f, 2.0f); // 2 x 45
}

// A zero vector has no direction to turn or scale, so neither the speed of 100 nor the spread of
// 90 degrees may give the particle any velocity.
TEST(ParticleInitializers, FountainWithoutDirectionLaunchesAtRest)
{
    FountainSettings settings;
    settings.direction = onVector2(0, 0);
    settings.spread = 90.0f;
    auto init = fountain(settings);
    Particle p;
    init->initializeParticle(p, 0.0f, onVector2());
    EXPECT_EQ(p.mVelocity, onVector2(0, 0));
    EXPECT_EQ(p.mTargetColor, onColor(0, 0, 0, 0));
}
