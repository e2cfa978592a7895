/*
 * Sends touches with explicit ids, positions, phases and times into a Window and checks which view
 * receives them and how. `Recorder` views write each call to a log owned by the test, so one
 * comparison covers order, receiver and touch count together. The cases cover a touch staying with
 * its first view, tap counting, second fingers, cancelling, passing up the responder chain and a
 * Button's control events. The times are plain arguments, so no test has to wait.
 */
#include "UITestSupport.h"

#include "Host/UIKit/Button.h"
#include "Host/UIKit/Window.h"

#include <string>
#include <vector>

using namespace ui;

namespace {

class UITouches : public uitest::UITest
{
};

// Logs each touch call as "name phase count", for example "a began 1". Tests declare the log
// before the views that point to it, so it is destroyed after their local references.
class Recorder : public View
{
public:
    Recorder(const Rect& frame, std::vector<std::string>* log, std::string name)
        : View(frame), m_log(log), m_name(std::move(name))
    {}
    void touchesBegan(const TouchSet& touches, const Event& event) override { note("began", touches, event); }
    void touchesMoved(const TouchSet& touches, const Event& event) override { note("moved", touches, event); }
    void touchesEnded(const TouchSet& touches, const Event& event) override { note("ended", touches, event); }
    void touchesCancelled(const TouchSet& touches, const Event& event) override { note("cancelled", touches, event); }
    int lastTapCount = 0;
    Point lastLocation;
    // Number of touches in the whole event, which can be larger than the set handed to the view.
    size_t lastAll = 0;

private:
    // Shared by the four handlers. It reads the first touch of the set, so the set must not be
    // empty; with several touches the tap count and location are those of the first.
    void note(const char* what, const TouchSet& touches, const Event& event)
    {
        m_log->push_back(m_name + " " + what + " " + std::to_string(touches.size()));
        lastTapCount = touches.front()->tapCount();
        lastLocation = touches.front()->locationInView(this);
        lastAll = event.allTouches().size();
    }
    std::vector<std::string>* m_log;
    std::string m_name;
};

} // namespace

TEST_F(UITouches, TouchStaysWithItsViewAndCountsTaps)
{
    std::vector<std::string> log;
    auto window = Window::create({0, 0, 320, 480});
    auto a = ns::make<Recorder>(Rect{0, 0, 160, 480}, &log, "a");
    auto b = ns::make<Recorder>(Rect{160, 0, 160, 480}, &log, "b");
    window->addSubview(a.get());
    window->addSubview(b.get());

    window->sendTouches({{1, {50, 60}, TouchPhase::Began}}, 1.0);
    window->sendTouches({{1, {250, 60}, TouchPhase::Moved}}, 1.05); // moves over b: still a's
    window->sendTouches({{1, {250, 60}, TouchPhase::Ended}}, 1.1);
    EXPECT_EQ(log, (std::vector<std::string>{"a began 1", "a moved 1", "a ended 1"}));
    EXPECT_FLOAT_EQ(a->lastLocation.x, 250); // in a's coordinates, outside its bounds
    EXPECT_EQ(window->activeTouchCount(), 0u);

    // Taps close in time and place count up; a late or distant one starts over.
    struct Case
    {
        // The rows are one sequence that continues from the tap lifted at 1.1. At 1.2 the same
        // place gives 2, and at 1.4 a shift of 5 points each way still gives 3. At 2.5 too much
        // time has passed, and at 2.6 the place is too far off, so both give 1. The first count of
        // 2 lands on b although the earlier touch was a's and had another id, so the count isn't
        // tied to a view or an id.
        Point p;
        double t;
        int expected;
    } cases[] = {{{250, 60}, 1.2, 2}, {{255, 65}, 1.4, 3}, {{250, 60}, 2.5, 1}, {{20, 400}, 2.6, 1}};
    for (const Case& c : cases) {
        window->sendTouches({{2, c.p, TouchPhase::Began}}, c.t);
        window->sendTouches({{2, c.p, TouchPhase::Ended}}, c.t + 0.05);
        // The two views meet at x 160, so x tells which one was touched.
        Recorder* target = c.p.x < 160 ? a.get() : b.get();
        EXPECT_EQ(target->lastTapCount, c.expected) << c.t;
    }
}

TEST_F(UITouches, SecondFingerNeedsMultipleTouch)
{
    std::vector<std::string> log;
    auto window = Window::create({0, 0, 320, 480});
    auto v = ns::make<Recorder>(Rect{0, 0, 320, 480}, &log, "v");
    window->addSubview(v.get());
    window->sendTouches({{1, {10, 10}, TouchPhase::Began}}, 1);
    window->sendTouches({{2, {100, 100}, TouchPhase::Began}}, 1);
    // Both fingers lift in one call, yet the log shows one touch ended: the second finger was
    // never given to the view.
    window->sendTouches({{2, {100, 100}, TouchPhase::Ended}, {1, {10, 10}, TouchPhase::Ended}}, 1.1);
    EXPECT_EQ(log, (std::vector<std::string>{"v began 1", "v ended 1"}));

    log.clear();
    v->setMultipleTouchEnabled(true);
    window->sendTouches({{1, {10, 10}, TouchPhase::Began}}, 2);
    // The fingers land in separate calls, so the view logs "began 1" twice; the cancel below
    // delivers both at once and logs "cancelled 2".
    window->sendTouches({{2, {100, 100}, TouchPhase::Began}}, 2);
    EXPECT_EQ(v->lastAll, 2u); // the event carries both fingers
    window->cancelAllTouches(2.1);
    EXPECT_EQ(log, (std::vector<std::string>{"v began 1", "v began 1", "v cancelled 2"}));
}

TEST_F(UITouches, UnhandledTouchesGoUpTheResponderChain)
{
    std::vector<std::string> log;
    auto window = Window::create({0, 0, 320, 480});
    auto parent = ns::make<Recorder>(Rect{0, 0, 320, 480}, &log, "parent");
    // A plain View lies on top at (10, 10) and doesn't handle touches, so they reach the parent,
    // once for each phase.
    auto plain = View::create({0, 0, 100, 100});
    window->addSubview(parent.get());
    parent->addSubview(plain.get());
    window->sendTouches({{1, {10, 10}, TouchPhase::Began}}, 1);
    window->sendTouches({{1, {10, 10}, TouchPhase::Ended}}, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"parent began 1", "parent ended 1"}));
}

TEST_F(UITouches, ButtonSendsTouchDownAndUpInside)
{
    auto window = Window::create({0, 0, 320, 480});
    auto button = ns::make<Button>(ButtonType::Custom, Rect{10, 10, 100, 40});
    window->addSubview(button.get());
    // The target need not be a view: the button calls the given member function on the object it
    // was registered with.
    struct Target
    {
        std::vector<std::string> log;
        void down(Control*) { log.push_back("down"); }
        void up(Control*) { log.push_back("up"); }
    } target;
    button->addTarget(&target, &Target::down, ControlEventTouchDown);
    button->addTarget(&target, &Target::up, ControlEventTouchUpInside);
    window->sendTouches({{1, {20, 20}, TouchPhase::Began}}, 1);
    EXPECT_TRUE(button->isHighlighted());
    window->sendTouches({{1, {20, 20}, TouchPhase::Ended}}, 1.1);
    // Released far outside: no up-inside.
    window->sendTouches({{1, {20, 20}, TouchPhase::Began}}, 3);
    // The press at time 3 adds the second "down"; the button covers x 10 to 110 and y 10 to 50, so
    // this release adds no "up".
    window->sendTouches({{1, {300, 400}, TouchPhase::Moved}}, 3.1);
    window->sendTouches({{1, {300, 400}, TouchPhase::Ended}}, 3.2);
    EXPECT_EQ(target.log, (std::vector<std::string>{"down", "up", "down"}));
    // `target` is declared after the button and is destroyed before the test's reference to it, so
    // it is unregistered here. The last tap must leave the log at three entries.
    button->removeTarget(&target);
    button->setEnabled(false);
    window->sendTouches({{1, {20, 20}, TouchPhase::Began}}, 5);
    window->sendTouches({{1, {20, 20}, TouchPhase::Ended}}, 5.1);
    EXPECT_EQ(target.log.size(), 3u);
}
