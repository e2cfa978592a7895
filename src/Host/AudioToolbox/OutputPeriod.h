#pragma once
// Internal: how much audio the silent output pulls at a time. A new or ending sound is pulled
// in short buffers (a sound starts and ends close to its time); once the same sounds have
// played on unchanged for half a second (the paused game's music, a still map's loop), the
// buffer doubles at each pull up to the longest, so the output thread wakes a few times a
// second instead of forty.

#include <cstdint>

namespace audio {

class OutputPeriod
{
public:
    // `rate` in frames a second; `shortest` and `longest` in frames (longest >= shortest > 0).
    OutputPeriod(int rate, int shortest, int longest);

    // Frames to pull next.
    int frames() const { return m_frames; }
    int longest() const { return m_longest; }
    // After a pull of `frames`: `changed` when sounds began or ended since the pull before.
    void pulled(int frames, bool changed);
    // A sound was added: back to the shortest buffer.
    void restart();

private:
    int m_rate;
    int m_shortest;
    int m_longest;
    int m_frames;
    int64_t m_steadyFrames = 0; // pulled since the last change
};

} // namespace audio
