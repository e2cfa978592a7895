/*
 * Plays one movie by repeating a short task on the main run loop: each tick takes the due frame
 * from the decode-ahead object, hands it to the layer and checks for the end. Sound starts with
 * the first picture, after which the audio queue's callback pulls samples from the same decoder.
 * Playback state sits in a shared Impl, to which posted tasks and the skip handler hold only weak
 * references. However playback stops, it goes through end(), and a player that has ended cannot be
 * played again.
 */
#include "Host/MediaPlayer/MoviePlayer.h"

#include "Host/AudioToolbox/Queue.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/MediaPlayer/DecodeAhead.h"
#include "Host/MediaPlayer/MovieView.h"
#include "Host/QuartzCore/AnimationEngine.h"
#include "Host/UIKit/Screen.h"

#include <algorithm>
#include <cstring>

namespace media {

namespace {
// Sound is handed to the output in buffers of this many stereo frames (about 46 ms at 44.1 kHz),
// three queued at a time.
constexpr uint32_t kAudioBufferFrames = 2048;
constexpr int kAudioBuffers = 3;
// Four bytes for each of two channels make 8, so a buffer of 2048 stereo frames takes 16384 bytes.
constexpr uint32_t kBytesPerFrame = sizeof(float) * MovieDecoder::kAudioChannels;
// Until two frames have shown how far apart they are, a frame is taken to last this long.
constexpr double kDefaultFrameDuration = 1.0 / 30;
} // namespace

struct MoviePlayer::Impl : std::enable_shared_from_this<Impl>
{
    std::string path;
    Clock clock;
    ns::Ref<MovieView> view;
    std::function<void()> finished;
    std::unique_ptr<DecodeAhead> decoder;
    ns::Ref<audio::Queue> sound;
    // Both flags are false before play(); end() clears playing and sets done, which is never
    // reset.
    bool playing = false;
    bool done = false;
    // Clock time at which the movie's time 0 falls. It moves until the first frame is shown, then
    // stays fixed.
    double start = 0;
    int framesShown = 0;
    double frameDuration = kDefaultFrameDuration;

    void update();
    void schedule();
    void startSound(int rate);
    void fillSound(audio::QueueBuffer* buffer);
    // Ends playback; `notify` calls the finished handler.
    void end(bool notify);
    static void soundCallback(void* user, audio::Queue*, audio::QueueBuffer* buffer)
    {
        // The queue holds a raw pointer to the Impl, so it must be disposed before the Impl goes;
        // end(), also called by the player's destructor, does that.
        static_cast<Impl*>(user)->fillSound(buffer);
    }
};

ns::Ref<MoviePlayer> MoviePlayer::create(std::string path, Clock clock)
{
    return ns::Ref<MoviePlayer>::adopt(new MoviePlayer(std::move(path), std::move(clock)));
}

MoviePlayer::MoviePlayer(std::string path, Clock clock) : m_impl(std::make_shared<Impl>())
{
    m_impl->path = std::move(path);
    m_impl->clock = clock ? std::move(clock) : [] { return ca::AnimationEngine::shared().now(); };
    m_impl->view = ns::make<MovieView>(ui::Screen::mainScreen().bounds());
    m_impl->view->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // The Impl owns the view and the view stores this handler, so a strong capture would form a
    // cycle that keeps both alive.
    std::weak_ptr<Impl> weak = m_impl;
    m_impl->view->setSkipHandler([weak] {
        if (auto impl = weak.lock(); impl && impl->playing)
            impl->end(true);
    });
}

MoviePlayer::~MoviePlayer() { m_impl->end(false); }

ui::View* MoviePlayer::view() const { return m_impl->view.get(); }
void MoviePlayer::setFinishedHandler(std::function<void()> finished) { m_impl->finished = std::move(finished); }
bool MoviePlayer::isPlaying() const { return m_impl->playing; }
bool MoviePlayer::isCaughtUp() const
{
    const Impl& d = *m_impl;
    if (!d.playing || !d.decoder)
        return true;
    if (!d.decoder->isOpen())
        return false;
    double next = d.decoder->nextFrameTime();
    // With start at 10 and the next frame at 0.5, the player is caught up at clock 10.4 but not at
    // 10.5. A negative time means no frame is ready, which does not count.
    return d.decoder->finished() || (next >= 0 && d.start + next > d.clock());
}
int MoviePlayer::framesShown() const { return m_impl->framesShown; }
double MoviePlayer::shownFrameTime() const { return m_impl->view->movieLayer().shown().time; }

void MoviePlayer::play()
{
    Impl& d = *m_impl;
    if (d.playing || d.done)
        return;
    d.playing = true;
    d.start = d.clock();
    d.decoder = std::make_unique<DecodeAhead>(d.path);
    d.view->becomeFirstResponder();
    d.schedule();
}

// Called before play(), this still marks the player done, so a later play() does nothing; skip()
// before play() leaves it playable.
void MoviePlayer::stop() { m_impl->end(false); }
void MoviePlayer::skip()
{
    if (m_impl->playing)
        m_impl->end(true);
}
void MoviePlayer::update() { m_impl->update(); }

// Each task posts its successor, so this is called once from play(); a second call would start a
// parallel chain of ticks.
void MoviePlayer::Impl::schedule()
{
    // Wake when the next frame is due; while none is decoded yet, look again shortly.
    double delay = 0.005;
    if (decoder) {
        double next = decoder->nextFrameTime();
        // With start at 100, a frame at 0.04 and the clock at 100.01, the wait is 0.03 s. An
        // overdue frame still waits 1 ms, and a distant one is checked again after 50 ms.
        if (next >= 0)
            delay = std::clamp(start + next - clock(), 0.001, 0.05);
    }
    std::weak_ptr<Impl> weak = weak_from_this();
    ns::RunLoop::main().postAfter(delay, [weak] {
        if (auto impl = weak.lock(); impl && impl->playing) {
            impl->update();
            // The update may have ended playback, and then the chain must stop.
            if (impl->playing)
                impl->schedule();
        }
    });
}

void MoviePlayer::Impl::update()
{
    if (!playing || !decoder || !decoder->isOpen())
        return;
    if (decoder->failed() && framesShown == 0) {
        ns::logWarning("cannot play the movie %s: %s", path.c_str(), decoder->problem().c_str());
        end(true);
        return;
    }
    if (framesShown == 0) {
        // The movie's time starts with its first picture: a launch still busy when play() was
        // called does not eat into the beginning.
        double first = decoder->nextFrameTime();
        if (first < 0 && !decoder->finished())
            return;
        // Makes the first frame due right now: at clock 20 with a first frame at 0.5, start
        // becomes 19.5.
        start = clock() - std::max(first, 0.0);
    }
    const double now = clock() - start;
    VideoFrame frame;
    if (decoder->takeDue(now, frame)) {
        double previous = view->movieLayer().shown().time;
        // The first frame has no predecessor, and a time that does not advance would give a zero
        // or negative duration; in both cases the old value stays.
        if (framesShown > 0 && frame.time > previous)
            frameDuration = frame.time - previous;
        view->movieLayer().show(std::move(frame));
        ++framesShown;
        if (framesShown == 1 && decoder->audioRate() > 0)
            startSound(decoder->audioRate());
    }
    // The last frame stays up for its own duration before the movie counts as over.
    if (decoder->finished() && now >= view->movieLayer().shown().time + frameDuration) {
        if (decoder->failed())
            ns::logWarning("the movie %s breaks off: %s", path.c_str(), decoder->problem().c_str());
        // With the last frame at 2.0 and a duration of 0.04, this is reached once the movie time
        // is 2.04.
        end(true);
    }
}

void MoviePlayer::Impl::startSound(int rate)
{
    audio::StreamBasicDescription format;
    format.sampleRate = rate;
    format.formatID = audio::kAudioFormatLinearPCM;
    format.formatFlags = audio::kLinearPCMFormatFlagIsFloat | audio::kLinearPCMFormatFlagIsPacked;
    format.framesPerPacket = 1;
    format.bytesPerFrame = format.bytesPerPacket = kBytesPerFrame;
    format.channelsPerFrame = MovieDecoder::kAudioChannels;
    format.bitsPerChannel = 32;
    audio::Status status = 0;
    sound = audio::Queue::newOutput(format, &Impl::soundCallback, this, nullptr, &status);
    if (!sound) {
        // The picture plays on without it.
        ns::logWarning("the movie %s plays without sound (audio output status %d)", path.c_str(), int(status));
        return;
    }
    // The buffers are filled before the queue starts so that it has sound to begin with.
    // fillSound() needs `sound` to be set already, and a buffer that cannot be allocated is left
    // out.
    for (int i = 0; i < kAudioBuffers; ++i) {
        audio::QueueBuffer* buffer = nullptr;
        if (sound->allocateBuffer(kAudioBufferFrames * kBytesPerFrame, &buffer) == audio::kNoError)
            fillSound(buffer);
    }
    sound->start();
}

void MoviePlayer::Impl::fillSound(audio::QueueBuffer* buffer)
{
    // end() clears `playing` before it disposes the queue, so a buffer handed back during disposal
    // is not queued again.
    if (!playing || !sound)
        return;
    auto* out = static_cast<float*>(buffer->audioData);
    // Counted in single samples, not stereo frames: 16384 bytes hold 4096.
    size_t want = buffer->audioDataBytesCapacity / sizeof(float);
    size_t got = decoder->takeAudio(out, want);
    if (got == 0) {
        if (decoder->finished())
            return; // the sound has all been played: the buffer rests
        // The decoder is behind: a moment of silence keeps the queue going.
        got = std::min<size_t>(want, 256 * MovieDecoder::kAudioChannels);
        std::memset(out, 0, got * sizeof(float));
    }
    // A partly filled buffer is queued with its real length: 1000 samples give 4000 bytes.
    buffer->audioDataByteSize = static_cast<uint32_t>(got * sizeof(float));
    sound->enqueueBuffer(buffer);
}

// Only the first call has any effect. The flags change before the focus is given up, because
// resigning calls the skip handler, which would otherwise end playback a second time.
void MoviePlayer::Impl::end(bool notify)
{
    if (done)
        return;
    const bool wasPlaying = playing;
    done = true;
    playing = false;
    if (sound) {
        sound->dispose(true);
        sound = nullptr;
    }
    if (decoder)
        decoder->cancel();
    if (view->isFirstResponder())
        view->resignFirstResponder();
    // Posted rather than called, so the handler runs after this call has unwound and may release
    // the player.
    if (notify && wasPlaying && finished)
        ns::RunLoop::main().post(std::move(finished));
    finished = nullptr;
}

} // namespace media
