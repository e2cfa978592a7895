#pragma once
// A stack of view controllers; the top one's view fills the navigation controller's view
// (below the bar when the bar is shown). Animated pushes slide the new view in from the
// right while the old one leaves to the left; pops slide the other way. Appearance calls
// and the delegate's will-show/did-show come when the view is in a window (when it enters
// one later, the top controller is told then).

#include "Host/UIKit/ViewController.h"

#include <vector>

namespace ui {

class NavigationController;
class Label;

class NavigationControllerDelegate
{
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController& navigationController, ViewController* controller,
                                        bool animated)
    {}
    virtual void didShowViewController(NavigationController& navigationController, ViewController* controller,
                                       bool animated)
    {}
};

class NavigationController : public ViewController
{
public:
    explicit NavigationController(ViewController* root = nullptr);
    ~NavigationController() override;

    void pushViewController(ViewController* controller, bool animated);
    // The popped controller (null when only the root is left).
    ns::Ref<ViewController> popViewControllerAnimated(bool animated);
    // The popped controllers, bottom first.
    std::vector<ns::Ref<ViewController>> popToViewController(ViewController* controller, bool animated);
    std::vector<ns::Ref<ViewController>> popToRootViewControllerAnimated(bool animated);

    const std::vector<ns::Ref<ViewController>>& viewControllers() const { return m_stack; }
    ViewController* topViewController() const { return m_stack.empty() ? nullptr : m_stack.back().get(); }
    ViewController* visibleViewController() const;

    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    NavigationControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(NavigationControllerDelegate* delegate) { m_delegate = delegate; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Seconds of the slide.
    static constexpr double kSlideDuration = 0.35;
    static constexpr float kBarHeight = 44;

    // Host use: the container tells of window changes.
    void containerWindowWillChange(bool entering);
    void containerWindowDidChange(bool entering);

private:
    Rect contentFrame() const;
    bool isOnScreen() const;
    // Replaces the shown controller with the new top, sliding when animated.
    void transition(ViewController* from, ViewController* to, bool animated, bool forward);
    void updateBar();

    std::vector<ns::Ref<ViewController>> m_stack;
    bool m_barHidden = false;
    NavigationControllerDelegate* m_delegate = nullptr;
    ns::Ref<View> m_bar;
    ns::Ref<Label> m_barTitle;
    int m_transitions = 0;
};

} // namespace ui
