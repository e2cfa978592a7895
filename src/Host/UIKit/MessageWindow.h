#pragma once
// A message in a window of the program's own, drawn with its own text drawing: it needs no
// desktop dialog helper, so it shows on any display a game window opens on. For start-up
// problems, before the application exists.

#include "Host/CoreGraphics/Context.h"

#include <string>

namespace ui {

constexpr int kMessageWindowWidth = 320;
constexpr int kMessageWindowHeight = 480;

// The window's picture (kMessageWindowWidth x kMessageWindowHeight, native ARGB): the title and
// the message, word-wrapped, light on dark, and how to close the window.
ns::Ref<cg::Context> drawMessagePicture(const std::string& title, const std::string& message);

// Shows the picture until the player closes the window, presses a key or clicks. False when no
// window could be opened.
bool runMessageWindow(const std::string& title, const std::string& message);

} // namespace ui
