/*
 * Turns batches of finger changes into touch objects and delivers them to views grouped by phase.
 * sendTouches() first creates or updates the touches, then lets ancestors observe them and take
 * over moves, then calls deliver(), and finally drops the touches that ended or were cancelled.
 * cancelAllTouches() feeds the same path with one cancelled change per live touch. The key window
 * is a process-wide pointer that owns nothing.
 */
#include "Host/UIKit/Window.h"

#include <cmath>

namespace ui {

Window* Window::s_key = nullptr;

ns::Ref<Window> Window::create(const Rect& frame) { return ns::make<Window>(frame); }

Window::Window(const Rect& frame) : View(frame) {}

Window::~Window()
{
    // Keeps keyWindow() from returning a destroyed window; another window that is key stays so.
    if (s_key == this)
        s_key = nullptr;
}

void Window::makeKeyWindow() { s_key = this; }

void Window::makeKeyAndVisible()
{
    makeKeyWindow();
    setHidden(false);
}

void Window::sendTouches(const std::vector<TouchInput>& changes, double timestamp)
{
    // Touch handlers may drop the last outside reference to this window while the batch is still
    // being processed.
    ns::Ref<Window> keep(this);
    std::vector<Touch*> changed;
    for (const TouchInput& in : changes) {
        if (in.phase == TouchPhase::Began) {
            if (m_touches.count(in.id))
                continue;
            View* target = hitTest(in.location, nullptr);
            // A finger that lands on no view is not tracked, so its later moves and its end find
            // no entry and are skipped.
            if (!target)
                continue;
            // A view without multi-touch takes only its first finger.
            if (!target->isMultipleTouchEnabled()) {
                bool busy = false;
                for (auto& [id, t] : m_touches)
                    busy = busy || t->view() == target;
                if (busy)
                    continue;
            }
            auto touch = ns::make<Touch>();
            touch->setWindow(this);
            touch->setView(target);
            float dx = in.location.x - m_lastTapLocation.x, dy = in.location.y - m_lastTapLocation.y;
            // Time runs from the end of the last touch to the start of this one. After a first tap
            // ending at 10.0 s at (100, 100), a touch at 10.3 s at (120, 110) is about 22 away and
            // counts 2; at 10.4 s it would count 1.
            bool again = timestamp - m_lastTapTime <= kMultiTapInterval && std::hypot(dx, dy) <= kMultiTapDistance;
            touch->setTapCount(again ? m_lastTapCount + 1 : 1);
            touch->update(in.location, TouchPhase::Began, timestamp);
            m_touches[in.id] = touch;
            changed.push_back(touch.get());
        } else {
            auto it = m_touches.find(in.id);
            if (it == m_touches.end())
                continue;
            Touch* touch = it->second.get();
            // A move to the same place is no change and causes no event.
            if (in.phase == TouchPhase::Moved && touch->windowLocation() == in.location)
                continue;
            touch->update(in.location, in.phase, timestamp);
            changed.push_back(touch);
            if (in.phase == TouchPhase::Ended) {
                m_lastTapTime = timestamp;
                m_lastTapLocation = in.location;
                m_lastTapCount = touch->tapCount();
            }
        }
    }
    if (changed.empty())
        return;
    // Ancestors see the change first and may take the touch over.
    for (Touch* t : changed) {
        ns::Ref<View> original(t->view());
        for (View* v = t->view(); v; v = v->superview()) {
            // The touched view observes too, but its answer is ignored; the walk stops at the
            // first ancestor that returns true.
            if (!v->observeTouch(*t) || v == original.get())
                continue;
            // Only a move can be taken over. The old view is told the touch was cancelled, then
            // the phase is restored, so that deliver() sends the new view touchesMoved and the
            // touch stays in the map. The new view gets no touchesBegan.
            if (t->phase() == TouchPhase::Moved) {
                Event cancel;
                cancel.set({t}, timestamp);
                TouchPhase phase = t->phase();
                t->update(t->windowLocation(), TouchPhase::Cancelled, timestamp);
                original->touchesCancelled({t}, cancel);
                t->update(t->windowLocation(), phase, timestamp);
                t->setView(v);
            }
            break;
        }
    }
    // These references keep the touches valid during delivery even if a handler causes entries to
    // leave the map.
    std::vector<ns::Ref<Touch>> keepTouches;
    std::vector<Touch*> all;
    for (auto& [id, t] : m_touches) {
        all.push_back(t.get());
        keepTouches.push_back(t);
    }
    deliver(changed, all, timestamp);
    // Done after delivery, because the event must still list the touches that end in this batch.
    std::erase_if(m_touches, [](const auto& entry) {
        TouchPhase p = entry.second->phase();
        return p == TouchPhase::Ended || p == TouchPhase::Cancelled;
    });
}

void Window::cancelAllTouches(double timestamp)
{
    // Collected into a list first, since sendTouches() erases from the map.
    std::vector<TouchInput> changes;
    for (auto& [id, t] : m_touches)
        changes.push_back({id, t->windowLocation(), TouchPhase::Cancelled});
    sendTouches(changes, timestamp);
}

// Two fingers moving on view A and one lifting from view B give A one touchesMoved with two
// touches, then B one touchesEnded with one. Each call gets the same event, which lists all
// tracked touches.
void Window::deliver(const std::vector<Touch*>& changed, const std::vector<Touch*>& all, double timestamp)
{
    Event event;
    event.set(all, timestamp);
    // One call per view and phase, in the order the views were first met.
    const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Cancelled};
    for (TouchPhase phase : phases) {
        std::vector<View*> views;
        for (Touch* t : changed)
            if (t->phase() == phase && std::find(views.begin(), views.end(), t->view()) == views.end())
                views.push_back(t->view());
        for (View* v : views) {
            // The handler may remove the view from its tree, so it is held for the length of the
            // call.
            ns::Ref<View> keepView(v);
            TouchSet set;
            for (Touch* t : changed)
                if (t->phase() == phase && t->view() == v)
                    set.push_back(t);
            switch (phase) {
            case TouchPhase::Began:
                v->touchesBegan(set, event);
                break;
            case TouchPhase::Moved:
                v->touchesMoved(set, event);
                break;
            case TouchPhase::Ended:
                v->touchesEnded(set, event);
                break;
            case TouchPhase::Cancelled:
                v->touchesCancelled(set, event);
                break;
            case TouchPhase::Stationary:
                break;
            }
        }
    }
}

} // namespace ui
