#pragma once

#include "synth/Buffer.h"

#include <string>
#include <vector>

namespace resgen {

inline constexpr int kMusicRate = 22050;

struct MusicRecipe
{
    std::string name; // stream name without ".caf"
    StereoBuffer (*make)();
};

// The place loops (mine, smithy, tower, store, map).
std::vector<MusicRecipe> placeLoops();
// The won and lost finales; they loop too, so they are written as whole loops.
std::vector<MusicRecipe> finales();
std::vector<MusicRecipe> allMusic();

// The trailer's score, `seconds` long at `rate`, fading out at the end.
StereoBuffer trailerScore(int rate, double seconds);

} // namespace resgen
