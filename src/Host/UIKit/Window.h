#pragma once
// The window: the top of a view tree, and where touches enter it. A touch goes to the view
// hit-tested where it begins and stays with that view until it ends; a view that does not
// take several touches gets only the first of them.

#include "Host/UIKit/View.h"

#include <map>

namespace ui {

// One change of one finger, as the host reports it (window coordinates).
struct TouchInput
{
    long id = 0;
    Point location;
    TouchPhase phase = TouchPhase::Began;
};

class Window : public View
{
public:
    static ns::Ref<Window> create(const Rect& frame);
    explicit Window(const Rect& frame);
    ~Window() override;

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const { return s_key == this; }
    static Window* keyWindow() { return s_key; }
    Window* window() const override { return const_cast<Window*>(this); }

    // Host use: delivers one batch of changes (one event) at `timestamp` seconds.
    void sendTouches(const std::vector<TouchInput>& changes, double timestamp);
    // Ends every touch with the cancelled phase (focus lost, a modal took over).
    void cancelAllTouches(double timestamp);
    size_t activeTouchCount() const { return m_touches.size(); }

    // Taps closer than these in time and space count up the tap count.
    static constexpr double kMultiTapInterval = 0.35;
    static constexpr float kMultiTapDistance = 40;

private:
    void deliver(const std::vector<Touch*>& changed, const std::vector<Touch*>& all, double timestamp);

    std::map<long, ns::Ref<Touch>> m_touches;
    double m_lastTapTime = -1e9;
    Point m_lastTapLocation;
    int m_lastTapCount = 0;
    static Window* s_key;
};

} // namespace ui
