#pragma once

#include "synth/Buffer.h"

namespace resgen {

struct ReverbSettings
{
    double roomSize = 0.8; // comb feedback 0..~0.98
    double damping = 0.3;  // high-frequency loss in the combs 0..1
    double width = 1.0;    // stereo spread of the wet signal
};

// Comb-and-allpass room (eight parallel combs, four allpasses per side). Returns only
// the wet signal. `looped`: the input is one turn of a loop, so it is run through twice
// and the second turn kept, making the tail of the end ring on into the start.
// Otherwise the result is `tailSeconds` longer than the input.
StereoBuffer reverbOf(const StereoBuffer& send, const ReverbSettings& settings, bool looped, double tailSeconds = 0.0);

// Feedback echo with the same looped/one-shot rule; `time` in seconds.
StereoBuffer echoOf(const StereoBuffer& send, double time, double feedback, bool pingPong, bool looped,
                    double tailSeconds = 0.0);

} // namespace resgen
