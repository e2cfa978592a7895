/*
 * Turns pointer, key, wheel and text events into touches on the key window, edits of the focused
 * responder, device orientation and tilt. Touches are stamped with the animation engine's clock. A
 * and D only record that they are held; update(), run once per frame, turns that into a change of
 * angle. Focus decides what a key means: a responder that takes keys is asked first, and while
 * anything has focus A and D start no tilt.
 */
#include "Host/UIKit/Input.h"

#include "Host/QuartzCore/AnimationEngine.h"
#include "Host/QuartzCore/EAGLLayer.h"
#include "Host/UIKit/Accelerometer.h"
#include "Host/UIKit/Device.h"
#include "Host/UIKit/ScrollView.h"
#include "Host/UIKit/Window.h"

namespace ui {

// Without a key window the touch is dropped, not queued.
void Input::sendTouch(long id, Point p, int phase)
{
    Window* window = Window::keyWindow();
    if (!window)
        return;
    window->sendTouches({{id, p, static_cast<TouchPhase>(phase)}}, ca::AnimationEngine::shared().now());
}

void Input::pointerDown(long id, Point p) { sendTouch(id, p, static_cast<int>(TouchPhase::Began)); }
void Input::pointerMove(long id, Point p) { sendTouch(id, p, static_cast<int>(TouchPhase::Moved)); }
void Input::pointerUp(long id, Point p) { sendTouch(id, p, static_cast<int>(TouchPhase::Ended)); }
void Input::pointerCancel(long id, Point p) { sendTouch(id, p, static_cast<int>(TouchPhase::Cancelled)); }

void Input::sendPair(Point p, int phase)
{
    Window* window = Window::keyWindow();
    if (!window)
        return;
    auto const touchPhase = static_cast<TouchPhase>(phase);
    // Both fingers land, move and lift in one event, as two fingers put down together do.
    window->sendTouches({{kMouseId, p, touchPhase}, {kSecondFingerId, {p.x + m_pairOffset, p.y}, touchPhase}},
                        ca::AnimationEngine::shared().now());
}

// The second finger goes on the side towards the window's middle: in a window 320 wide, x 100 puts
// it to the right and x 160 to the left. The offset is chosen only here and kept through pairMove
// and pairUp, so the fingers do not swap sides when a drag crosses the middle.
void Input::pairDown(Point p)
{
    Window* window = Window::keyWindow();
    float const middle = window ? window->bounds().midX() : p.x;
    m_pairOffset = p.x < middle ? kFingerSpacing : -kFingerSpacing;
    sendPair(p, static_cast<int>(TouchPhase::Began));
}

void Input::pairMove(Point p) { sendPair(p, static_cast<int>(TouchPhase::Moved)); }
void Input::pairUp(Point p) { sendPair(p, static_cast<int>(TouchPhase::Ended)); }

void Input::keyDown(Key key, bool repeat, KeyModifiers modifiers)
{
    Device& device = Device::currentDevice();
    Responder* first = Responder::firstResponder();
    if (auto* taker = dynamic_cast<KeyTaker*>(first)) {
        // Handling the key may drop the last other reference to the responder, so one is held
        // until the call returns.
        ns::Ref<Responder> keep(first);
        // A key the responder declines goes on to the general handling below, where Escape, Return
        // and Backspace still reach it.
        if (taker->handleKey(key, modifiers))
            return;
    }
    switch (key) {
    case Key::Up:
        if (!repeat)
            device.setOrientation(DeviceOrientation::Portrait);
        // Upright again, however the wheel or the tilt keys left it.
        Accelerometer::sharedAccelerometer().setTiltAngle(0);
        break;
    case Key::Down:
        // Auto-repeat of a held arrow does not set the orientation again, though a repeated Up
        // still resets the tilt.
        if (!repeat)
            device.setOrientation(DeviceOrientation::PortraitUpsideDown);
        break;
    case Key::Left:
        if (!repeat)
            device.setOrientation(DeviceOrientation::LandscapeLeft);
        break;
    case Key::Right:
        if (!repeat)
            device.setOrientation(DeviceOrientation::LandscapeRight);
        break;
    case Key::A:
        // While typing, letters are text, not tilt.
        if (!first)
            m_left = true;
        break;
    case Key::D:
        if (!first)
            m_right = true;
        break;
    case Key::Escape:
        if (first)
            first->resignFirstResponder();
        break;
    case Key::Return:
        if (first)
            first->insertText("\n");
        break;
    case Key::Backspace:
        if (first)
            first->deleteBackward();
        break;
    default:
        break;
    }
}

// Clears the flag whatever has focus, so a tilt key held while a text field gains focus does not
// stay stuck down.
void Input::keyUp(Key key)
{
    if (key == Key::A)
        m_left = false;
    if (key == Key::D)
        m_right = false;
}

void Input::text(const std::string& utf8)
{
    if (Responder* first = Responder::firstResponder(); first && !utf8.empty())
        first->insertText(utf8);
}

void Input::wheel(float notches)
{
    Accelerometer& a = Accelerometer::sharedAccelerometer();
    a.setTiltAngle(a.tiltAngle() + notches * kWheelStep);
}

// The nearest enclosing scroll view that scrolls vertically takes the turn, so an inner list wins
// over an outer one. Positive notches become a negative y distance. Tilt is the fallback, and only
// over a game.
void Input::wheel(float notches, Point p)
{
    Window* window = Window::keyWindow();
    View* hit = window ? window->hitTest(p, nullptr) : nullptr;
    for (View* v = hit; v; v = v->superview())
        if (auto* scroll = dynamic_cast<ScrollView*>(v); scroll && scroll->scrollsVertically()) {
            ns::Ref<ScrollView> keep(scroll);
            scroll->scrollBy({0, -notches * kWheelScroll});
            return;
        }
    // Elsewhere the tilt would show nowhere and only surprise the next game.
    if (isOverAGameInPlay(hit))
        wheel(notches);
}

// Needs both a listener on the accelerometer and a GL layer at the hit view or one of its
// ancestors; a null hit gives false.
bool Input::isOverAGameInPlay(View* hit)
{
    if (!Accelerometer::sharedAccelerometer().delegate())
        return false;
    for (View* v = hit; v; v = v->superview())
        if (dynamic_cast<const ca::EAGLLayer*>(&v->layer()))
            return true;
    return false;
}

void Input::update(double seconds)
{
    // Both keys held cancel out: 1 - 1 is 0, and the angle stays where it is.
    int direction = (m_right ? 1 : 0) - (m_left ? 1 : 0);
    if (direction == 0 || seconds <= 0)
        return;
    Accelerometer& a = Accelerometer::sharedAccelerometer();
    // Scaled by the frame's time, so 30 frames of 1/60 s add the same as 15 of 1/30 s: half of
    // kTiltSpeed.
    a.setTiltAngle(a.tiltAngle() + direction * kTiltSpeed * seconds);
}

// The angle already reached is kept; only the further turning stops, until A or D is pressed
// again.
void Input::releaseAll() { m_left = m_right = false; }

} // namespace ui
