#pragma once

#include "synth/Buffer.h"

#include <vector>

namespace resgen {

// Level targets shared by every file so effects sit at one loudness and the music
// under them. Values are linear full-scale amplitudes.
inline constexpr float kEffectLoudness = 0.22f; // RMS of an effect's loudest 50 ms
inline constexpr float kMusicRms = 0.12f;       // RMS of a whole music loop
inline constexpr float kPeakCeiling = 0.89f;    // about -1 dBFS

// Brings a one-shot to the effect level (times `loudness`), keeps its peak under the
// ceiling, removes any offset and makes it start and end at zero.
void masterEffect(std::vector<float>& sound, int sampleRate, float loudness);

// Brings a loop to the music level; peaks over the knee are bent round smoothly
// (sample by sample, so the loop seam is untouched).
void masterMusic(StereoBuffer& music);

} // namespace resgen
