/*
 * Chooses the silent output's next buffer length, growing it while nothing changes.
 */
#include "Host/AudioToolbox/OutputPeriod.h"

#include <algorithm>

namespace audio {

OutputPeriod::OutputPeriod(int rate, int shortest, int longest)
    : m_rate(rate), m_shortest(shortest), m_longest(std::max(longest, shortest)), m_frames(shortest)
{}

void OutputPeriod::pulled(int frames, bool changed)
{
    if (changed) {
        restart();
        return;
    }
    // At 44100 Hz with 1024-frame pulls, the 22nd steady pull reaches 22528 frames, past half a
    // second, and doubles the buffer to 2048.
    m_steadyFrames += frames;
    if (m_steadyFrames * 2 >= m_rate)
        m_frames = std::min(m_frames * 2, m_longest);
}

void OutputPeriod::restart()
{
    m_frames = m_shortest;
    m_steadyFrames = 0;
}

} // namespace audio
