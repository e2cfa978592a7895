/*
 * Steps animations through time with run(seconds) and compares what is shown with what the model
 * holds. A view or layer keeps its new value at once, while presentationState() gives the value at
 * the engine's current time. Animations come either from a begin/commit block around view changes
 * or from objects added to a layer by hand. Both kinds report through callbacks that append to a
 * log, so a test can check order as well as content. The engine is shared, so a test that needs a
 * clean start or end resets it.
 */
#include "UITestSupport.h"

#include "Host/QuartzCore/Animation.h"
#include "Host/UIKit/View.h"
#include "Host/UIKit/ViewAnimation.h"
#include "Host/UIKit/Window.h"

#include <functional>
#include <string>
#include <vector>

using namespace ui;

namespace {

class UIAnimation : public uitest::UITest
{
};

// Turns the callbacks into log entries; "stop-cut" marks an animation that ended before its time.
class Delegate final : public ns::Object, public ca::AnimationDelegate
{
public:
    // Points at the test's own vector. It has to be set before the animation is added, since both
    // callbacks write through it.
    std::vector<std::string>* log;
    void animationDidStart(ca::Animation&) override { log->push_back("start"); }
    void animationDidStop(ca::Animation&, bool finished) override { log->push_back(finished ? "stop" : "stop-cut"); }
};

// Says when it goes.
class WatchedView final : public View
{
public:
    WatchedView(const Rect& frame, bool* gone) : View(frame), m_gone(gone) {}
    ~WatchedView() override { *m_gone = true; }

private:
    // Belongs to the test and is written in the destructor, so it must outlive the view.
    bool* m_gone;
};

} // namespace

TEST_F(UIAnimation, BlockMovesToTheNewValuesAndReportsInOrder)
{
    auto v = View::create({0, 0, 100, 100});
    std::vector<std::string> log;
    // The settings that follow apply to the open block, and the changes made before commit() are
    // the ones that animate.
    ViewAnimation::begin("move", &log);
    ViewAnimation::setDuration(0.5);
    ViewAnimation::setCurve(AnimationCurve::Linear);
    ViewAnimation::setWillStart([&](const std::string& id, void* ctx) {
        EXPECT_EQ(ctx, &log);
        log.push_back("will " + id);
    });
    ViewAnimation::setDidStop([&](const std::string& id, bool finished, void*) {
        log.push_back(std::string(finished ? "did " : "cut ") + id);
    });
    v->setAlpha(0);
    v->setCenter({150, 50});
    ViewAnimation::commit();

    // The model changes at once; what is shown moves over the duration.
    EXPECT_EQ(v->alpha(), 0);
    EXPECT_EQ(v->center(), (Point{150, 50}));
    run(0.25);
    ca::LayerState mid = v->layer().presentationState();
    // Half of 0.5 s on a linear curve: opacity goes from 1 to 0 and shows 0.5, and the centre goes
    // from x 50 to 150 and shows 100.
    EXPECT_NEAR(mid.opacity, 0.5, 0.02);
    EXPECT_NEAR(mid.position.x, 100, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"will move"}));
    // 0.55 s in all, just past the end.
    run(0.3);
    ca::LayerState end = v->layer().presentationState();
    EXPECT_EQ(end.opacity, 0);
    EXPECT_EQ(end.position, (Point{150, 50}));
    EXPECT_EQ(log, (std::vector<std::string>{"will move", "did move"}));
    EXPECT_FALSE(v->layer().hasAnimations());
}

TEST_F(UIAnimation, ReplacedAnimationReportsNotFinishedAndEmptyBlockStillReports)
{
    auto v = View::create({0, 0, 100, 100});
    std::vector<std::string> log;
    ViewAnimation::begin("first");
    ViewAnimation::setDuration(1);
    ViewAnimation::setDidStop(
        [&](const std::string& id, bool finished, void*) { log.push_back(id + (finished ? " done" : " cut")); });
    v->setAlpha(0.2f);
    ViewAnimation::commit();
    // Halfway through the first fade, so the second block cuts it while it is still moving.
    run(0.5);
    ViewAnimation::begin("second");
    ViewAnimation::setDuration(0.2);
    ViewAnimation::setBeginsFromCurrentState(true);
    ViewAnimation::setDidStop(
        [&](const std::string& id, bool finished, void*) { log.push_back(id + (finished ? " done" : " cut")); });
    v->setAlpha(1);
    ViewAnimation::commit();
    // Starts from what was on screen, about halfway.
    run(1.0 / 60);
    // The first fade runs from 1 to 0.2 and shows about 0.6 at half time. One frame is a twelfth
    // of the 0.2 s move, so the value is still low; a start from 1 would fail here.
    EXPECT_LT(v->layer().presentationState().opacity, 0.75f);
    run(0.3);
    EXPECT_EQ(log, (std::vector<std::string>{"first cut", "second done"}));

    log.clear();
    ViewAnimation::begin("empty");
    ViewAnimation::setDidStop([&](const std::string& id, bool finished, void*) { log.push_back(id); });
    ViewAnimation::commit();
    // commit() does not call back itself, even with nothing to animate; the notice comes with the
    // next step.
    EXPECT_TRUE(log.empty());
    run(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"empty"}));
}

TEST_F(UIAnimation, KeyframesOnKeyPathsShowTheModelAgainAfterwards)
{
    auto layer = ca::Layer::create();
    layer->setBounds({0, 0, 10, 10});
    std::vector<std::string> log;
    auto delegate = ns::make<Delegate>();
    delegate->log = &log;
    auto bounce = ca::KeyframeAnimation::create("transform.translation.y");
    bounce->values = {25.f, -25.f, 12.5f, 0.f};
    // Four values leave three gaps, and each gap has its own timing function.
    bounce->timingFunctions.assign(3, ca::TimingFunction::easeInEaseOut());
    // Split evenly, each gap lasts 0.2 s, which puts the second value, -25, at 0.2 s.
    bounce->setDuration(0.6);
    bounce->setFillMode(ca::FillMode::Forwards);
    bounce->setDelegate(delegate.get());
    layer->addAnimation(bounce);
    // A step of no time starts the animation and shows its first value.
    run(0);
    EXPECT_FLOAT_EQ(layer->presentationState().transform.ty, 25);
    run(0.2); // at the second value
    EXPECT_NEAR(layer->presentationState().transform.ty, -25, 0.01);
    // 0.7 s in all is past the 0.6 s end, so the shift is 0 again and both notices have arrived.
    run(0.5);
    EXPECT_EQ(layer->presentationState().transform.ty, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "stop"}));

    // Scale and rotation replace their parts of the transform.
    auto spin = ca::KeyframeAnimation::create("transform.rotation.z");
    // Runs together with the scale below on one transform: the rotation falls from 1 to 0 while
    // the scale grows from 0 to 1, so both should read 0.5 at half time.
    spin->values = {1.f, 0.f};
    spin->setDuration(1);
    layer->addAnimation(spin);
    auto grow = ca::BasicAnimation::create("transform.scale");
    grow->fromValue = 0.f;
    grow->toValue = 1.f;
    grow->setDuration(1);
    grow->setTimingFunction(ca::TimingFunction::linear());
    layer->addAnimation(grow);
    run(0.5);
    // The two animations end up in one matrix, so it is split into parts to check each of them.
    ui::TransformParts parts = ui::TransformParts::of(layer->presentationState().transform);
    EXPECT_NEAR(parts.rotation, 0.5, 0.02);
    EXPECT_NEAR(parts.scaleX, 0.5, 0.02);
    run(0.6);
    EXPECT_TRUE(layer->presentationState().transform.isIdentity());
}

TEST_F(UIAnimation, ForeverAutoreversingOpacityUntilRemoved)
{
    auto layer = ca::Layer::create();
    std::vector<std::string> log;
    auto delegate = ns::make<Delegate>();
    delegate->log = &log;
    auto pulse = ca::BasicAnimation::create("opacity");
    // With no fromValue it starts from the layer's own opacity, 1. A cycle is 3 s down to 0.8 and
    // 3 s back.
    pulse->toValue = 0.8f;
    pulse->setDuration(3);
    pulse->setAutoreverses(true);
    pulse->setRepeatCount(ca::kRepeatForever);
    pulse->setTimingFunction(ca::TimingFunction::linear());
    pulse->setDelegate(delegate.get());
    layer->addAnimation(pulse, "animateOpacity");
    run(3);
    EXPECT_NEAR(layer->presentationState().opacity, 0.8, 0.01);
    run(3);
    EXPECT_NEAR(layer->presentationState().opacity, 1, 0.01);
    // Ten more full cycles, after which the animation must still be there.
    run(60);
    EXPECT_NE(layer->animationForKey("animateOpacity"), nullptr);
    // A forever animation has no natural end, so its removal is reported as cut and not as
    // finished.
    layer->removeAllAnimations();
    run(0);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "stop-cut"}));
    EXPECT_FALSE(ca::AnimationEngine::shared().isAnimating());
}

TEST_F(UIAnimation, AForeverAnimationEndsOnceNothingButTheEngineHoldsItsLayer)
{
    std::vector<std::string> log;
    auto delegate = ns::make<Delegate>();
    delegate->log = &log;
    {
        // The test's only reference to the layer, dropped at the end of this block; the delegate
        // lives on outside to hear the notice.
        auto spinner = ca::Layer::create();
        auto spin = ca::BasicAnimation::create("opacity");
        spin->toValue = 0.5f;
        spin->setDuration(1);
        spin->setRepeatCount(ca::kRepeatForever);
        spin->setDelegate(delegate.get());
        spinner->addAnimation(spin, "spin");
        run(2);
        EXPECT_TRUE(ca::AnimationEngine::shared().isAnimating());
    }
    // Its owner let go (a spinner's view went while it spun): nothing can show it again.
    run(0);
    // No time passes in either step, so the ending comes from the lost owner and not from the
    // clock.
    run(0);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "stop-cut"}));
    EXPECT_FALSE(ca::AnimationEngine::shared().isAnimating()) << "the display tick may rest";
}

// A page kept alive while it is not shown (as a map zone keeps the pages it opened), with a
// button that pulses for ever and a fade under way: once the page cannot be seen, nothing of it
// asks for frames; the pulse goes on in time and shows at the right phase when the page is back,
// and the fade still ends at its end with its notice (the host ticks for it then).
TEST_F(UIAnimation, AnimationsOfAPageThatCannotBeSeenAskForNoFrames)
{
    struct Case
    {
        const char* what;
        // Both views are passed in, since each case builds its own window and page after this
        // table is made.
        std::function<void(View& window, View& page)> hide;
        std::function<void(View& window, View& page)> show;
    };
    const Case cases[] = {
        {"in no window", [](View&, View& page) { page.removeFromSuperview(); },
         [](View& window, View& page) { window.addSubview(&page); }},
        {"under a hidden view", [](View&, View& page) { page.setHidden(true); },
         [](View&, View& page) { page.setHidden(false); }},
    };
    auto& engine = ca::AnimationEngine::shared();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases use the same engine, so the pulse left over from the first must go before the
        // second starts.
        engine.reset();
        auto window = Window::create({0, 0, 320, 480});
        // Gives the engine the tree that counts as shown; a layer outside it, or under something
        // hidden in it, cannot be seen.
        engine.setShownTree(&window->layer());
        // This reference keeps the page and its subviews alive while the first case has it out of
        // the window.
        auto page = View::create({0, 0, 320, 480});
        auto button = View::create({10, 10, 100, 40});
        auto fading = View::create({10, 60, 100, 40});
        page->addSubview(button.get());
        page->addSubview(fading.get());
        window->addSubview(page.get());
        auto pulse = ca::BasicAnimation::create("opacity");
        pulse->fromValue = 0.0f;
        pulse->toValue = 1.0f;
        pulse->setDuration(1.0);
        pulse->setAutoreverses(true);
        // Large but finite: 100000 cycles of 2 s end after 200000 s, so the pulse does have an end
        // time, far beyond the fade's.
        pulse->setRepeatCount(100000);
        pulse->setTimingFunction(ca::TimingFunction::linear());
        button->layer().addAnimation(pulse, "pulse");
        run(0.5);
        EXPECT_TRUE(engine.isAnimating());
        EXPECT_NEAR(button->layer().presentationState().opacity, 0.5, 0.02);

        std::vector<std::string> log;
        auto delegate = ns::make<Delegate>();
        delegate->log = &log;
        auto fade = ca::BasicAnimation::create("opacity");
        fade->toValue = 0.0f;
        fade->setDuration(3);
        fade->setDelegate(delegate.get());
        fading->layer().addAnimation(fade, "fade");
        // Read before the next step, which adds no time, so it is the exact moment the fade should
        // end.
        const double fadeEnds = engine.now() + 3;
        // Lets the fade start while the page is still shown, so hiding it catches an animation
        // under way.
        run(0);
        c.hide(*window, *page);
        run(0);
        EXPECT_FALSE(engine.isAnimating()) << "nothing that can be seen animates";
        // Of the two ends still to come, the fade's is the nearer one.
        EXPECT_DOUBLE_EQ(engine.nextUnseenEvent(), fadeEnds);
        // Taking the request clears it. What setup and hiding left behind is dropped here, so the
        // next read covers only the hidden time.
        ca::takeCompositeRequest();
        run(2.5);
        EXPECT_FALSE(ca::takeCompositeRequest().needed) << "nothing asks for a frame";
        EXPECT_EQ(log, (std::vector<std::string>{"start"}));
        // 3.25 s since the fade began, a quarter of a second past its end.
        run(0.75);
        EXPECT_EQ(log, (std::vector<std::string>{"start", "stop"})) << "the fade ends on time, unseen";
        EXPECT_GT(engine.nextUnseenEvent(), engine.now() + 1000) << "only the pulse's far end is left";
        ca::takeCompositeRequest();
        run(7);
        EXPECT_FALSE(ca::takeCompositeRequest().needed);
        EXPECT_FALSE(engine.isAnimating());

        // 10.75 s into the pulse (2 s a cycle, there and back): three quarters up.
        c.show(*window, *page);
        run(0);
        EXPECT_TRUE(engine.isAnimating());
        // The time adds up as 0.5 + 2.5 + 0.75 + 7 = 10.75 s; five whole cycles take 10 s, which
        // leaves 0.75 s of the way up.
        EXPECT_NEAR(button->layer().presentationState().opacity, 0.75, 0.02);
        run(0.5);
        // Now at 11.25 s, or 1.25 s into the cycle: a quarter of the way down from 1, which gives
        // 0.75 again.
        EXPECT_NEAR(button->layer().presentationState().opacity, 0.75, 0.02) << "on its way back down";
        ASSERT_NE(button->layer().animationForKey("pulse"), nullptr);
    }
}

TEST_F(UIAnimation, TransitionRunsHalfASecondAndFinishes)
{
    auto layer = ca::Layer::create();
    layer->setBounds({0, 0, 320, 480});
    bool stopped = false;
    auto t = ca::Transition::create(ca::TransitionType::Push, ca::TransitionSubtype::FromRight);
    t->setDuration(0.5);
    t->setTimingFunction(ca::TimingFunction::easeInEaseOut());
    // Takes the finished flag itself, so true means both that the callback ran and that the
    // transition was not cut.
    t->onStop = [&](ca::Animation&, bool finished) { stopped = finished; };
    layer->addAnimation(t, "transitionViewAnimation");
    run(0.25);
    // Asked for at the engine's own time, which is the clock that run() moves.
    ASSERT_NE(layer->activeTransition(ca::AnimationEngine::shared().now()), nullptr);
    EXPECT_FALSE(stopped);
    run(0.3);
    EXPECT_TRUE(stopped);
    // A finished transition is also taken off the layer, so its key finds nothing.
    EXPECT_EQ(layer->animationForKey("transitionViewAnimation"), nullptr);
}

TEST_F(UIAnimation, AResetLetsGoOfAViewHeldOnlyByItsOwnRunningAnimation)
{
    // The completion holds the view whose layer runs the animation (as a screen leaving with a
    // scale-out does); stopped half-way by a reset, as at shutdown, nothing must keep the pair.
    bool gone = false;
    bool reported = false;
    {
        ns::Ref<View> v = ns::make<WatchedView>(Rect{0, 0, 100, 100}, &gone);
        ViewAnimation::begin("leave");
        ViewAnimation::setDuration(1.0);
        // Capturing v by value closes a ring: the view's layer runs the animation, whose
        // completion holds the view. Only ending or dropping the animation breaks it.
        ViewAnimation::setDidStop([v, &reported](const std::string&, bool, void*) { reported = true; });
        v->setAlpha(0);
        ViewAnimation::commit();
        run(0.5);
    }
    EXPECT_FALSE(gone); // kept while it animates
    ca::AnimationEngine::shared().reset();
    EXPECT_TRUE(gone);
    // Goes past the point where the 1 s animation would have ended, so a late notice would show up
    // here.
    run(1.0);
    EXPECT_FALSE(reported); // a reset tells no one
}
