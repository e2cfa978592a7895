#include "Host/AudioToolbox/SilentOutput.h"

#include <chrono>
#include <pthread.h>

namespace audio {

SilentOutput::SilentOutput(std::function<bool(float*, int)> pull, int rate, int frames)
    : m_pull(std::move(pull)), m_rate(rate), m_frames(frames), m_thread([this] { run(); })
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
    std::lock_guard lock(m_mutex);
    m_paused = paused;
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
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(m_frames) / m_rate));
    std::vector<float> buffer(size_t(m_frames) * 2);
    auto next = Clock::now();
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        m_woken = false;
        // Pulled under the lock: once setPaused(true) returns, no pull is under way.
        if (!m_paused && !m_pull(buffer.data(), m_frames)) {
            // Nothing to play: sleep until a sound is added, then start a fresh schedule.
            m_wake.wait(lock, [this] { return m_stop || m_woken; });
            next = Clock::now();
            continue;
        }
        next += period;
        // After a stall (a suspended machine) the output starts afresh rather than catching up.
        if (const auto now = Clock::now(); now > next + 10 * period)
            next = now;
        m_wake.wait_until(lock, next, [this] { return m_stop; });
    }
}

} // namespace audio
