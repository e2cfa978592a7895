/*
 * Runs a MovieDecoder on a worker thread and hands its output over through a frame queue and a
 * sample buffer, both under one mutex. The worker publishes the result of opening, then decodes
 * step by step while the queue has room; takeDue() makes room and wakes it. The decoder is a local
 * of run(), so no other thread touches it. Only the frame queue holds the worker back: the sound
 * buffer has no limit of its own.
 */
#include "Host/MediaPlayer/DecodeAhead.h"

#include <algorithm>
#include <cstring>

namespace media {

// m_thread is declared last in the class, so the mutex, the queue and the flags exist before run()
// can use them.
DecodeAhead::DecodeAhead(std::string path) : m_thread([this, path = std::move(path)] { run(path); }) {}

DecodeAhead::~DecodeAhead() { cancel(); }

void DecodeAhead::cancel()
{
    {
        // The flag changes under the mutex, so the worker cannot miss the wake-up between testing
        // its condition and going to sleep. The lock must be gone before join(), as the worker
        // needs it to finish.
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
    }
    m_room.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void DecodeAhead::run(std::string path)
{
    MovieDecoder decoder;
    std::string problem;
    bool opened = decoder.open(path, problem);
    {
        // Published in one step, so whoever sees m_open set also sees the matching rate and
        // failure state.
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_failed = !opened;
        m_problem = problem;
        m_audioRate = opened ? decoder.audioRate() : 0;
    }
    if (!opened)
        return;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_room.wait(lock, [this] { return m_cancelled || m_frames.size() < kFramesAhead; });
            if (m_cancelled)
                return;
        }
        VideoFrame frame;
        std::vector<float> audio;
        // Decoding runs without the lock, so callers taking frames or sound do not wait for it.
        MovieDecoder::Step step = decoder.next(frame, audio, problem);
        std::lock_guard lock(m_mutex);
        if (m_audioRate > 0 && !audio.empty()) {
            // What the output has taken is dropped before more is added, so the buffer holds only
            // the sound decoded ahead.
            m_audio.erase(m_audio.begin(), m_audio.begin() + static_cast<std::ptrdiff_t>(m_audioRead));
            // takeAudio() only advances this index. With 1000 floats held and 600 taken, the 400
            // left move to the front and the index restarts at 0.
            m_audioRead = 0;
            m_audio.insert(m_audio.end(), audio.begin(), audio.end());
        }
        if (step == MovieDecoder::Step::Frame) {
            m_frames.push_back(std::move(frame));
            continue;
        }
        // Frames already queued can still be taken after this, even when the step failed;
        // finished() waits for the queue to empty.
        m_ended = true;
        if (step == MovieDecoder::Step::Failed) {
            m_failed = true;
            m_problem = problem;
        }
        return;
    }
}

bool DecodeAhead::isOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_open;
}

int DecodeAhead::audioRate() const
{
    std::lock_guard lock(m_mutex);
    return m_audioRate;
}

bool DecodeAhead::failed() const
{
    std::lock_guard lock(m_mutex);
    return m_failed;
}

std::string DecodeAhead::problem() const
{
    std::lock_guard lock(m_mutex);
    return m_problem;
}

bool DecodeAhead::finished() const
{
    std::lock_guard lock(m_mutex);
    return m_open && (m_ended || m_failed) && m_frames.empty();
}

double DecodeAhead::nextFrameTime() const
{
    std::lock_guard lock(m_mutex);
    return m_frames.empty() ? -1 : m_frames.front().time;
}

bool DecodeAhead::takeDue(double time, VideoFrame& frame)
{
    bool took = false;
    {
        std::lock_guard lock(m_mutex);
        // With frames at 0.00, 0.04 and 0.08 and `time` 0.05, the one at 0.04 ends up in `frame`
        // and the one at 0.08 stays queued.
        while (!m_frames.empty() && m_frames.front().time <= time) {
            frame = std::move(m_frames.front());
            m_frames.pop_front();
            took = true;
        }
    }
    // The worker is the only waiter, so one wake-up is enough; it comes after the unlock so that
    // the worker does not run straight into a held mutex.
    if (took)
        m_room.notify_one();
    return took;
}

size_t DecodeAhead::takeAudio(float* out, size_t samples)
{
    std::lock_guard lock(m_mutex);
    // May be less than asked for, even 0; the rest of `out` is then left untouched.
    size_t count = std::min(samples, m_audio.size() - m_audioRead);
    if (count > 0)
        std::memcpy(out, m_audio.data() + m_audioRead, count * sizeof(float));
    m_audioRead += count;
    return count;
}

} // namespace media
