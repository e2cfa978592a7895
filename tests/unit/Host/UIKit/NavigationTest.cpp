/*
 * Drives a navigation controller through pushes and pops and checks the order in which screens and
 * the controller's delegate are told. Both screens and delegate append to one shared log, so their
 * calls can be compared as a single sequence. The log is cleared before each push, and animated
 * slides advance only as the test runs time forward.
 */
#include "UITestSupport.h"

#include "Host/UIKit/NavigationController.h"
#include "Host/UIKit/Window.h"

#include <string>
#include <vector>

using namespace ui;

namespace {

class UINavigation : public uitest::UITest
{
};

class LoggingScreen : public ViewController
{
public:
    // The log is borrowed, not owned, so it must outlive the screen.
    LoggingScreen(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log)
    {
        // The title repeats the name so that the delegate's entries match the screen's own. It is
        // read from m_name because name has already been moved from.
        setTitle(m_name);
    }
    void viewDidLoad() override { m_log->push_back(m_name + " load"); }
    void viewWillAppear(bool) override { m_log->push_back(m_name + " willAppear"); }
    void viewDidAppear(bool) override { m_log->push_back(m_name + " didAppear"); }
    void viewWillDisappear(bool) override { m_log->push_back(m_name + " willDisappear"); }
    void viewDidDisappear(bool) override { m_log->push_back(m_name + " didDisappear"); }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

class NavLog : public NavigationControllerDelegate
{
public:
    // Must be set before the controller can call the delegate: both callbacks write through it
    // unchecked.
    std::vector<std::string>* log;
    void willShowViewController(NavigationController&, ViewController* c, bool) override
    {
        log->push_back("willShow " + c->title());
    }
    void didShowViewController(NavigationController&, ViewController* c, bool) override
    {
        log->push_back("didShow " + c->title());
    }
};

} // namespace

TEST_F(UINavigation, PushAndPopWithSlideAndAppearanceOrder)
{
    // Declared first, so it is destroyed after the screens and the delegate that point to it.
    std::vector<std::string> log;
    auto window = Window::create({0, 0, 320, 480});
    auto root = ns::make<LoggingScreen>("root", &log);
    auto nav = ns::make<NavigationController>(root.get());
    NavLog delegate;
    delegate.log = &log;
    nav->setDelegate(&delegate);
    nav->setNavigationBarHidden(true);
    EXPECT_EQ(root->navigationController(), nav.get());
    window->addSubview(nav->view());
    EXPECT_EQ(log, (std::vector<std::string>{"root load", "willShow root", "root willAppear", "root didAppear",
                                             "didShow root"}));
    // With the bar hidden, the root fills the whole window.
    EXPECT_EQ(root->view()->frame(), (Rect{0, 0, 320, 480}));

    log.clear();
    auto second = ns::make<LoggingScreen>("second", &log);
    nav->pushViewController(second.get(), true);
    EXPECT_EQ(nav->topViewController(), second.get());
    run(NavigationController::kSlideDuration / 2);
    // The presentation state gives the position in mid-slide. The view's centre travels from 480,
    // one screen width to the right, to 160, the middle of the 320-wide window.
    float x = second->view()->layer().presentationState().position.x;
    EXPECT_GT(x, 160);
    EXPECT_LT(x, 480); // on its way in from the right
    EXPECT_FALSE(nav->view()->isUserInteractionEnabled());
    // Together with the half already run, this goes well past the slide's end.
    run(NavigationController::kSlideDuration);
    EXPECT_EQ(log,
              (std::vector<std::string>{"second load", "willShow second", "root willDisappear", "second willAppear",
                                        "root didDisappear", "second didAppear", "didShow second"}));
    // The covered screen stays on the stack, but its view leaves the hierarchy.
    EXPECT_EQ(root->view()->superview(), nullptr);
    EXPECT_TRUE(nav->view()->isUserInteractionEnabled());

    log.clear();
    auto third = ns::make<LoggingScreen>("third", &log);
    nav->pushViewController(third.get(), false);
    ASSERT_EQ(nav->viewControllers().size(), 3u);
    auto popped = nav->popToRootViewControllerAnimated(false);
    ASSERT_EQ(popped.size(), 2u);
    // Popped screens are returned in stack order, lowest first: second, then third.
    EXPECT_EQ(popped[0].get(), second.get());
    EXPECT_EQ(nav->topViewController(), root.get());
    EXPECT_EQ(root->view()->superview(), nav->view());
    EXPECT_EQ(third->navigationController(), nullptr);
    EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr); // the root stays
}
