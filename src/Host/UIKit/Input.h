#pragma once
// Desktop input turned into the phone's: pointers become touches in screen points, keys turn
// the device and tilt it, typed text goes to the first responder. Shared by the SDL backend
// and scripted runs. Bindings (also in the README's Controls):
//   arrow keys   device orientation: up portrait (1) and upright (no tilt), down upside down
//                (2), left landscape left (3), right landscape right (4)
//   A / D        tilt left / right while held (90 degrees a second)
//   right button two fingers side by side, dragged together (the phone's two-finger pull)
//   mouse wheel  over a view that scrolls up and down: scrolls it; over a game board in play
//                (see isOverAGameInPlay): tilt by 5 degrees a notch; elsewhere nothing
//   Escape       the focused text field lets go (hides the keyboard); otherwise nothing
//   Return, Backspace and typed text go to the focused text field; while a field has the
//   focus, its editing keys come first (left/right/up/down, Home, End, Delete, Tab,
//   Shift+Tab, Ctrl+A/C/V/X: see TextField.h) and the arrow keys turn nothing

#include "Host/UIKit/Geometry.h"
#include "Host/UIKit/Keys.h"

#include <string>

namespace ui {

class View;

class Input
{
public:
    static constexpr long kMouseId = -1;
    static constexpr double kTiltSpeed = 1.5707963267948966;  // radians per second
    static constexpr double kWheelStep = 0.08726646259971647; // 5 degrees
    // The second finger of a right-button drag, and how far it lies beside the first.
    static constexpr long kSecondFingerId = -2;
    static constexpr float kFingerSpacing = 30;
    // Points a wheel notch scrolls.
    static constexpr float kWheelScroll = 40;

    void pointerDown(long id, Point p);
    void pointerMove(long id, Point p);
    void pointerUp(long id, Point p);
    void pointerCancel(long id, Point p);
    void keyDown(Key key, bool repeat = false, KeyModifiers modifiers = {});
    void keyUp(Key key);
    void text(const std::string& utf8);
    // Two fingers at once: one at `p`, the other kFingerSpacing beside it (towards the screen's
    // middle), moving with it.
    void pairDown(Point p);
    void pairMove(Point p);
    void pairUp(Point p);
    // Tilts the device.
    void wheel(float notches);
    // The wheel with the pointer at `p`: scrolls the innermost view under it that scrolls up and
    // down (positive notches towards the top); where none does, tilts the device over a game
    // board in play only.
    void wheel(float notches, Point p);
    // Whether `hit` (the view under the pointer) shows a game in play: a view drawn by OpenGL
    // (the board's surface) or inside one, while something listens to the tilt.
    static bool isOverAGameInPlay(View* hit);
    // Advances held-key tilt by `seconds`.
    void update(double seconds);
    // Forgets held keys (focus lost).
    void releaseAll();
    // A tilt key is held: every frame moves the tilt.
    bool isTilting() const { return m_left || m_right; }

private:
    void sendTouch(long id, Point p, int phase);
    void sendPair(Point p, int phase);
    float m_pairOffset = kFingerSpacing;
    bool m_left = false;
    bool m_right = false;
};

} // namespace ui
