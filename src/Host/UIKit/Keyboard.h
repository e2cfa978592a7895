#pragma once
// The on-screen keyboard's notices. The desktop types on its own keyboard, so nothing is
// drawn; text views still hear that a 320 x 216 keyboard shows and hides, as layouts expect.

#include "Host/UIKit/Geometry.h"

namespace ui {

class Keyboard
{
public:
    static constexpr Size kSize{320, 216};
    // Posts kKeyboardWillShowNotification once while hidden (bounds in the user info).
    static void show();
    // Posts kKeyboardWillHideNotification once while shown.
    static void hide();
    static bool isShown();
};

} // namespace ui
