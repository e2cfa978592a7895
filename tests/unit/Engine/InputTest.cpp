/*
 * Checks how touches reach input controllers and how accelerometer samples become angles.
 * Controllers join a process-wide registry by being constructed, and the static broadcast calls
 * reach those still alive. For tilt, the TiltTest fixture installs a settable source as the shared
 * one; creating a DeviceAccelerometer makes it that source's delegate, and it filters the samples
 * and passes angles to its observer. Both the registry and the shared source outlast a single
 * test, so tests must leave them as they found them.
 */
#include "Input/IInputController.h"
#include "Kernel/Accelerometer/DeviceAccelerometer.h"
#include "Kernel/Accelerometer/IAccelerometerObserver.h"
#include "Kernel/Accelerometer/SettableAccelerometer.h"
#include "Math/onMath.h"

#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/Thread.h"
#include "support/ManualRunLoopClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class RecordingController : public IInputController
{
public:
    RecordingController(std::vector<std::string>& log, std::string name) : mLog(log), mName(std::move(name)) {}
    void onTouchesBegan(InputMessageList const& changed, InputMessageList const& all) override
    {
        // Logs the sizes of both lists as changed/all, so swapped arguments would show up as 2/1
        // instead of 1/2.
        mLog.push_back(mName + " began " + std::to_string(changed.size()) + "/" + std::to_string(all.size()));
    }
    void onTouchesMoved(InputMessageList const&, InputMessageList const&) override { mLog.push_back(mName + " moved"); }
    void onTouchesEnded(InputMessageList const&, InputMessageList const&) override { mLog.push_back(mName + " ended"); }

private:
    // Held by reference, so the vector has to be declared before the controller and outlive it.
    std::vector<std::string>& mLog;
    std::string mName;
};

TEST(IInputController, RegistryFollowsLifetimes)
{
    std::vector<std::string> log;
    InputMessageList const changed{InputMessage({}, 1.0f, 2.0f, 1, 480.0f)};
    InputMessageList const all{changed[0], InputMessage({}, 5.0f, 6.0f, 2, 480.0f)};

    // Depends on earlier tests having released their controllers, since the registry is shared by
    // the process.
    EXPECT_FALSE(IInputController::areAnyActive());
    IInputController::broadcastTouchesBegan(changed, all);
    EXPECT_TRUE(log.empty());

    {
        // No explicit registration follows: construction is enough, and the order of creation is
        // the order in which the broadcasts arrive.
        onPointer<RecordingController> first(new RecordingController(log, "first"));
        onPointer<RecordingController> second(new RecordingController(log, "second"));
        EXPECT_TRUE(IInputController::areAnyActive());
        IInputController::broadcastTouchesBegan(changed, all);
        IInputController::broadcastTouchesMoved(changed, all);
        EXPECT_EQ(log,
                  (std::vector<std::string>{"first began 1/2", "second began 1/2", "first moved", "second moved"}));
        log.clear();
        // This was the last reference, so the controller is destroyed and leaves the registry at
        // once. The next broadcast reaches just the second one.
        first = nullptr;
        IInputController::broadcastTouchesEnded(changed, all);
        EXPECT_EQ(log, (std::vector<std::string>{"second ended"}));
        // RecordingController declares no type record, so this is the inherited one, whose parent
        // is IGameComponent.
        EXPECT_EQ(second->GetRTTI()->GetParent(), &IGameComponent::s_RTTI);
    }
    EXPECT_FALSE(IInputController::areAnyActive());
}

TEST(IInputController, MapsTouchesIntoThe2DSpace)
{
    struct Case
    {
        InputMessage message;
        bool landscape;
        onVector2 expected;
    };
    // Portrait keeps the point as it is. Landscape turns (x, y) into (y, 320 - x): (100, 30)
    // becomes (30, 220).
    Case const cases[] = {
        {InputMessage({}, 10.0f, 20.0f, 1, 480.0f), false, {10.0f, 20.0f}},
        {InputMessage({}, 0.0f, 480.0f, 1, 480.0f), true, {480.0f, 320.0f}},
        {InputMessage({}, 100.0f, 30.0f, 1, 480.0f), true, {30.0f, 220.0f}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(IInputController::get2DSpaceInput(c.message, c.landscape), c.expected);

    std::vector<std::string> log;
    onPointer<RecordingController> controller(new RecordingController(log, "c"));
    InputMessage const touch({}, 0.0f, 480.0f, 1, 480.0f);
    // With no query installed the controller maps as in portrait. The same touch gives (480, 320)
    // once the query below reports landscape.
    EXPECT_EQ(controller->get2DSpaceInput(touch), onVector2(0.0f, 480.0f));
    IInputController::setLandscapeQuery([] { return true; });
    EXPECT_EQ(controller->get2DSpaceInput(touch), onVector2(480.0f, 320.0f));
    // The query is static and would otherwise change the mapping for later tests.
    IInputController::setLandscapeQuery(nullptr);
}

class AngleRecorder : public IAccelerometerObserver
{
public:
    void onAngleChanged(float angle) override { angles.push_back(angle); }
    std::vector<float> angles;
};

// A stand-in installed as the shared accelerometer for one test.
class TiltTest : public ::testing::Test
{
protected:
    TiltTest()
    {
        // The creating thread is marked as the main one before the source is shared, because
        // samples are delivered through the main run loop.
        ns::markMainThread();
        AccelerometerSource::setShared(&mSource);
    }
    // Withdraws the pointer in the destructor's body, which runs before mSource itself is
    // destroyed.
    ~TiltTest() override { AccelerometerSource::setShared(nullptr); }

    SettableAccelerometer mSource;
    AngleRecorder mObserver;
};

TEST_F(TiltTest, FiltersSamplesIntoAnAngle)
{
    ns::Ref<DeviceAccelerometer> tilt = DeviceAccelerometer::create(30, &mObserver);
    EXPECT_EQ(mSource.delegate(), tilt.get());
    // The first argument of create() is a rate per second, so 30 becomes an interval of 1/30 s on
    // the source.
    EXPECT_DOUBLE_EQ(mSource.updateInterval(), 1.0 / 30.0);

    struct Case
    {
        Acceleration sample;
        float expected;
    };
    // Each from a fresh filter: 0.3 of the sample, so only the direction matters.
    Case const cases[] = {
        {{1.0, 0.0, 0.0}, 0.0f},
        {{-1.0, 0.0, 0.0}, std::acos(-1.0f)},
        {{0.0, -1.0, 0.0}, onMath::HALF_PI},
        {{0.0, 1.0, 0.0}, 2.0f * onMath::PI - std::acos(0.0f)},
    };
    // The angle is the arc cosine of the normalised x, mirrored to 2 pi minus that value when y is
    // positive. So (0, -1) gives pi/2 and (0, 1) gives 3 pi/2.
    for (Case const& c : cases) {
        ns::Ref<DeviceAccelerometer> fresh = DeviceAccelerometer::create(30, &mObserver);
        mObserver.angles.clear();
        // Hands the sample over directly, so exactly one angle is expected and no run loop has to
        // turn.
        fresh->accelerometer(&mSource, c.sample);
        ASSERT_EQ(mObserver.angles.size(), 1u);
        EXPECT_FLOAT_EQ(mObserver.angles[0], c.expected);
    }
    // A positive y gives an angle above pi.
    ns::Ref<DeviceAccelerometer> up = DeviceAccelerometer::create(30, &mObserver);
    up->accelerometer(&mSource, {0.5, 0.2, 0.0});
    EXPECT_GT(up->getCurrentAngle(), onMath::PI);
    // The filter keeps 0.7 of the old direction.
    up->accelerometer(&mSource, {0.5, 0.2, 0.0});
    // The first sample leaves x at 0.3 * 0.5 = 0.15. The second gives 0.15 * 0.7 + 0.5 * 0.3 =
    // 0.255.
    EXPECT_FLOAT_EQ(up->getOrientation().x, static_cast<float>(0.15 * 0.7f + 0.5 * 0.3f));
}

TEST_F(TiltTest, ZeroFilteredDirectionRepeatsTheLastAngle)
{
    ns::Ref<DeviceAccelerometer> tilt = DeviceAccelerometer::create(30, &mObserver);
    tilt->accelerometer(&mSource, {0.0, -1.0, 0.0});
    // -0.3f * 0.7f + 0.7f * 0.3f is exactly zero in this arithmetic.
    tilt->accelerometer(&mSource, {0.0, static_cast<double>(0.7f), 0.0});
    EXPECT_EQ(tilt->getOrientation(), onVector2::ZERO);
    ASSERT_EQ(mObserver.angles.size(), 2u);
    // Normalising a zero vector would divide 0 by 0 and give NaN. The observer still gets its
    // second call, with the pi/2 of the first.
    EXPECT_FALSE(std::isnan(mObserver.angles[1]));
    EXPECT_EQ(mObserver.angles[1], mObserver.angles[0]);
}

TEST_F(TiltTest, TheSettableSourceNeverReportsZeroAndDeliversOnTheMainLoop)
{
    // This tilt has no x or y part and so no angle in the screen plane. It is refused, and the
    // earlier tilt stays in force.
    EXPECT_FALSE(mSource.setTilt({0.0, 0.0, 1.0}));
    Acceleration const start = mSource.tilt();
    EXPECT_FALSE(start.x == 0.0 && start.y == 0.0);

    // The main loop's clock moves only in the steps below.
    quelm::test::ManualRunLoopClock clock(ns::RunLoop::main());
    // A step of 0.01 s matches the interval of the rate of 100 used below, so a few steps are
    // enough for samples to arrive without real waiting.
    auto runSteps = [&clock](int steps) { clock.run(steps, 0.01); };
    ns::Ref<DeviceAccelerometer> tilt = DeviceAccelerometer::create(100, &mObserver);
    runSteps(5);
    ASSERT_FALSE(mObserver.angles.empty());
    // The starting tilt gives pi/2, the same angle as a sample of (0, -1, 0), which shows that the
    // refused tilt left no trace.
    EXPECT_FLOAT_EQ(mObserver.angles.front(), onMath::HALF_PI);
    for (float angle : mObserver.angles)
        EXPECT_FALSE(std::isnan(angle));

    // Released: the source forgets it and no sample reaches it any more.
    tilt = nullptr;
    EXPECT_EQ(mSource.delegate(), nullptr);
    mObserver.angles.clear();
    // The loop goes on turning after the release, so a delivery still queued or repeating would
    // show up in the cleared list.
    runSteps(3);
    EXPECT_TRUE(mObserver.angles.empty());
}

TEST_F(TiltTest, TakesTheDelegateRoleBack)
{
    ns::Ref<DeviceAccelerometer> tilt = DeviceAccelerometer::create(20, &mObserver);
    AngleRecorder other;
    // Creating a second one takes the delegate role from the first without telling it.
    ns::Ref<DeviceAccelerometer> intruder = DeviceAccelerometer::create(50, &other);
    EXPECT_EQ(mSource.delegate(), intruder.get());
    tilt->ensureDelegateIsActive();
    EXPECT_EQ(mSource.delegate(), tilt.get());
    // Reclaiming the role also restores the first one's own rate. Otherwise samples would keep
    // coming at the 1/50 s of the other.
    EXPECT_DOUBLE_EQ(mSource.updateInterval(), 1.0 / 20.0);
    // The intruder going away does not clear the delegate it no longer holds.
    intruder = nullptr;
    EXPECT_EQ(mSource.delegate(), tilt.get());
}

TEST_F(TiltTest, SimulatorFakesTheAngleFromTheOrientation)
{
    // Has to be set before create(), because the choice between faked and real samples is already
    // visible when create() returns.
    mSource.setDeviceModel("iPhone Simulator");
    struct Case
    {
        int orientation;
        bool reported;
        float expected;
    };
    Case const cases[] = {
        {0, true, onMath::HALF_PI},
        {1, true, onMath::HALF_PI},
        {2, true, onMath::PI * 3.0f * 0.5f},
        {3, true, onMath::PI},
        {4, true, 0.0f},
        {5, false, 0.0f},
        {6, false, 0.0f},
    };
    for (Case const& c : cases) {
        // The orientation is also set first: the angle is reported during create(), and nothing
        // later in the loop asks for it.
        mSource.setDeviceOrientation(c.orientation);
        mObserver.angles.clear();
        ns::Ref<DeviceAccelerometer> tilt = DeviceAccelerometer::create(30, &mObserver);
        EXPECT_TRUE(tilt->isFakingAcceleration());
        // While faking, it does not register for samples, so the source has no delegate.
        EXPECT_EQ(mSource.delegate(), nullptr);
        if (c.reported) {
            ASSERT_EQ(mObserver.angles.size(), 1u) << c.orientation;
            EXPECT_EQ(mObserver.angles[0], c.expected);
        } else {
            // Orientations 5 and 6 have no angle assigned, and the observer isn't called at all,
            // not even with 0.
            EXPECT_TRUE(mObserver.angles.empty()) << c.orientation;
        }
    }
}

// Samples arrive on the main thread while the game thread reclaims and drops the delegate.
TEST_F(TiltTest, DelegateChangesRaceSafelyWithDelivery)
{
    ns::Ref<ns::Thread> game = ns::Thread::create("tilt-game", [this](ns::Thread& self) {
        for (int i = 0; i < 200; ++i) {
            // Declared before the accelerometer and so destroyed after it. The observer is on this
            // thread's stack, so no sample may reach it once the accelerometer is released.
            AngleRecorder local;
            ns::Ref<DeviceAccelerometer> tilt = DeviceAccelerometer::create(1000, &local);
            tilt->ensureDelegateIsActive();
        }
    });
    game->start();
    // Ends when the game thread is done, with 2000 rounds as an upper limit so the test can't spin
    // here for ever.
    for (int i = 0; i < 2000 && !game->isFinished(); ++i) {
        mSource.deliverSample();
        ns::RunLoop::main().runPending();
    }
    // The thread uses the fixture through its captured pointer, so it must end before the test
    // does. Joining also ensures that the last accelerometer has been released before the delegate
    // is checked.
    game->join();
    EXPECT_EQ(mSource.delegate(), nullptr);
}

} // namespace
