#pragma once
// Internal: the built-in silent output ("dummy"). Its thread pulls one buffer of audio from the
// mixer per buffer's worth of real time and drops it, as a sound card would play it; paused,
// it pulls nothing. Used when that driver is asked for or no device can be opened.
//
// When a pull answers that nothing more is to be played, the thread sleeps until wake() (a new
// sound) and then pulls at once: silence costs no wake-ups and a sound starts without delay.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace audio {

class SilentOutput
{
public:
    // `pull` fills `frames` stereo float frames on the output's thread; it answers whether
    // anything is left to play.
    SilentOutput(std::function<bool(float*, int)> pull, int rate, int frames);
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

    std::function<bool(float*, int)> m_pull;
    int m_rate;
    int m_frames;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_paused = false;
    bool m_woken = false;
    std::thread m_thread;
};

} // namespace audio
