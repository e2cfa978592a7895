#pragma once
// The phone's screen: 320 x 480 points, one pixel per point.

#include "Host/UIKit/Geometry.h"

namespace ui {

class Screen
{
public:
    static Screen& mainScreen();
    Rect bounds() const { return {0, 0, 320, 480}; }
    // No status bar is shown, so the whole screen is the application's.
    Rect applicationFrame() const { return bounds(); }
    float scale() const { return 1; }
};

inline Screen& Screen::mainScreen()
{
    static Screen screen;
    return screen;
}

} // namespace ui
