// The test state: its parameter pack, the model's timeline and saved keys, the fountain on the
// shared Bezier loop and the controller.

#include "Game/TestState/TestState.h"
#include "Game/TestState/TestCharacterModel.h"
#include "Game/TestState/TestCharacterModelController.h"
#include "Game/TestState/TestCharacterView.h"
#include "GameComponent/ComponentContainer.h"

#include <gtest/gtest.h>

namespace {

// Builds the test state through its factory function and checks its registration, its printed
// parameter, the model's timeline, the view's path and the controller's touches. Tests that need a
// whole state go through this helper, which captures standard output around the build, returns the
// text and hands the container back through a pointer. The path gPath is global and keeps its
// curves from one state to the next, so curve counts are compared with a count taken at the start.
std::string buildAndCapture(onPointer<ObjectFactory::IParameters> pack, onPointer<ComponentContainer>* built)
{
    testing::internal::CaptureStdout();
    *built = createTestState(std::move(pack));
    return testing::internal::GetCapturedStdout();
}

TEST(TestState, RegistersWithAPackWhoseValueStartsAtZero)
{
    onSdbmHashedString const id("createTestState");
    EXPECT_EQ(ObjectFactoryRegistrarcreateTestState::sAutoRegistrar, id);
    EXPECT_EQ(ObjectFactory::Instance().getFunctionByID(id), &createTestState);
    onPointer<TestStateParameters> pack(ObjectFactory::Instance().getEmptyParametersByID(id));
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->custom_value, 0);
}

TEST(TestState, PrintsTheParameterValueAndFallsBackToTheDefaultsForAnotherPack)
{
    onPointer<TestStateParameters> seven(new TestStateParameters);
    seven->custom_value = 7;
    onPointer<ComponentContainer> state;
    EXPECT_EQ(buildAndCapture(onPointer<ObjectFactory::IParameters>(seven), &state), "Parameter Value: 7\n");
    ASSERT_TRUE(state);
    // A pack of another type has no custom_value to offer, so the build must still succeed and
    // print the default 0.
    EXPECT_EQ(buildAndCapture(onPointer<ObjectFactory::IParameters>(new ObjectFactory::NoParameters), &state),
              "Parameter Value: 0\n");
    ASSERT_TRUE(state);

    // One inner container holding the model, the view and the controller, in that order.
    IGameComponent::ComponentList const outer = state->getAllComponents();
    ASSERT_EQ(outer.size(), 1u);
    onPointer<ComponentContainer> inner(outer[0]);
    ASSERT_TRUE(inner);
    IGameComponent::ComponentList const parts = inner->getAllComponents();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0]->GetRTTI(), &TestCharacterModel::s_RTTI);
    EXPECT_EQ(parts[1]->GetRTTI(), &TestCharacterView::s_RTTI);
    EXPECT_EQ(parts[2]->GetRTTI(), &TestCharacterModelController::s_RTTI);
}

TEST(TestState, TheModelsTimelineHoldsOneHundredThousandEventsToNinetyNinePointNineNineNine)
{
    TestCharacterModel model;
    std::vector<Timeline::KeyFrame> const& frames = model.getTimeline().getKeyFrames();
    ASSERT_EQ(frames.size(), 100000u);
    // Exact equality holds because the expected value repeats a single float multiplication. Times
    // built by adding 0.001 again and again would gather rounding error and miss it.
    EXPECT_EQ(frames.back().mTime, float(99999) * 0.001f);
    EXPECT_NEAR(frames.back().mTime, 99.999f, 1e-4f);
    EXPECT_EQ(frames[1234].mTime, float(1234) * 0.001f);
    EXPECT_FALSE(model.getTimeline().isPlaying());
    EXPECT_EQ(model.getState(), 2);
    EXPECT_FLOAT_EQ(model.getScale(), 1.0f);

    // Its first tick starts it; half a second fires the events before 0.5 s.
    model.tick(0.5f);
    EXPECT_TRUE(model.getTimeline().isPlaying());
    // Event i sits at i * 0.001 s, so events 0 to 499 lie before 0.5 s and the cursor stops on
    // 500, the next one to fire.
    EXPECT_EQ(model.getTimeline().getCursor(), 500u);
}

TEST(TestState, EachViewAppendsTheLoopToTheSharedPathAndTheEmitterTrailsItsWalker)
{
    onPointer<ComponentContainer> state;
    buildAndCapture(onPointer<ObjectFactory::IParameters>(new TestStateParameters), &state);
    std::size_t const before = gPath.getNumberOfCurves();
    state->tick(0.0f); // initialises the view
    EXPECT_EQ(gPath.getNumberOfCurves(), before + 6);

    onPointer<TestCharacterView> view(state->findComponentByTypeRecursively(&TestCharacterView::s_RTTI));
    ASSERT_TRUE(view);
    // Read before the tick because the walker moves on during it. The emitter must end up where
    // the walker stood before the step, while the walker itself must have left that spot.
    onVector2 const walker = gPath.getCurrentPosition();
    state->tick(0.1f);
    EXPECT_EQ(view->getEmitterPosition(), walker);
    EXPECT_EQ(view->getParticleSystem()->getPosition(), walker);
    EXPECT_NE(gPath.getCurrentPosition(), walker);
    EXPECT_EQ(view->getParticleSystem()->getMaxParticles(), 1300u);

    // A second state walks a path of twelve curves more than before.
    onPointer<ComponentContainer> second;
    buildAndCapture(onPointer<ObjectFactory::IParameters>(new TestStateParameters), &second);
    second->tick(0.0f);
    // Six curves from each of the two states, 6 + 6 = 12, since the second view adds to the path
    // and does not replace it.
    EXPECT_EQ(gPath.getNumberOfCurves(), before + 12);
}

TEST(TestState, AFingerSetsTheModelsPosition)
{
    onPointer<ComponentContainer> state;
    buildAndCapture(onPointer<ObjectFactory::IParameters>(new TestStateParameters), &state);
    onPointer<TestCharacterModel> model(state->findComponentByTypeRecursively(&TestCharacterModel::s_RTTI));
    onPointer<IGameComponent> controller(state->findComponentByTypeRecursively(&TestCharacterModelController::s_RTTI));
    ASSERT_TRUE(model);
    ASSERT_TRUE(controller);
    // The touch handler is called on the concrete class, so the component is cast down. The result
    // is a borrowed pointer, used only while controller is in scope.
    auto* touches = dynamic_cast<TestCharacterModelController*>(controller.get());
    ASSERT_NE(touches, nullptr);
    InputMessageList const finger{InputMessage({}, 40, 300, 1, 480)};
    touches->onTouchesMoved(finger, finger);
    EXPECT_EQ(model->getPosition(), onVector2(40, 300));
}

} // namespace
