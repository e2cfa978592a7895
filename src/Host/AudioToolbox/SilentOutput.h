#pragma once
// Internal: the built-in silent output ("dummy"). Its thread pulls one buffer of audio from the
// mixer per buffer's worth of real time and drops it, as a sound card would play it; paused,
// it pulls nothing and sleeps. Used when that driver is asked for or no device can be opened.
//
// When a pull answers that nothing more is to be played, the thread sleeps until wake() (a new
// sound) and then pulls at once: silence costs no wake-ups and a sound starts without delay.
// While the same sounds play on, the buffers grow (OutputPeriod) and the thread sleeps longer
// between them. A new sound still wakes it at once (unless the output is already a longest
// buffer ahead); the audio keeps to real time, at most that far ahead.

#include "Host/AudioToolbox/OutputPeriod.h"
#include "Host/AudioToolbox/Pull.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace audio {

class SilentOutput
{
public:
    // `pull` fills `frames` stereo float frames on the output's thread. Buffers hold from
    // `frames` up to `longestFrames`.
    SilentOutput(std::function<Pull(float*, int)> pull, int rate, int frames, int longestFrames);
    // Stops the thread and waits for it.
    ~SilentOutput();
    SilentOutput(const SilentOutput&) = delete;
    SilentOutput& operator=(const SilentOutput&) = delete;

    // Once this returns, no pull is under way.
    void setPaused(bool paused);
    // There is something to play again: a sleeping output pulls now. Any thread.
    void wake();

private:
    void run();

    std::function<Pull(float*, int)> m_pull;
    int m_rate;
    OutputPeriod m_period; // on the output's thread
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_paused = false;
    bool m_woken = false;
    std::thread m_thread;
};

} // namespace audio
