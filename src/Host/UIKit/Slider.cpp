/*
 * Maps a touch's x position to a value and draws the matching thumb and track. The thumb's centre
 * travels the width less one thumb, and track and drawRect both rely on that mapping. setValue
 * clamps without sending an action; tracking sends one at each change when continuous, or else
 * once at the end if anything changed.
 */
#include "Host/UIKit/Slider.h"

#include "Host/CoreGraphics/Context.h"

#include <algorithm>

namespace ui {

namespace {
constexpr float kThumb = 23;
}

Slider::Slider(const Rect& frame) : Control(frame) {}

void Slider::setValue(float value)
{
    m_value = std::clamp(value, m_min, m_max);
    setNeedsDisplay();
}

void Slider::setMinimumValue(float v)
{
    m_min = v;
    // Raised before setValue runs, because std::clamp needs min to be no greater than max.
    m_max = std::max(m_max, v);
    setValue(m_value);
}

void Slider::setMaximumValue(float v)
{
    m_max = v;
    m_min = std::min(m_min, v);
    setValue(m_value);
}

void Slider::track(Touch& touch)
{
    Rect b = bounds();
    float span = b.width() - kThumb;
    float x = touch.locationInView(this).x - b.x() - kThumb / 2;
    // With a width of 123 the span is 100, so a touch 61.5 from the left edge gives 0.5. A slider
    // no wider than its thumb gives the minimum.
    float f = span > 0 ? std::clamp(x / span, 0.f, 1.f) : 0.f;
    float v = m_min + (m_max - m_min) * f;
    if (v == m_value)
        return;
    setValue(v);
    m_changed = true;
    if (m_continuous)
        sendActionsForControlEvents(ControlEventValueChanged);
}

bool Slider::beginTracking(Touch& touch)
{
    m_changed = false;
    track(touch);
    return true;
}

bool Slider::continueTracking(Touch& touch)
{
    track(touch);
    return true;
}

void Slider::endTracking(Touch*)
{
    if (m_changed && !m_continuous)
        sendActionsForControlEvents(ControlEventValueChanged);
    m_changed = false;
}

void Slider::drawRect(cg::Context& context, const Rect&)
{
    Rect b = bounds();
    // Equal limits would divide by zero; the thumb then sits at the left end.
    float f = m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0;
    float cx = b.x() + kThumb / 2 + (b.width() - kThumb) * f;
    float cy = b.midY();
    context.setFillColor({0.2f, 0.45f, 0.9f, 1});
    context.fillRect(cg::makeRect(b.x() + kThumb / 2, cy - 2, cx - b.x() - kThumb / 2, 4));
    context.setFillColor({0.7f, 0.7f, 0.7f, 1});
    context.fillRect(cg::makeRect(cx, cy - 2, b.maxX() - kThumb / 2 - cx, 4));
    context.setFillColor({1, 1, 1, 1});
    context.setStrokeColor({0.5f, 0.5f, 0.5f, 1});
    context.fillEllipseInRect(cg::makeRect(cx - kThumb / 2, cy - kThumb / 2, kThumb, kThumb));
    context.strokeEllipseInRect(cg::makeRect(cx - kThumb / 2, cy - kThumb / 2, kThumb, kThumb));
}

} // namespace ui
