/*
 * Sums rendered signals into stereo buffers, measures how loud they are, and applies gain and
 * fades. The mixers add to what is already in the target and never resize it, so the caller has to
 * size the buffer first. Samples that fall outside the target are dropped, except in the wrapped
 * mixer. The stereo peak and gain functions hand each channel to their mono overloads.
 */
#include "synth/Buffer.h"

#include <algorithm>
#include <cmath>

namespace resgen {

namespace {

// Maps pan to an angle from 0 to a quarter turn, so gl² + gr² stays at 2 and loudness holds as a
// sound moves. Centre gives cos(45°) * 1.414 = 1 on both sides; hard left gives 1.414 and 0.
void panGains(float pan, float& gl, float& gr)
{
    double angle = (static_cast<double>(pan) + 1.0) * 0.25 * 3.14159265358979323846;
    gl = static_cast<float>(std::cos(angle) * 1.41421356237);
    gr = static_cast<float>(std::sin(angle) * 1.41421356237);
}

} // namespace

void mixMono(StereoBuffer& into, const std::vector<float>& mono, long offset, float gain, float pan)
{
    float gl = 1.0f, gr = 1.0f;
    panGains(pan, gl, gr);
    long n = static_cast<long>(into.frames());
    for (size_t i = 0; i < mono.size(); ++i) {
        long at = offset + static_cast<long>(i);
        if (at < 0 || at >= n)
            continue;
        into.left[at] += mono[i] * gain * gl;
        into.right[at] += mono[i] * gain * gr;
    }
}

void mixMonoWrapped(StereoBuffer& into, const std::vector<float>& mono, long offset, float gain, float pan)
{
    float gl = 1.0f, gr = 1.0f;
    panGains(pan, gl, gr);
    long n = static_cast<long>(into.frames());
    if (n == 0)
        return;
    for (size_t i = 0; i < mono.size(); ++i) {
        // The remainder keeps the sign of the dividend in C++, so a negative position needs n
        // added: with n = 10, position -3 stays -3 and then becomes 7.
        long at = (offset + static_cast<long>(i)) % n;
        if (at < 0)
            at += n;
        into.left[at] += mono[i] * gain * gl;
        into.right[at] += mono[i] * gain * gr;
    }
}

void mixStereo(StereoBuffer& into, const StereoBuffer& from, long offset, float gain)
{
    long n = static_cast<long>(into.frames());
    for (size_t i = 0; i < from.frames(); ++i) {
        long at = offset + static_cast<long>(i);
        if (at < 0 || at >= n)
            continue;
        into.left[at] += from.left[i] * gain;
        into.right[at] += from.right[i] * gain;
    }
}

float peakOf(const StereoBuffer& buffer) { return std::max(peakOf(buffer.left), peakOf(buffer.right)); }

float peakOf(const std::vector<float>& mono)
{
    float peak = 0.0f;
    for (float s : mono)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

float loudestWindowRms(const std::vector<float>& mono, size_t window)
{
    if (mono.empty())
        return 0.0f;
    window = std::min(window, mono.size());
    double sum = 0.0;
    for (size_t i = 0; i < window; ++i)
        sum += static_cast<double>(mono[i]) * mono[i];
    double best = sum;
    for (size_t i = window; i < mono.size(); ++i) {
        // Slides the window by one sample, adding the newest square and removing the oldest, so
        // the cost does not grow with the window length. The sum is a double to limit the rounding
        // that builds up.
        sum += static_cast<double>(mono[i]) * mono[i];
        sum -= static_cast<double>(mono[i - window]) * mono[i - window];
        best = std::max(best, sum);
    }
    return static_cast<float>(std::sqrt(std::max(best, 0.0) / static_cast<double>(window)));
}

float rmsOf(const StereoBuffer& buffer)
{
    if (buffer.frames() == 0)
        return 0.0f;
    double sum = 0.0;
    for (size_t i = 0; i < buffer.frames(); ++i)
        sum += static_cast<double>(buffer.left[i]) * buffer.left[i] +
               static_cast<double>(buffer.right[i]) * buffer.right[i];
    // Both channels share one mean, hence the factor of 2: left at a constant 1 with a silent
    // right gives 0.707.
    return static_cast<float>(std::sqrt(sum / (2.0 * static_cast<double>(buffer.frames()))));
}

void scale(StereoBuffer& buffer, float gain)
{
    scale(buffer.left, gain);
    scale(buffer.right, gain);
}

void scale(std::vector<float>& mono, float gain)
{
    for (float& s : mono)
        s *= gain;
}

void fadeEdges(std::vector<float>& mono, size_t fadeIn, size_t fadeOut)
{
    size_t n = mono.size();
    // The clamps keep n - 1 - i from wrapping below zero on short signals. Where the two fades
    // overlap, both gains apply.
    fadeIn = std::min(fadeIn, n);
    fadeOut = std::min(fadeOut, n);
    for (size_t i = 0; i < fadeIn; ++i)
        mono[i] *= static_cast<float>(i) / static_cast<float>(fadeIn);
    for (size_t i = 0; i < fadeOut; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(fadeOut);
        // Counts back from the last sample, which becomes 0. With a fadeOut of 4 the gains from
        // the end are 0, 0.0625, 0.25 and 0.5625.
        mono[n - 1 - i] *= t * t;
    }
}

} // namespace resgen
