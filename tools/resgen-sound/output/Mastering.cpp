/*
 * Sets the final level of rendered sound. Effects are levelled by their loudest short window and
 * scaled down as a whole if they peak too high, while music is levelled by its overall RMS and has
 * only its peaks bent.
 */
#include "output/Mastering.h"

#include <algorithm>
#include <cmath>

namespace resgen {

namespace {

// tanh has slope 1 at zero, so the curve leaves the knee without a corner and levels off at the
// ceiling: 0.89 comes out near 0.845.
float softLimit(float x)
{
    const float knee = 0.7f;
    const float room = kPeakCeiling - knee;
    float a = std::fabs(x);
    if (a <= knee)
        return x;
    float bent = knee + room * std::tanh((a - knee) / room);
    return x < 0.0f ? -bent : bent;
}

} // namespace

void masterEffect(std::vector<float>& sound, int sampleRate, float loudness)
{
    if (sound.empty())
        return;
    // A gentle high-pass at ~20 Hz takes away any offset left by the envelopes.
    double previousIn = 0.0, previousOut = 0.0;
    double r = 1.0 - (6.283185307 * 20.0 / sampleRate);
    for (float& s : sound) {
        double y = s - previousIn + r * previousOut;
        previousIn = s;
        previousOut = y;
        s = static_cast<float>(y);
    }
    float loud = loudestWindowRms(sound, static_cast<size_t>(sampleRate / 20));
    if (loud > 0.0f)
        scale(sound, kEffectLoudness * loudness / loud);
    // Runs after the loudness step so the ceiling wins: a sharp click may end up quieter than its
    // target.
    float peak = peakOf(sound);
    if (peak > kPeakCeiling)
        scale(sound, kPeakCeiling / peak);
    fadeEdges(sound, static_cast<size_t>(sampleRate / 2000), static_cast<size_t>(sampleRate / 100));
}

void masterMusic(StereoBuffer& music)
{
    float rms = rmsOf(music);
    if (rms > 0.0f)
        scale(music, kMusicRms / rms);
    for (float& s : music.left)
        s = softLimit(s);
    for (float& s : music.right)
        s = softLimit(s);
}

} // namespace resgen
