#pragma once
// The on-screen keyboard's notices. The desktop types on its own keyboard, so nothing is
// drawn and nothing covers the screen: text views still hear that a keyboard shows and hides,
// with a height of 0, so forms that shrink by the keyboard's height keep their size.

#include "Host/UIKit/Geometry.h"

#include <optional>

namespace ui {

struct Notification;

class Keyboard
{
public:
    static constexpr Size kSize{320, 0};
    // Posts kKeyboardWillShowNotification once while hidden (bounds in the user info).
    static void show();
    // Posts kKeyboardWillHideNotification once while shown.
    static void hide();
    static bool isShown();
    // The keyboard bounds a show notice carries; nullopt for a notice without them.
    static std::optional<Rect> boundsIn(Notification const& notice);
};

} // namespace ui
