/*
 * Draws a ring of spokes of rising opacity and turns it with a layer animation, so that spinning
 * needs no redrawing here. m_animating holds what the caller asked for, while the animation is
 * attached only when there is also a window; startAnimating and didMoveToWindow therefore both
 * lead to spin. Adding and removing go by the same key, "spin".
 */
#include "Host/UIKit/ActivityIndicatorView.h"

#include "Host/CoreGraphics/Context.h"

#include <cmath>
#include <numbers>

namespace ui {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style)
    : View(style == ActivityIndicatorViewStyle::WhiteLarge ? Rect{0, 0, 37, 37} : Rect{0, 0, 20, 20}), m_style(style)
{
    setOpaque(false);
    setUserInteractionEnabled(false);
    // Matches the defaults: not animating, and hidden when stopped.
    setHidden(true);
}

void ActivityIndicatorView::setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style)
{
    m_style = style;
    // The centre is put back after the resize, so a change from 20 to 37 grows about the middle.
    Point c = center();
    float side = style == ActivityIndicatorViewStyle::WhiteLarge ? 37.f : 20.f;
    setBounds({0, 0, side, side});
    setCenter(c);
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool on)
{
    m_hidesWhenStopped = on;
    // While animating the setting is only stored; stopAnimating applies it.
    if (!m_animating)
        setHidden(on);
}

void ActivityIndicatorView::startAnimating()
{
    if (m_animating)
        return;
    m_animating = true;
    setHidden(false);
    // Without a window the start is left to didMoveToWindow.
    if (window())
        spin();
}

void ActivityIndicatorView::stopAnimating()
{
    if (!m_animating)
        return;
    m_animating = false;
    layer().removeAnimation("spin");
    if (m_hidesWhenStopped)
        setHidden(true);
}

void ActivityIndicatorView::didMoveToWindow()
{
    if (!m_animating)
        return;
    if (window())
        spin();
    else
        layer().removeAnimation("spin");
}

void ActivityIndicatorView::spin()
{
    // Turns in twelve steps a second, one spoke at a time.
    auto turn = ca::KeyframeAnimation::create("transform.rotation.z");
    // Thirteen values, from 0 to a full turn: the last looks like the first, so the repeat shows
    // no jump.
    for (int i = 0; i <= 12; ++i)
        turn->values.push_back(static_cast<float>(i) * std::numbers::pi_v<float> / 6);
    turn->setDuration(1);
    turn->setRepeatCount(ca::kRepeatForever);
    layer().addAnimation(turn, "spin");
}

void ActivityIndicatorView::drawRect(cg::Context& context, const Rect&)
{
    Rect b = bounds();
    float r = b.width() / 2;
    float inner = r * 0.45f;
    float white = m_style == ActivityIndicatorViewStyle::Gray ? 0.4f : 1.f;
    context.setLineWidth(m_style == ActivityIndicatorViewStyle::WhiteLarge ? 3.5f : 2.f);
    context.setLineCap(cg::kLineCapRound);
    for (int i = 0; i < 12; ++i) {
        float a = static_cast<float>(i) * std::numbers::pi_v<float> / 6;
        // Opacity climbs from 0.25 for spoke 0 to 1 for spoke 11.
        context.setStrokeColor(cg::Color::gray(white, 0.25f + 0.75f * static_cast<float>(i) / 11));
        context.beginPath();
        context.moveToPoint(b.midX() + std::cos(a) * inner, b.midY() + std::sin(a) * inner);
        // Ending 2 short of the edge leaves room for the round cap: at width 20 a spoke runs from
        // 4.5 to 8 and its cap reaches 9 of 10.
        context.addLineToPoint(b.midX() + std::cos(a) * (r - 2), b.midY() + std::sin(a) * (r - 2));
        context.strokePath();
    }
}

} // namespace ui
