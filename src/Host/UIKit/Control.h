#pragma once
// A control: tracks a touch and sends actions for control events to targets. Targets are
// not owned (the platform does not retain them): remove a target before it goes.

#include "Host/UIKit/View.h"

#include <functional>
#include <vector>

namespace ui {

enum ControlEvents : unsigned {
    ControlEventTouchDown = 1 << 0,
    ControlEventTouchDownRepeat = 1 << 1,
    ControlEventTouchDragInside = 1 << 2,
    ControlEventTouchDragOutside = 1 << 3,
    ControlEventTouchDragEnter = 1 << 4,
    ControlEventTouchDragExit = 1 << 5,
    ControlEventTouchUpInside = 1 << 6,
    ControlEventTouchUpOutside = 1 << 7,
    ControlEventTouchCancel = 1 << 8,
    ControlEventValueChanged = 1 << 12,
    ControlEventEditingDidBegin = 1 << 16,
    ControlEventEditingChanged = 1 << 17,
    ControlEventEditingDidEnd = 1 << 18,
    ControlEventEditingDidEndOnExit = 1 << 19,
    ControlEventAllTouchEvents = 0x0fff,
};

enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1 << 0,
    ControlStateDisabled = 1 << 1,
    ControlStateSelected = 1 << 2,
};

class Control : public View
{
public:
    using Action = std::function<void(Control* sender)>;

    explicit Control(const Rect& frame = {});

    // `target` identifies the pair for removal; it is not owned.
    void addTarget(const void* target, Action action, unsigned events);
    template <typename T> void addTarget(T* target, void (T::*action)(Control*), unsigned events)
    {
        addTarget(
            static_cast<const void*>(target), [target, action](Control* sender) { (target->*action)(sender); }, events);
    }
    // Every pair of `target` for any of `events` (null target: all targets).
    void removeTarget(const void* target, unsigned events = ~0u);
    void sendActionsForControlEvents(unsigned events);
    unsigned allControlEvents() const;

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    unsigned state() const;
    bool isTracking() const { return m_tracking; }
    bool isTouchInside() const { return m_touchInside; }

    View* hitTest(Point point, const Event* event) override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

protected:
    // Tracking hooks for value controls (sliders); return false to stop tracking.
    virtual bool beginTracking(Touch& touch) { return true; }
    virtual bool continueTracking(Touch& touch) { return true; }
    virtual void endTracking(Touch* touch) {}
    // How far outside the bounds a dragged touch still counts as inside.
    static constexpr float kTouchSlop = 70;

private:
    struct Entry
    {
        const void* target;
        Action action;
        unsigned events;
    };
    std::vector<Entry> m_targets;
    bool m_enabled = true;
    bool m_highlighted = false;
    bool m_selected = false;
    bool m_tracking = false;
    bool m_touchInside = false;
};

} // namespace ui
