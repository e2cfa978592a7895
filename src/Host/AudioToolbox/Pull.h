#pragma once
// Internal: what the mixer found when an output pulled a buffer from it.

namespace audio {

enum class Pull {
    Nothing, // nothing is left to play
    Changed, // sounds began or ended since the pull before
    Steady,  // the same sounds play on
};

} // namespace audio
