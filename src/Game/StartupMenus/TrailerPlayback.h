#pragma once
// The opening trailer, "opening_trailer.m4v" of the bundle, played over the start-up screen.
// Headless and fixed-step runs treat it as finished at once.

#include "Host/Foundation/Object.h"
#include "Host/UIKit/View.h"

#include <functional>

namespace TrailerPlayback {

// Starts the trailer in `view`; `finished` runs on the main thread once it ends or is skipped
// (also when it cannot be played). The answer keeps the player alive; null when none plays.
ns::Ref<ns::Object> play(ui::View* view, std::function<void()> finished);
// Stops a trailer that `play` started (does nothing for null).
void stop(ns::Ref<ns::Object> const& player);

} // namespace TrailerPlayback
