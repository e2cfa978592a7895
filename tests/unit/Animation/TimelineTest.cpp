// Timeline firing rules, lasting events, restoring mid-play (also with events that cannot be
// rebuilt), and the concrete timeline events that need no drawing.
#include "KeyedStreams.h"

#include "Audio/AQWrapper.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/World/World.h"
#include "GameComponent/ComponentContainer.h"
#include "Graphics/CurrentGame.h"
#include "Kernel/Game.h"
#include "Kernel/IO/ISerializer.h"
#include "Kernel/ObjectFactory/ObjectFactory.h"
#include "Timeline/NonVisual/EventShakeBoard.h"
#include "Timeline/NonVisual/EventSoundEffect.h"
#include "Timeline/NonVisual/EventVibrateDevice.h"
#include "Timeline/Timeline.h"
#include "Timeline/Visual/EventExpandLinearGradient.h"
#include "Timeline/Visual/EventSlideInTexture.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Events defined here append to this list when they activate, so its order is the firing order. It
// is a global, and the fixture empties it before each test.
std::vector<std::string> gLog;

// Instantaneous: logs its activation.
class MarkEvent : public ITimelineEventInstantaneous
{
public:
    explicit MarkEvent(std::string name) : mName(std::move(name)) {}

protected:
    // The name in gLog is the only trace this event leaves, so a missing or repeated entry shows
    // directly whether its frame was skipped or fired twice.
    void nviOnActivated() override { gLog.push_back(mName); }

private:
    std::string mName;
};

// Lasting: finishes after `duration` seconds of ticks; restorable from a stream.
class LastingEvent : public ITimelineEvent
{
public:
    ON_DECLARE_RTTI

    explicit LastingEvent(float duration = 1.0f) : mDuration(duration) {}
    // Reading replaces only mDuration. The other fields keep their in-class defaults, so a
    // restored event starts with zero activations and mResumedAfter at -1 until the timeline
    // resumes it.
    explicit LastingEvent(ISerializer* serializer) { serialize(serializer); }

    // Adds up the ticks and raises only the finished flag; taking the event off the active list is
    // left to the timeline. With a duration of 0.5 and ticks of 0.25, mRan is 0.25 after the first
    // and 0.5 after the second, which finishes it because the comparison includes equality.
    void tick(float dt) override
    {
        mRan += dt;
        ++mTicks;
        if (mRan >= mDuration)
            mIsFinished = true;
    }
    void render() override { ++mRenders; }
    // Only the duration goes into the stream. How long the event had already run is not stored
    // here, so after a restore it has to come in through nviOnActivatedWithElapsedTime.
    void serialize(ISerializer* serializer) override { serializer->io("duration", mDuration); }

    float mDuration = 1.0f;
    float mRan = 0.0f;
    // Stays at -1 unless the event is activated through the resume path, so a test can tell a
    // resumed event from one that was started afresh.
    float mResumedAfter = -1.0f;
    int mActivations = 0;
    int mTicks = 0;
    int mRenders = 0;

protected:
    // A fresh start. Resetting mRan gives the event its full duration again when the same object
    // is activated a second time.
    void nviOnActivated() override
    {
        ++mActivations;
        mRan = 0.0f;
        gLog.push_back("lasting");
    }
    // The resume path: mRan takes the time already spent, so the event ends when it would have
    // ended without the interruption. It writes nothing to gLog, unlike a fresh start.
    void nviOnActivatedWithElapsedTime(float elapsed) override
    {
        ++mActivations;
        mResumedAfter = elapsed;
        mRan = elapsed;
    }
};
// Works together with the ISerializer constructor: a restored timeline can build a LastingEvent
// from the stream, which the two restore tests below depend on.
ON_IMPLEMENT_RTTI_DESERIALIZABLE(LastingEvent, ITimelineEvent);

// Without the reset in SetUp, names logged by one test would still be in gLog when the next one
// compares it.
class TimelineTest : public ::testing::Test
{
protected:
    void SetUp() override { gLog.clear(); }
};

} // namespace

// Each tick covers the span from the old elapsed time up to, but not including, the new one. The
// three ticks cover 0 to 0.25, 0.25 to 0.5 and 0.5 to 0.75, so "a" fires in the first, nothing in
// the second, and "b" and "c" in the third.
TEST_F(TimelineTest, FramesFireWhenReachedInTheOrderAdded)
{
    Timeline timeline(3);
    timeline.addEventAt(0.0f, onPointer<ITimelineEvent>(new MarkEvent("a")));
    timeline.addEventAt(0.5f, onPointer<ITimelineEvent>(new MarkEvent("b")));
    // Has the same time as "b", so only the order of the two calls decides which fires first.
    timeline.addEventAt(0.5f, onPointer<ITimelineEvent>(new MarkEvent("c")));
    timeline.playOrResume();

    EXPECT_TRUE(timeline.tick(0.25f));
    EXPECT_EQ(gLog, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(timeline.tick(0.25f)); // 0.5 is `to`: not yet
    EXPECT_EQ(gLog.size(), 1u);
    // The tick that ends the timeline still returns true; only the call after it returns false.
    EXPECT_TRUE(timeline.tick(0.25f));
    EXPECT_EQ(gLog, (std::vector<std::string>{"a", "b", "c"}));
    // Only instantaneous events: never active, and the timeline stops on the tick that reached
    // its last frame, rewound.
    EXPECT_TRUE(timeline.getActiveFrames().empty());
    EXPECT_FALSE(timeline.isPlaying());
    // Both the time and the cursor are back at the start, although the last tick had carried the
    // time to 0.75.
    EXPECT_EQ(timeline.getElapsedTime(), 0.0f);
    EXPECT_EQ(timeline.getCursor(), 0u);
    EXPECT_FALSE(timeline.tick(0.25f));
}

// A tick of zero covers the empty span from 0 to 0, which does not contain the frame at 0. Calling
// playOrResume alone fires nothing either.
TEST_F(TimelineTest, FrameAtZeroNeedsAPositiveTick)
{
    Timeline timeline(1);
    timeline.addEventAt(0.0f, onPointer<ITimelineEvent>(new MarkEvent("a")));
    timeline.playOrResume();
    timeline.tick(0.0f);
    EXPECT_TRUE(gLog.empty());
    // The span from 0 to 0.01 now contains the frame, and the zero tick before it has not used the
    // frame up.
    timeline.tick(0.01f);
    EXPECT_EQ(gLog.size(), 1u);
}

TEST_F(TimelineTest, LastingEventIsDrawnOnceMoreAndRemovedOnTheTickAfterItFinishes)
{
    Timeline timeline(1);
    // The test keeps its own reference, so the counters can still be read after the timeline has
    // taken the event off its active list.
    onPointer<LastingEvent> lasting(new LastingEvent(0.5f));
    timeline.addEventAt(0.0f, onPointer<ITimelineEvent>(lasting));
    timeline.playOrResume();

    timeline.tick(0.25f); // activated and ticked once (0.25)
    EXPECT_EQ(timeline.getActiveFrames().size(), 1u);
    timeline.tick(0.25f); // 0.5: finishes during its tick
    EXPECT_TRUE(lasting->isFinished());
    EXPECT_EQ(timeline.getActiveFrames().size(), 1u);
    timeline.render();
    EXPECT_EQ(lasting->mRenders, 1); // drawn while still listed
    EXPECT_TRUE(timeline.isPlaying());
    // This tick clears the finished event and then stops the timeline, yet still returns true,
    // like any tick made while playing.
    EXPECT_TRUE(timeline.tick(0.25f)); // removed now; nothing left: stops
    EXPECT_TRUE(timeline.getActiveFrames().empty());
    EXPECT_FALSE(timeline.isPlaying());
    // Activation and the first tick of the event share one timeline tick, which makes two in all.
    // The third timeline tick removes the event without ticking it again.
    EXPECT_EQ(lasting->mTicks, 2);
    timeline.render();
    EXPECT_EQ(lasting->mRenders, 1); // a stopped timeline draws nothing
}

// A timeline that was never started returns false from its tick, and the container drops a
// component that does so. One container tick is therefore enough to remove it, and the frame at 0
// does not fire although the tick is positive.
TEST_F(TimelineTest, AddedWithoutPlayingLeavesItsContainerUntouched)
{
    onPointer<ComponentContainer> container(new ComponentContainer());
    onPointer<Timeline> timeline(new Timeline(1));
    timeline->addEventAt(0.0f, onPointer<ITimelineEvent>(new MarkEvent("a")));
    container->addComponent(onPointer<IGameComponent>(timeline));
    container->tick(0.1f);
    EXPECT_FALSE(container->hasComponents());
    EXPECT_TRUE(gLog.empty());
}

// Adding an event while playing must not make the timeline go through earlier frames again. What
// protects them is the time span of each tick, not the cursor.
TEST_F(TimelineTest, AddingDuringPlayNeverRefiresPassedFrames)
{
    Timeline timeline(3);
    timeline.addEventAt(0.1f, onPointer<ITimelineEvent>(new MarkEvent("a")));
    timeline.addEventAt(5.0f, onPointer<ITimelineEvent>(new MarkEvent("late")));
    timeline.playOrResume();
    timeline.tick(0.2f);
    ASSERT_EQ(gLog.size(), 1u);
    timeline.addEventAt(5.0f, onPointer<ITimelineEvent>(new MarkEvent("later")));
    // The cursor stands at 0 although "a" has already fired. The next tick covers 0.2 to 0.4,
    // which leaves out 0.1, so "a" is passed over and not repeated.
    EXPECT_EQ(timeline.getCursor(), 0u);
    timeline.tick(0.2f);
    EXPECT_EQ(gLog.size(), 1u);
    // Covers 0.4 to 5.4 and so reaches both frames at 5.0. The one added during play comes after
    // the one that was already there.
    timeline.tick(5.0f);
    EXPECT_EQ(gLog, (std::vector<std::string>{"a", "late", "later"}));
}

// A restored timeline has to carry on from the saved moment: the running event is resumed with the
// time it had already spent, and the frame still ahead fires later in the usual way.
TEST_F(TimelineTest, RestoresMidPlayAndResumesLastingEvents)
{
    Timeline original(2);
    onPointer<LastingEvent> lasting(new LastingEvent(10.0f));
    original.addEventAt(0.5f, onPointer<ITimelineEvent>(lasting));
    original.addEventAt(2.0f, onPointer<ITimelineEvent>(new LastingEvent(0.1f)));
    original.playOrResume();
    original.tick(0.5f);
    // The first tick ends exactly at 0.5 and so does not reach the frame there; this one covers
    // 0.5 to 1.0 and starts it.
    original.tick(0.5f); // elapsed 1.0, lasting started at 0.5
    ASSERT_EQ(original.getActiveFrames().size(), 1u);

    keyedstreams::Bytes bytes = keyedstreams::writeKeyed([&](ISerializer* s) { original.serialize(s); });

    // Begins with no frames, so whatever it holds after reading came out of the stream.
    Timeline restored(0);
    keyedstreams::readKeyed(bytes, [&](ISerializer* s) { restored.serialize(s); });
    EXPECT_TRUE(restored.isPlaying());
    EXPECT_FLOAT_EQ(restored.getElapsedTime(), 1.0f);
    ASSERT_EQ(restored.getKeyFrames().size(), 2u);
    ASSERT_EQ(restored.getActiveFrames().size(), 1u);
    // The static cast relies on the original having been given nothing but LastingEvent objects.
    auto* resumed = static_cast<LastingEvent*>(restored.getActiveFrames()[0].mEvent.get());
    // The restored event is a new object, so its count starts at zero and the single activation is
    // the resume.
    EXPECT_EQ(resumed->mActivations, 1);
    // The elapsed 1.0 less the frame's time of 0.5 leaves 0.5 already spent.
    EXPECT_FLOAT_EQ(resumed->mResumedAfter, 0.5f);
    EXPECT_FLOAT_EQ(resumed->mDuration, 10.0f);
    // The cursor points at the next frame to fire: index 0 is running and index 1, at 2.0, is
    // still to come.
    EXPECT_EQ(restored.getCursor(), 1u);

    auto* later = static_cast<LastingEvent*>(restored.getKeyFrames()[1].mEvent.get());
    restored.tick(0.5f); // 1.5
    EXPECT_EQ(later->mActivations, 0);
    restored.tick(0.75f); // 2.25: passes 2.0
    EXPECT_EQ(later->mActivations, 1);
    // The later event lasts only 0.1 and is already past its end in the tick that starts it, but a
    // finished event stays listed until the following tick. The resumed one still has most of its
    // 10 seconds left.
    EXPECT_EQ(restored.getActiveFrames().size(), 2u);
}

// Of the five frames written, only the sound effect and the LastingEvent come back. The shake, the
// gradient and the slide cannot be built from a stream, so their frames are removed whole and no
// frame is left holding an empty event.
TEST_F(TimelineTest, FramesWhoseEventsCannotBeRebuiltAreDroppedOnRestore)
{
    Timeline original(4);
    original.addEventAt(0.1f, onPointer<ITimelineEvent>(new EventShakeBoard(1.0f, 2.0f, 3.0f)));
    original.addEventAt(0.2f, onPointer<ITimelineEvent>(new EventExpandLinearGradient(0.5f, 2.0f, 240.0f, 40.0f)));
    original.addEventAt(0.3f, onPointer<ITimelineEvent>(new EventSoundEffect("sfx_chime")));
    original.addEventAt(0.4f, onPointer<ITimelineEvent>(new LastingEvent(1.0f)));
    original.addEventAt(0.5f,
                        onPointer<ITimelineEvent>(new EventSlideInTexture(nullptr, onVector2(160, 240), onVector2(1, 0),
                                                                          0.2f, 0.2f, onVector2(), 0.1f, 0.1f, true)));
    original.playOrResume();
    // Covers 0 to 0.25, which reaches the frames at 0.1 and 0.2 but not the sound at 0.3.
    original.tick(0.25f); // shake fired, gradient running

    keyedstreams::Bytes bytes = keyedstreams::writeKeyed([&](ISerializer* s) { original.serialize(s); });
    Timeline restored(0);
    keyedstreams::readKeyed(bytes, [&](ISerializer* s) { restored.serialize(s); });

    ASSERT_EQ(restored.getKeyFrames().size(), 2u);
    EXPECT_TRUE(restored.getActiveFrames().empty()); // the gradient could not come back
    // The sound was third in the original and is now first: the remaining frames close up and keep
    // their order.
    auto* sound = dynamic_cast<EventSoundEffect*>(restored.getKeyFrames()[0].mEvent.get());
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->getSoundAssetName(), "sfx_chime");
    // The times are kept as well, so removing the other frames does not move this one earlier.
    EXPECT_FLOAT_EQ(restored.getKeyFrames()[1].mTime, 0.4f);
    // Plays on to its end without touching an empty event.
    for (int i = 0; i < 20 && restored.isPlaying(); ++i)
        restored.tick(0.1f);
    // The loop stops after at most 20 ticks, so a timeline that failed to end would fail here and
    // not hang the test. The 2 seconds those ticks add are enough for the one-second event
    // starting at 0.4.
    EXPECT_FALSE(restored.isPlaying());
}

TEST_F(TimelineTest, InstantaneousEventsFireTogetherAndNeverBecomeActive)
{
    quelm::test::TempHome home;
    AQWrapper::Initialize();
    // The count is shared by the whole process and may not start at zero, so the test compares it
    // with its value before the timeline runs.
    int const vibrationsBefore = AQWrapper::getVibrationCount();

    Timeline timeline(3);
    timeline.addEventAt(0.1f, onPointer<ITimelineEvent>(new EventVibrateDevice()));
    timeline.addEventAt(0.1f, onPointer<ITimelineEvent>(new EventShakeBoard(0.5f, 4.0f, 0.25f)));
    timeline.addEventAt(0.1f, onPointer<ITimelineEvent>(new MarkEvent("after")));
    timeline.playOrResume();
    // One tick covers 0 to 0.2 and reaches all three frames at 0.1. None of them lasts, so the
    // same tick also ends the timeline.
    timeline.tick(0.2f);
    EXPECT_EQ(AQWrapper::getVibrationCount(), vibrationsBefore + 1);
    EXPECT_EQ(gLog, (std::vector<std::string>{"after"}));
    EXPECT_TRUE(timeline.getActiveFrames().empty());
    EXPECT_FALSE(timeline.isPlaying());
    AQWrapper::Shutdown();
}

namespace {

// Builds a game state holding nothing but a board view, which is all a shake needs to reach. The
// parameters are ignored.
onPointer<ComponentContainer> createMediaShakeProbeState(onPointer<ObjectFactory::IParameters>)
{
    onPointer<ComponentContainer> state(new ComponentContainer());
    state->addComponent(onPointer<IGameComponent>(new BlockGameView()));
    return state;
}

// Serves both as the parameter function registered with the state and as the source of the
// parameters handed to the Game directly.
onPointer<ObjectFactory::IParameters> noParameters()
{
    return onPointer<ObjectFactory::IParameters>(new ObjectFactory::NoParameters());
}

} // namespace

TEST_F(TimelineTest, ShakeReachesTheRunningGamesBoardViewOrNothing)
{
    EventShakeBoard lonely(1.0f, 2.0f, 3.0f);
    // An earlier test may have left a game set, so the case without a game starts by clearing it.
    // The shake must then finish at once and not wait for a board.
    CurrentGame::set(nullptr);
    lonely.onActivated(0.0f);
    EXPECT_TRUE(lonely.isFinished());

    onSdbmHashedString const id = ObjectFactory::Instance().registerFunction(&createMediaShakeProbeState, &noParameters,
                                                                             "createMediaShakeProbeState");
    onPointer<World> world(new World());
    // The game builds its state from the registered id, and the board view inside it is what the
    // shake should find.
    Game game(world, id, noParameters());
    CurrentGame::set(&game);
    EventShakeBoard shake(0.75f, 6.0f, 0.25f);
    shake.onActivated(0.0f);
    // The game is a local object, so the global pointer must not outlive it. Clearing it here also
    // means a failing assertion below cannot return with it still set.
    CurrentGame::set(nullptr);

    onPointer<BlockGameView> view = game.findComponentByType<BlockGameView>();
    ASSERT_TRUE(view);
    // Exactly one, because the first shake was activated while no game was set and so reached no
    // view.
    EXPECT_EQ(view->getShakeCount(), 1);
    // The three constructor values arrive unchanged and in order, so exact comparison is right
    // here.
    EXPECT_EQ(view->getLastShake().duration, 0.75f);
    EXPECT_EQ(view->getLastShake().intensity, 6.0f);
    EXPECT_EQ(view->getLastShake().fadeTime, 0.25f);
}

// The band grows for 0.5 seconds, stays full until 2.0 counted from its activation, and then
// collapses over another 0.5 seconds, ending at 2.5.
TEST_F(TimelineTest, ExpandingBandGrowsHoldsAndCollapses)
{
    EventExpandLinearGradient band(0.5f, 2.0f, 240.0f, 40.0f);
    band.onActivated(0.0f);
    // `until` is a time since activation, not a tick length. The loop turns it into ticks of 0.25,
    // 0.25, 0.5, 1.0 and 0.25.
    struct Step
    {
        float until;
        float fraction;
    };
    float t = 0.0f;
    for (Step step : {Step{0.25f, 0.5f}, Step{0.5f, 1.0f}, Step{1.0f, 1.0f}, Step{2.0f, 1.0f}, Step{2.25f, 0.5f}}) {
        band.tick(step.until - t);
        t = step.until;
        EXPECT_NEAR(band.getFraction(), step.fraction, 1e-5) << "at " << t;
        EXPECT_FALSE(band.isFinished()) << "at " << t;
    }
    // Brings the total to 2.5, the end of the collapse. At 2.25 the band was still at half size.
    band.tick(0.25f);
    EXPECT_TRUE(band.isFinished());
    EXPECT_EQ(band.getFraction(), 0.0f);
}

TEST_F(TimelineTest, SlideWithoutSlideOutRestsWhereTheDriftEndedAndFinishesAfter)
{
    // No texture: a zero size, so the off-screen point is the target itself pushed back by d.
    EventSlideInTexture slide(nullptr, onVector2(100, 200), onVector2(1, 0), 0.5f, 0.5f, onVector2(), 0.25f, 0.25f,
                              false);
    slide.onActivated(0.0f);
    // The slide starts at 100 - 1 x 100 = 0 in x. The direction has no y part, so y stays at 200.
    EXPECT_EQ(slide.getCurrentPoint(), onVector2(0, 200)); // target - 1 x |dir . target|
    slide.tick(0.5f);
    EXPECT_EQ(slide.getPhase(), 1);
    // The start lies 100 away from the target, and a quarter of that puts the near point at 100 -
    // 25 = 75.
    EXPECT_NEAR(slide.getCurrentPoint().x, 75.0f, 1e-3); // the near point for 0.25
    slide.tick(0.5f);
    // Phase 2 is passed over because the last constructor argument is false.
    EXPECT_EQ(slide.getPhase(), 3);
    // The drift has carried the point through the target to 100 + 0.25 x 100 = 125.
    EXPECT_NEAR(slide.getCurrentPoint().x, 125.0f, 1e-3); // beyond the target by the far factor
    EXPECT_FALSE(slide.isFinished());
    // The slide reaches its last phase unfinished, and it takes one more tick to finish it. The
    // point does not move during that tick.
    slide.tick(0.1f);
    EXPECT_TRUE(slide.isFinished());
    EXPECT_NEAR(slide.getCurrentPoint().x, 125.0f, 1e-3);
}

#include "Graphics/Particles/ParticleInitializerFountain.h"
#include "Timeline/Visual/EventParticleSystem.h"

TEST_F(TimelineTest, ParticleBurstRunsUntilItsSystemDiesAndComesBackEmpty)
{
    // Ranges whose two ends are equal leave nothing to chance, so the particle counts below are
    // the same on every run.
    onRange<float> const zero(0, 0), one(1, 1);
    auto fountain = std::make_unique<ParticleInitializerFountain>(
        onColor::WHITE, onRange<float>(10, 10), onVector2(1, 0), 0.0f, 0.0f, zero, zero, one, zero, -1.0f,
        onRange<float>(0.3f, 0.3f), zero, zero, onRange<float>(4, 4), Particle::NoTargetPoint, 0.0f, 0.0f, 0.0f);
    onPointer<ParticleSystem> system(new ParticleSystem(Asset<Texture2D>(), 2, onVector2(), 0.0f, 1, 0.0f,
                                                        std::move(fountain), false, kVyglBlendingAlpha, false));
    Timeline timeline(1);
    timeline.addEventAt(0.0f, onPointer<ITimelineEvent>(new EventParticleSystem(system)));
    timeline.playOrResume();
    timeline.tick(0.1f);
    // The test shares the system with the event, so it can count the particles from outside the
    // timeline.
    EXPECT_EQ(system->countLiveParticles(), 1u); // pulsed when reached
    ASSERT_EQ(timeline.getActiveFrames().size(), 1u);

    keyedstreams::Bytes bytes = keyedstreams::writeKeyed([&](ISerializer* s) { timeline.serialize(s); });
    Timeline restored(0);
    keyedstreams::readKeyed(bytes, [&](ISerializer* s) { restored.serialize(s); });
    // The event itself survives the restore and is still listed as running, but its particles do
    // not come back.
    ASSERT_EQ(restored.getActiveFrames().size(), 1u);
    restored.tick(0.1f);
    // With no particle alive, one tick is enough to finish it. It can still be read at index 0
    // because a finished event is only removed on the tick after.
    EXPECT_TRUE(restored.getActiveFrames()[0].mEvent->isFinished());

    int ticks = 0;
    // The original plays on, unaffected by having been written out. The limit of 20 ticks keeps a
    // system that never dies from looping forever.
    while (timeline.isPlaying() && ticks < 20) {
        timeline.tick(0.1f);
        ++ticks;
    }
    EXPECT_FALSE(timeline.isPlaying());
    EXPECT_EQ(system->countLiveParticles(), 0u);
}
