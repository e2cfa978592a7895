#pragma once
// The pulsing button of the arena's advertisement screens and the modes' advertisement banners: a custom button with
// the two images as its normal and highlighted backgrounds, white title in the system font three points below the
// button font size, whose alpha pulses from 0 to 1 over 1.0 s, reversing, 100000 times.

#include "Host/UIKit/Button.h"

#include <string>

ns::Ref<ui::Button> createDisclosureButton(ui::Rect const& frame, void const* target, ui::Control::Action action,
                                           std::string const& normalImage, std::string const& highlightedImage);
