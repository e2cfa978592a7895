/*
 * Loads a controller's view on first access and runs modal presentation and dismissal with their
 * appearance calls in a fixed order. Presenting and dismissing both make the "will" calls first
 * and leave the "did" calls to a finish closure, run directly when not animated and otherwise as
 * the completion of the slide. The presenter owns its modal by reference, while the parent link
 * back is a plain pointer that has to be cleared when the two part.
 */
#include "Host/UIKit/ViewController.h"

#include "Host/UIKit/NavigationController.h"
#include "Host/UIKit/Screen.h"
#include "Host/UIKit/ViewAnimation.h"

namespace ui {

ViewController::ViewController() = default;

ViewController::~ViewController()
{
    // The view may outlive this controller or belong to another one by now, so the back pointer is
    // cleared only if it still points here.
    if (m_view && m_view->viewController() == this)
        m_view->setViewController(nullptr);
    if (m_modal)
        m_modal->setParentViewController(nullptr);
}

View* ViewController::view()
{
    // While loadView() runs, a nested call returns the view as it stands, possibly null, instead
    // of recursing.
    if (!m_view && !m_loading) {
        ns::Ref<ViewController> keep(this);
        m_loading = true;
        loadView();
        // Covers an override of loadView() that set no view.
        if (!m_view)
            setView(View::create(Screen::mainScreen().applicationFrame()).get());
        m_loading = false;
        viewDidLoad();
    }
    return m_view.get();
}

void ViewController::setView(View* view)
{
    if (m_view && m_view->viewController() == this)
        m_view->setViewController(nullptr);
    m_view = ns::Ref<View>(view);
    if (m_view)
        m_view->setViewController(this);
}

void ViewController::loadView() { setView(View::create(Screen::mainScreen().applicationFrame()).get()); }

NavigationController* ViewController::navigationController() const
{
    // The search starts at the parent, so a navigation controller does not find itself, and it
    // also passes through modal presenters.
    for (ViewController* p = m_parent; p; p = p->m_parent)
        if (auto* nav = dynamic_cast<NavigationController*>(p))
            return nav;
    return nullptr;
}

Responder* ViewController::nextResponder() const
{
    if (m_view && m_view->superview())
        return m_view->superview();
    return nullptr;
}

void ViewController::presentModalViewController(ViewController* controller, bool animated)
{
    if (!controller || m_modal)
        return;
    View* base = view();
    // The modal becomes a sibling above this view; a view without a superview hosts it itself.
    View* host = base->superview() ? base->superview() : base;
    m_modal = ns::Ref<ViewController>(controller);
    controller->setParentViewController(this);
    View* modalView = controller->view();
    Rect screen = Screen::mainScreen().bounds();
    modalView->setFrame(screen);
    viewWillDisappear(animated);
    controller->viewWillAppear(animated);
    host->addSubview(modalView);
    ns::Ref<ViewController> self(this);
    ns::Ref<ViewController> modal(controller);
    // Captured by value, the two references keep both controllers alive until the slide has ended.
    auto finish = [self, modal, animated](bool) {
        self->viewDidDisappear(animated);
        modal->viewDidAppear(animated);
    };
    if (!animated) {
        finish(true);
        return;
    }
    Point end = modalView->center();
    // On a screen 480 high, a centre at y 240 starts from 720 and slides back to 240.
    modalView->setCenter({end.x, end.y + screen.height()});
    ViewAnimation::animate(
        kModalDuration, [&] { modalView->setCenter(end); }, finish);
}

void ViewController::dismissModalViewControllerAnimated(bool animated)
{
    if (!m_modal) {
        // Sent to the modal itself: its presenter dismisses it.
        if (m_parent && m_parent->m_modal.get() == this)
            m_parent->dismissModalViewControllerAnimated(animated);
        return;
    }
    ns::Ref<ViewController> modal = m_modal;
    ns::Ref<ViewController> self(this);
    // Cleared before the appearance calls, so a second dismissal finds nothing to do and a new
    // modal can be presented from them.
    m_modal = nullptr;
    View* modalView = modal->view();
    modal->viewWillDisappear(animated);
    viewWillAppear(animated);
    auto finish = [self, modal, animated](bool) {
        // Avoids loading a view again just to remove it, had it been unloaded during the slide.
        if (View* v = modal->viewIfLoaded())
            v->removeFromSuperview();
        modal->setParentViewController(nullptr);
        modal->viewDidDisappear(animated);
        self->viewDidAppear(animated);
    };
    if (!animated) {
        finish(true);
        return;
    }
    Point c = modalView->center();
    ViewAnimation::animate(
        kModalDuration,
        [&] {
            modalView->setCenter({c.x, c.y + Screen::mainScreen().bounds().height()});
        },
        finish);
}

} // namespace ui
