/*
 * Keeps a stack of view controllers and shows the top one's view inside a container view, under an
 * optional title bar. Pushes and pops change the stack first and then hand the old and new tops to
 * transition, which swaps the views, with or without a slide, and sends the appearance calls.
 * Until the view is loaded only the stack changes, and loadView installs whatever is on top by
 * then. When the container itself enters or leaves a window, it reports back so that the top
 * controller still hears of it.
 */
#include "Host/UIKit/NavigationController.h"

#include "Host/UIKit/Label.h"
#include "Host/UIKit/Screen.h"
#include "Host/UIKit/ViewAnimation.h"

namespace ui {

namespace {

// The navigation controller's own view: passes window changes on to the controller.
class NavigationContainerView final : public View
{
public:
    NavigationContainerView(const Rect& frame, NavigationController* owner) : View(frame), m_owner(owner) {}
    void willMoveToWindow(Window* newWindow) override
    {
        // Only entering or leaving counts: a move from one window straight to another gives true
        // on both sides and is not reported.
        if (m_owner && (newWindow != nullptr) != (window() != nullptr))
            m_owner->containerWindowWillChange(newWindow != nullptr);
        m_entering = newWindow != nullptr;
        // Worked out now because didMoveToWindow runs after the change, when the old window can no
        // longer be compared.
        m_changing = (newWindow != nullptr) != (window() != nullptr);
    }
    void didMoveToWindow() override
    {
        if (m_owner && m_changing)
            m_owner->containerWindowDidChange(m_entering);
        m_changing = false;
    }
    NavigationController* m_owner;
    bool m_entering = false;
    bool m_changing = false;
};

} // namespace

NavigationController::NavigationController(ViewController* root)
{
    // The view is not loaded yet, so this only stores the root and sets its parent.
    if (root)
        pushViewController(root, false);
}

NavigationController::~NavigationController()
{
    // The container may be held elsewhere and outlive this object, so its raw back pointer is
    // cleared. The same goes for the controllers' parent links below.
    if (auto* container = dynamic_cast<NavigationContainerView*>(viewIfLoaded()))
        container->m_owner = nullptr;
    for (auto& c : m_stack)
        c->setParentViewController(nullptr);
}

void NavigationController::loadView()
{
    Rect screen = Screen::mainScreen().applicationFrame();
    auto container = ns::Ref<View>::adopt(new NavigationContainerView(screen, this));
    container->setClipsToBounds(true);
    container->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    m_bar = View::create({0, 0, screen.width(), kBarHeight});
    m_bar->setBackgroundColor(Color::rgba(0.43f, 0.52f, 0.64f));
    m_bar->setAutoresizingMask(AutoresizingFlexibleWidth);
    m_barTitle = ns::make<Label>(Rect{60, 0, screen.width() - 120, kBarHeight});
    m_barTitle->setTextAlignment(TextAlignment::Center);
    m_barTitle->setFont(Font::boldSystemFontOfSize(20));
    m_barTitle->setTextColor(Color::whiteColor());
    m_bar->addSubview(m_barTitle.get());
    container->addSubview(m_bar.get());
    // Has to come before contentFrame(), which measures the loaded view's bounds.
    setView(container.get());
    if (ViewController* top = topViewController()) {
        View* v = top->view();
        v->setFrame(contentFrame());
        // Index 0 places the content beneath the bar.
        container->insertSubview(v, 0);
    }
    updateBar();
}

// With the bar shown, a container of 320 x 460 leaves 320 x 416 starting at y 44.
Rect NavigationController::contentFrame() const
{
    Rect b = viewIfLoaded() ? viewIfLoaded()->bounds() : Screen::mainScreen().applicationFrame();
    if (m_barHidden)
        return b;
    return {b.x(), b.y() + kBarHeight, b.width(), b.height() - kBarHeight};
}

bool NavigationController::isOnScreen() const { return viewIfLoaded() && viewIfLoaded()->window(); }

ViewController* NavigationController::visibleViewController() const
{
    ViewController* top = topViewController();
    return top && top->modalViewController() ? top->modalViewController() : top;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    m_barHidden = hidden;
    if (!isViewLoaded())
        return;
    // A top view that is not in the container is left alone.
    if (ViewController* top = topViewController())
        if (View* v = top->viewIfLoaded(); v && v->superview() == viewIfLoaded())
            v->setFrame(contentFrame());
    updateBar();
}

void NavigationController::updateBar()
{
    if (!m_bar)
        return;
    m_bar->setHidden(m_barHidden);
    if (ViewController* top = topViewController())
        m_barTitle->setText(top->title());
    // Content views are added above the bar, so it is raised again after each change.
    if (View* v = viewIfLoaded())
        v->bringSubviewToFront(m_bar.get());
}

void NavigationController::pushViewController(ViewController* controller, bool animated)
{
    if (!controller)
        return;
    for (auto& c : m_stack)
        if (c.get() == controller)
            return; // already on the stack
    ns::Ref<ViewController> keep(controller);
    ViewController* from = topViewController();
    ns::Ref<ViewController> keepFrom(from);
    // The stack must be up to date before transition runs, since the bar title and the clean-up
    // both read topViewController().
    m_stack.push_back(keep);
    controller->setParentViewController(this);
    // The first controller has nothing to slide against, so it appears without animation.
    if (isViewLoaded())
        transition(from, controller, animated && from != nullptr, true);
}

ns::Ref<ViewController> NavigationController::popViewControllerAnimated(bool animated)
{
    // The root is never popped.
    if (m_stack.size() < 2)
        return nullptr;
    ns::Ref<ViewController> top = m_stack.back();
    m_stack.pop_back();
    if (isViewLoaded())
        transition(top.get(), topViewController(), animated, false);
    // Cleared after transition, so the controller still has its parent during viewWillDisappear.
    top->setParentViewController(nullptr);
    return top;
}

std::vector<ns::Ref<ViewController>> NavigationController::popToViewController(ViewController* controller,
                                                                               bool animated)
{
    std::vector<ns::Ref<ViewController>> popped;
    // The stack size stands for "not found". An absent controller, or one already on top, pops
    // nothing.
    size_t index = m_stack.size();
    for (size_t i = 0; i < m_stack.size(); ++i)
        if (m_stack[i].get() == controller)
            index = i;
    if (index >= m_stack.size() || index + 1 == m_stack.size())
        return popped;
    ns::Ref<ViewController> top = m_stack.back();
    popped.assign(m_stack.begin() + static_cast<std::ptrdiff_t>(index) + 1, m_stack.end());
    m_stack.resize(index + 1);
    // Only the old top takes part. From A, B, C, D back to B, the result is C, D and the slide
    // runs from D to B; C gets no appearance calls.
    if (isViewLoaded())
        transition(top.get(), topViewController(), animated, false);
    for (auto& c : popped)
        c->setParentViewController(nullptr);
    return popped;
}

std::vector<ns::Ref<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated)
{
    if (m_stack.empty())
        return {};
    return popToViewController(m_stack.front().get(), animated);
}

void NavigationController::transition(ViewController* from, ViewController* to, bool animated, bool forward)
{
    View* container = view();
    // Read once and reused at the end, so each "will" call is matched by its "did" call even if
    // the window changes during a slide.
    bool onScreen = isOnScreen();
    // These references are captured by finish, keeping all three controllers alive until the slide
    // ends.
    ns::Ref<NavigationController> self(this);
    ns::Ref<ViewController> keepFrom(from);
    ns::Ref<ViewController> keepTo(to);
    Rect frame = contentFrame();
    // The view exists before the controller hears that it will appear.
    View* toView = to ? to->view() : nullptr;
    if (onScreen) {
        if (m_delegate && to)
            m_delegate->willShowViewController(*this, to, animated);
        if (from)
            from->viewWillDisappear(animated);
        if (to)
            to->viewWillAppear(animated);
    }
    View* fromView = from ? from->viewIfLoaded() : nullptr;
    if (toView) {
        toView->setFrame(frame);
        container->addSubview(toView);
    }
    updateBar();
    auto finish = [self, keepFrom, keepTo, animated, onScreen](bool) {
        ViewController* f = keepFrom.get();
        ViewController* t = keepTo.get();
        // The old view leaves unless a later transition brought it back on top.
        if (f && f != self->topViewController())
            if (View* v = f->viewIfLoaded(); v && v->superview() == self->viewIfLoaded())
                v->removeFromSuperview();
        // The frame is computed afresh because the bar may have been hidden or shown during the
        // slide.
        if (View* v = t ? t->viewIfLoaded() : nullptr)
            v->setFrame(self->contentFrame());
        if (onScreen) {
            if (f)
                f->viewDidDisappear(animated);
            if (t)
                t->viewDidAppear(animated);
            if (self->m_delegate && t)
                self->m_delegate->didShowViewController(*self, t, animated);
        }
    };
    // Without a slide, or without two views to slide, the clean-up runs before transition returns.
    if (!animated || !toView || !fromView) {
        finish(true);
        return;
    }
    float w = frame.width();
    Point center{frame.midX(), frame.midY()};
    // With a width of 320 and a centre of 160, a push brings the new view from 480 and sends the
    // old one to -160; a pop brings the new one from -160 and sends the old one to 480. Start
    // positions are set before the animation block so that only the later changes are animated.
    toView->setCenter({center.x + (forward ? w : -w), center.y});
    fromView->setCenter(center);
    // Touches stay off while the views slide.
    container->setUserInteractionEnabled(false);
    // Slides can overlap, so they are counted and touches come back only when the last one stops.
    ++m_transitions;
    ns::Ref<View> keepFromView(fromView);
    ViewAnimation::begin("UINavigationControllerTransition");
    ViewAnimation::setDuration(kSlideDuration);
    ViewAnimation::setCurve(AnimationCurve::EaseInOut);
    toView->setCenter(center);
    fromView->setCenter({center.x + (forward ? -w : w), center.y});
    ViewAnimation::setDidStop([self, finish, keepFromView, center](const std::string&, bool finished, void*) {
        // Undoes the slide's offset, so the old view is not left off to the side if it is shown
        // again.
        keepFromView->setCenter(center);
        if (--self->m_transitions == 0)
            if (View* v = self->viewIfLoaded())
                v->setUserInteractionEnabled(true);
        finish(finished);
    });
    ViewAnimation::commit();
}

// Mirrors transition's order: the delegate's will-show precedes viewWillAppear, and its did-show
// follows viewDidAppear. Only the top controller is told, always as not animated.
void NavigationController::containerWindowWillChange(bool entering)
{
    if (ViewController* top = topViewController()) {
        if (entering) {
            if (m_delegate)
                m_delegate->willShowViewController(*this, top, false);
            top->viewWillAppear(false);
        } else {
            top->viewWillDisappear(false);
        }
    }
}

void NavigationController::containerWindowDidChange(bool entering)
{
    if (ViewController* top = topViewController()) {
        if (entering) {
            top->viewDidAppear(false);
            if (m_delegate)
                m_delegate->didShowViewController(*this, top, false);
        } else {
            top->viewDidDisappear(false);
        }
    }
}

// Appearance of the navigation controller itself is carried by its container's window
// changes, so these only keep the base behaviour.
void NavigationController::viewWillAppear(bool animated) { ViewController::viewWillAppear(animated); }
void NavigationController::viewDidAppear(bool animated) { ViewController::viewDidAppear(animated); }
void NavigationController::viewWillDisappear(bool animated) { ViewController::viewWillDisappear(animated); }
void NavigationController::viewDidDisappear(bool animated) { ViewController::viewDidDisappear(animated); }

} // namespace ui
