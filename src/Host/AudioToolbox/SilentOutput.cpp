#include "Host/AudioToolbox/SilentOutput.h"

#include <chrono>
#include <pthread.h>
#include <utility>

namespace audio {

SilentOutput::SilentOutput(std::function<Pull(float*, int)> pull, int rate, int frames, int longestFrames)
    : m_pull(std::move(pull)), m_rate(rate), m_period(rate, frames, longestFrames), m_thread([this] { run(); })
{}

SilentOutput::~SilentOutput()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void SilentOutput::setPaused(bool paused)
{
    {
        std::lock_guard lock(m_mutex);
        m_paused = paused;
    }
    m_wake.notify_all();
}

void SilentOutput::wake()
{
    if (std::this_thread::get_id() == m_thread.get_id()) {
        // From inside a pull, which holds the lock: the thread looks at the flag next.
        m_woken = true;
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_woken = true;
    }
    m_wake.notify_all();
}

void SilentOutput::run()
{
    pthread_setname_np(pthread_self(), "quelm-audio");
    using Clock = std::chrono::steady_clock;
    const auto periodOf = [this](int frames) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(frames) / m_rate));
    };
    const auto longest = periodOf(m_period.longest());
    std::vector<float> buffer(size_t(m_period.longest()) * 2);
    // When the audio pulled so far has played out.
    auto next = Clock::now();
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (m_paused) {
            m_wake.wait(lock, [this] { return m_stop || !m_paused; });
            next = Clock::now();
            continue;
        }
        if (std::exchange(m_woken, false))
            m_period.restart();
        const int frames = m_period.frames();
        // Pulled under the lock: once setPaused(true) returns, no pull is under way.
        const Pull pull = m_pull(buffer.data(), frames);
        if (pull == Pull::Nothing) {
            // Nothing to play: sleep until a sound is added, then start a fresh schedule.
            m_wake.wait(lock, [this] { return m_stop || m_woken || m_paused; });
            next = Clock::now();
            continue;
        }
        m_period.pulled(frames, pull == Pull::Changed);
        next += periodOf(frames);
        // After a stall (a suspended machine) the output starts afresh rather than catching up.
        if (const auto now = Clock::now(); now > next + 10 * periodOf(frames))
            next = now;
        // A new sound is pulled at once; the schedule stays, and while the output is already a
        // longest buffer ahead of real time the sound waits for the schedule.
        m_wake.wait_until(lock, next,
                          [&] { return m_stop || m_paused || (m_woken && Clock::now() + longest >= next); });
    }
}

} // namespace audio
