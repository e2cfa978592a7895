/*
 * Keeps one process-wide flag for whether the keyboard counts as shown and posts a notice only
 * when that flag flips, so repeated calls tell observers once.
 */
#include "Host/UIKit/Keyboard.h"

#include "Host/UIKit/NotificationCenter.h"

namespace ui {

namespace {
bool g_shown = false;
}

void Keyboard::show()
{
    if (g_shown)
        return;
    // Set before posting, so an observer that asks isShown() while it handles the notice sees the
    // new state.
    g_shown = true;
    NotificationCenter::defaultCenter().post(kKeyboardWillShowNotification, nullptr,
                                             {{kKeyboardBoundsUserInfoKey, Rect{{0, 0}, kSize}}});
}

void Keyboard::hide()
{
    if (!g_shown)
        return;
    g_shown = false;
    NotificationCenter::defaultCenter().post(kKeyboardWillHideNotification, nullptr,
                                             {{kKeyboardBoundsUserInfoKey, Rect{{0, 0}, kSize}}});
}

bool Keyboard::isShown() { return g_shown; }

std::optional<Rect> Keyboard::boundsIn(Notification const& notice)
{
    auto found = notice.userInfo.find(kKeyboardBoundsUserInfoKey);
    if (found == notice.userInfo.end())
        return std::nullopt;
    // The pointer form of any_cast yields null for a value of another type instead of throwing.
    if (auto const* bounds = std::any_cast<Rect>(&found->second))
        return *bounds;
    return std::nullopt;
}

} // namespace ui
