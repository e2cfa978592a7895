#pragma once
// The opening trailer, "opening_trailer.m4v" of the bundle, played over the start-up screen by
// the movie player: unscaled, centred on black, with its sound; a click or Escape skips it.
// Headless and fixed-step runs treat it as finished at once.

#include "Host/Foundation/Object.h"
#include "Host/UIKit/View.h"

#include <functional>

namespace TrailerPlayback {

// Starts the trailer in `view`; `finished` runs on the main thread once it ends or is skipped
// (also when it cannot be played). The answer keeps the player alive; null when none plays.
ns::Ref<ns::Object> play(ui::View* view, std::function<void()> finished);
// Stops a trailer that `play` started and takes its picture away (does nothing for null).
void stop(ns::Ref<ns::Object> const& player);

} // namespace TrailerPlayback
