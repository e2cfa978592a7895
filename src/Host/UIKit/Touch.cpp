/*
 * Stores touch positions in window coordinates and converts them to a view's coordinates on
 * request.
 */
#include "Host/UIKit/Touch.h"

#include "Host/UIKit/View.h"

namespace ui {

Touch::Touch() = default;

Touch::~Touch() = default;

Point Touch::locationInView(const View* view) const
{
    return view ? view->convertPointFromView(m_location, nullptr) : m_location;
}

Point Touch::previousLocationInView(const View* view) const
{
    return view ? view->convertPointFromView(m_previous, nullptr) : m_previous;
}

void Touch::update(Point location, TouchPhase phase, double timestamp)
{
    // A new touch has no earlier point, so both start equal. Beginning at (10, 10) and moving to
    // (14, 10) leaves (10, 10) as the previous point.
    m_previous = phase == TouchPhase::Began ? location : m_location;
    if (phase == TouchPhase::Began)
        m_start = location;
    m_location = location;
    m_phase = phase;
    m_timestamp = timestamp;
}

void Touch::setView(View* view) { m_view = ns::Ref<View>(view); }

TouchSet Event::touchesForView(const View* view) const
{
    TouchSet out;
    for (Touch* t : m_all)
        if (t->view() == view)
            out.push_back(t);
    return out;
}

} // namespace ui
