#pragma once

#include <cstddef>
#include <vector>

namespace resgen {

// Interleaved-free stereo audio: one float vector per channel, -1..1 nominal.
struct StereoBuffer
{
    int sampleRate = 44100;
    std::vector<float> left;
    std::vector<float> right;

    StereoBuffer() = default;
    StereoBuffer(int rate, size_t frames) : sampleRate(rate), left(frames, 0.0f), right(frames, 0.0f) {}

    size_t frames() const { return left.size(); }
    void resize(size_t frames)
    {
        left.resize(frames, 0.0f);
        right.resize(frames, 0.0f);
    }
};

// Adds a mono signal at a frame offset with a constant-power pan (-1 left .. 1 right).
void mixMono(StereoBuffer& into, const std::vector<float>& mono, long offset, float gain, float pan);
// Same, but the index wraps around the buffer so tails past the end land at the start.
void mixMonoWrapped(StereoBuffer& into, const std::vector<float>& mono, long offset, float gain, float pan);
void mixStereo(StereoBuffer& into, const StereoBuffer& from, long offset, float gain);

float peakOf(const StereoBuffer& buffer);
float peakOf(const std::vector<float>& mono);
// Highest RMS over windows of the given length: the loudness of the busiest moment.
float loudestWindowRms(const std::vector<float>& mono, size_t window);
float rmsOf(const StereoBuffer& buffer);
void scale(StereoBuffer& buffer, float gain);
void scale(std::vector<float>& mono, float gain);

// Short fades so a one-shot starts and ends at zero without a click.
void fadeEdges(std::vector<float>& mono, size_t fadeIn, size_t fadeOut);

} // namespace resgen
