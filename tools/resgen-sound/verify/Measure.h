#pragma once

#include <vector>

namespace resgen {

// Level and loop measurements of decoded audio (per channel vectors, -1..1).
struct AudioMeasure
{
    double peak = 0.0;          // highest absolute sample
    double rms = 0.0;           // over the whole file
    double loudest = 0.0;       // highest RMS over 50 ms windows
    double seamJump = 0.0;      // |first - last| sample, worst channel
    double typicalStep = 0.0;   // 99.9th percentile of |x[i] - x[i-1]|, worst channel
    double edgeBalanceDb = 0.0; // level of the last 0.5 s against the first 0.5 s
    double quietest = 0.0;      // lowest RMS over whole 0.5 s windows (drop-outs in music)
};

AudioMeasure measure(const std::vector<std::vector<float>>& channels, int sampleRate);

double toDb(double linear);

} // namespace resgen
