#pragma once
// One finger (or the mouse) on the screen, from its begin to its end, and the event that
// carries the touches of one change.

#include "Host/Foundation/Object.h"
#include "Host/UIKit/Geometry.h"

#include <vector>

namespace ui {

class View;
class Window;

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

class Touch : public ns::Object
{
public:
    Touch();
    ~Touch() override;
    // The view the touch began on (hit-tested); it keeps receiving the touch.
    View* view() const { return m_view.get(); }
    Window* window() const { return m_window; }
    TouchPhase phase() const { return m_phase; }
    int tapCount() const { return m_tapCount; }
    double timestamp() const { return m_timestamp; }
    // Location in `view`'s coordinates (window coordinates for null).
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;

    // Host use (the touch tracker fills these).
    Point windowLocation() const { return m_location; }
    Point startWindowLocation() const { return m_start; }
    void update(Point location, TouchPhase phase, double timestamp);
    void setView(View* view);
    void setWindow(Window* window) { m_window = window; }
    void setTapCount(int count) { m_tapCount = count; }

private:
    ns::Ref<View> m_view;
    Window* m_window = nullptr;
    Point m_location;
    Point m_previous;
    Point m_start;
    TouchPhase m_phase = TouchPhase::Began;
    int m_tapCount = 1;
    double m_timestamp = 0;
};

using TouchSet = std::vector<Touch*>;

class Event
{
public:
    double timestamp() const { return m_timestamp; }
    // Every touch of the window in this change (also those that did not change).
    const TouchSet& allTouches() const { return m_all; }
    TouchSet touchesForView(const View* view) const;

    // Host use.
    void set(TouchSet all, double timestamp)
    {
        m_all = std::move(all);
        m_timestamp = timestamp;
    }

private:
    TouchSet m_all;
    double m_timestamp = 0;
};

} // namespace ui
