/*
 * Turns touches into control events and calls the actions registered for them. The touch methods
 * follow the first touch of a set, update tracking, inside and highlighted flags, and then send
 * one mask of events through sendActionsForControlEvents. Subclasses join in through the tracking
 * hooks and read the result from state(). A touch begins, moves and then ends or is cancelled;
 * both endings clear the flags.
 */
#include "Host/UIKit/Control.h"

#include <algorithm>

namespace ui {

Control::Control(const Rect& frame) : View(frame) { setOpaque(false); }

void Control::addTarget(const void* target, Action action, unsigned events)
{
    // An empty action or mask is ignored. Duplicates are not merged: adding the same pair twice
    // runs the action twice.
    if (action && events)
        m_targets.push_back({target, std::move(action), events});
}

void Control::removeTarget(const void* target, unsigned events)
{
    for (Entry& e : m_targets)
        if (!target || e.target == target)
            e.events &= ~events;
    std::erase_if(m_targets, [](const Entry& e) { return e.events == 0; });
}

unsigned Control::allControlEvents() const
{
    unsigned all = 0;
    for (const Entry& e : m_targets)
        all |= e.events;
    return all;
}

void Control::sendActionsForControlEvents(unsigned events)
{
    // An action may release the control, which must last until the loop ends.
    ns::Ref<Control> keep(this);
    // A copy: actions may add or remove targets.
    std::vector<Entry> entries = m_targets;
    for (const Entry& e : entries)
        if (e.events & events)
            e.action(this);
}

void Control::setEnabled(bool enabled)
{
    m_enabled = enabled;
    setNeedsDisplay();
}

void Control::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void Control::setSelected(bool selected)
{
    m_selected = selected;
    setNeedsDisplay();
}

unsigned Control::state() const
{
    // Bits add up: highlighted (1) and selected (4) give 5, and a disabled control can be
    // highlighted too.
    unsigned s = ControlStateNormal;
    if (m_highlighted)
        s |= ControlStateHighlighted;
    if (!m_enabled)
        s |= ControlStateDisabled;
    if (m_selected)
        s |= ControlStateSelected;
    return s;
}

View* Control::hitTest(Point point, const Event* event)
{
    // A disabled control takes no touches, and they do not pass through it either.
    View* hit = View::hitTest(point, event);
    if (hit == this && !m_enabled)
        return nullptr;
    return hit;
}

void Control::touchesBegan(const TouchSet& touches, const Event&)
{
    if (!m_enabled || touches.empty())
        return;
    ns::Ref<Control> keep(this);
    Touch& touch = *touches.front();
    m_tracking = beginTracking(touch);
    m_touchInside = true;
    setHighlighted(true);
    unsigned events = ControlEventTouchDown;
    // Sent together with the plain touch down, so a target registered for both is called once.
    if (touch.tapCount() > 1)
        events |= ControlEventTouchDownRepeat;
    sendActionsForControlEvents(events);
}

void Control::touchesMoved(const TouchSet& touches, const Event&)
{
    if (!m_enabled || touches.empty())
        return;
    ns::Ref<Control> keep(this);
    Touch& touch = *touches.front();
    Point p = touch.locationInView(this);
    // A negative inset grows the bounds: with a width of 100, x = 160 is still inside and x = 180
    // is not.
    bool inside = bounds().insetBy(-kTouchSlop, -kTouchSlop).contains(p);
    bool was = m_touchInside;
    m_touchInside = inside;
    setHighlighted(inside);
    // Once the hook returns false it is not asked again during this touch, but drag events go on.
    if (m_tracking)
        m_tracking = continueTracking(touch);
    unsigned events = inside ? ControlEventTouchDragInside : ControlEventTouchDragOutside;
    // Crossing the edge adds to the drag event: leaving sends outside (8) and exit (32), together
    // 40.
    if (inside != was)
        events |= inside ? ControlEventTouchDragEnter : ControlEventTouchDragExit;
    sendActionsForControlEvents(events);
}

void Control::touchesEnded(const TouchSet& touches, const Event&)
{
    // No early return for a disabled control: one disabled during a touch must still drop its
    // tracking and highlight, though it sends no action.
    if (touches.empty())
        return;
    ns::Ref<Control> keep(this);
    Touch& touch = *touches.front();
    bool inside = m_enabled && bounds().insetBy(-kTouchSlop, -kTouchSlop).contains(touch.locationInView(this));
    if (m_tracking)
        endTracking(&touch);
    m_tracking = false;
    m_touchInside = false;
    // Flags are cleared before sending, so actions see a control that is at rest.
    setHighlighted(false);
    if (m_enabled)
        sendActionsForControlEvents(inside ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
}

void Control::touchesCancelled(const TouchSet&, const Event&)
{
    ns::Ref<Control> keep(this);
    if (m_tracking)
        endTracking(nullptr);
    m_tracking = false;
    m_touchInside = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEventTouchCancel);
}

} // namespace ui
