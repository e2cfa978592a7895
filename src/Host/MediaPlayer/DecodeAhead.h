#pragma once
// Decodes a movie on a thread of its own, a few frames ahead of the one on screen, so the main
// thread only picks up finished frames. Its sound is decoded on the way and waits here for the
// audio output. The thread ends with the movie, when cancelled, or with this object.

#include "Host/MediaPlayer/MovieDecoder.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace media {

class DecodeAhead
{
public:
    // About a quarter of a second of a 30-frames-a-second movie.
    static constexpr size_t kFramesAhead = 8;

    explicit DecodeAhead(std::string path);
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // The file was opened (or found unusable): audioRate() and failed() are known.
    bool isOpen() const;
    // 0 for a movie without sound.
    int audioRate() const;
    // The movie cannot be (further) decoded; problem() says why.
    bool failed() const;
    std::string problem() const;
    // Every frame has been taken and no more will come (the end, or a failure).
    bool finished() const;
    // The time of the next frame waiting, or a negative number when none waits.
    double nextFrameTime() const;
    // Moves the latest frame due at `time` into `frame`, dropping the earlier ones that were
    // due too (a late display shows the current picture, not a backlog); false when none is due.
    bool takeDue(double time, VideoFrame& frame);
    // Moves up to `samples` decoded floats of interleaved stereo to `out`; the number moved.
    size_t takeAudio(float* out, size_t samples);
    // Stops the thread (waits for its current frame).
    void cancel();

private:
    void run(std::string path);

    mutable std::mutex m_mutex;
    std::condition_variable m_room;
    std::condition_variable m_opened;
    std::deque<VideoFrame> m_frames;
    std::vector<float> m_audio;
    size_t m_audioRead = 0;
    bool m_open = false;
    bool m_ended = false;
    bool m_failed = false;
    bool m_cancelled = false;
    int m_audioRate = 0;
    std::string m_problem;
    std::thread m_thread;
};

} // namespace media
