/*
 * Computes level and loop figures from decoded channels. Peak, step and seam figures take the
 * worst channel, while the windowed ones use a mono average. Channels must be equally long, as the
 * first one's length is used for the rest; fewer than two samples returns zeros.
 */
#include "verify/Measure.h"

#include <algorithm>
#include <cmath>

namespace resgen {

namespace {

double rmsRange(const std::vector<float>& x, size_t from, size_t to)
{
    if (to <= from)
        return 0.0;
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(x[i]) * x[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

} // namespace

// Silence maps to -200 dB, which avoids the logarithm of zero.
double toDb(double linear) { return linear > 0.0 ? 20.0 * std::log10(linear) : -200.0; }

AudioMeasure measure(const std::vector<std::vector<float>>& channels, int sampleRate)
{
    AudioMeasure m;
    if (channels.empty() || channels[0].size() < 2)
        return m;
    size_t n = channels[0].size();
    double sum = 0.0;
    for (const auto& x : channels) {
        for (float s : x) {
            m.peak = std::max(m.peak, static_cast<double>(std::fabs(s)));
            sum += static_cast<double>(s) * s;
        }
        std::vector<float> steps(n - 1);
        for (size_t i = 1; i < n; ++i)
            steps[i - 1] = std::fabs(x[i] - x[i - 1]);
        // For 44100 samples this is index 44054 of 44099 steps. nth_element puts the value a full
        // sort would have there, and a few sharp attacks do not raise it.
        size_t at = std::min(steps.size() - 1, static_cast<size_t>(static_cast<double>(steps.size()) * 0.999));
        std::nth_element(steps.begin(), steps.begin() + static_cast<long>(at), steps.end());
        m.typicalStep = std::max(m.typicalStep, static_cast<double>(steps[at]));
        m.seamJump = std::max(m.seamJump, static_cast<double>(std::fabs(x.front() - x.back())));
    }
    m.rms = std::sqrt(sum / static_cast<double>(n * channels.size()));

    std::vector<float> mono(n, 0.0f);
    for (const auto& x : channels)
        for (size_t i = 0; i < n; ++i)
            mono[i] += x[i] / static_cast<float>(channels.size());
    size_t window = std::min(n, static_cast<size_t>(sampleRate / 20));
    double acc = 0.0;
    for (size_t i = 0; i < window; ++i)
        acc += static_cast<double>(mono[i]) * mono[i];
    double best = acc;
    for (size_t i = window; i < n; ++i) {
        // Slides the window by adding the new square and dropping the oldest, so the cost does not
        // depend on window length.
        acc += static_cast<double>(mono[i]) * mono[i] - static_cast<double>(mono[i - window]) * mono[i - window];
        best = std::max(best, acc);
    }
    // Rounding in the running sum can leave it slightly negative, hence the clamp before the root.
    m.loudest = std::sqrt(std::max(best, 0.0) / static_cast<double>(window));

    // Clips shorter than a second use half their length. The loop below skips a partial window at
    // the end.
    size_t half = std::min(n / 2, static_cast<size_t>(sampleRate / 2));
    double first = rmsRange(mono, 0, half), last = rmsRange(mono, n - half, n);
    m.edgeBalanceDb = toDb(last) - toDb(first);
    m.quietest = first;
    for (size_t at = 0; half > 0 && at + half <= n; at += half)
        m.quietest = std::min(m.quietest, rmsRange(mono, at, at + half));
    return m;
}

} // namespace resgen
