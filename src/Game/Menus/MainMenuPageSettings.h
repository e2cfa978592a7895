#pragma once
// The constant frames of the 320 x 480 point menu layout that all menu screens use.

#include "Host/UIKit/Geometry.h"

namespace MainMenuPageSettings {
// A menu page on the screen.
inline constexpr ui::Rect pageFrame{10, 10, 300, 441};
inline constexpr ui::Rect fullScreenRect{0, 0, 320, 480};
// A page's background inside the page frame (page height less 37.5).
inline constexpr ui::Rect pageBackgroundFrame{0, 37.5f, 300, 403.5f};
// A page's content area (page width less 20; page height less 72 and 10).
inline constexpr ui::Rect pageContentFrame{10, 72, 280, 359};
// The screen below the 40-point navigation bar.
inline constexpr ui::Rect fullPageUnderNavBar{0, 40, 320, 440};
// Half-width button: two side by side with 8 points between them in the 300-point page.
inline constexpr ui::Size shortButtonSize{146, 30};
inline constexpr ui::Size longButtonSize{300, 30};
} // namespace MainMenuPageSettings
