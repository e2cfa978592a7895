/*
 * Plays buffers of linear PCM through the shared mixer and hands each one back by a callback on a
 * run loop. start() puts a Source into the mixer; the mixer makes it take queued buffers, and each
 * taken buffer posts a callback in which the owner can refill and enqueue it again. stop() and
 * dispose() take the Source out. Queue, Source and posted calls share one Impl, whose mutex is not
 * held while the mixer or the owner's callbacks are called, because both can come back into the
 * queue.
 */
#include "Host/AudioToolbox/Queue.h"

#include "Host/AudioToolbox/Mixer.h"
#include "Host/Foundation/RunLoop.h"

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace audio {

// Held by shared pointers from the queue, the Source and posted calls, so it can outlive the
// queue. The fields above the mutex are set up before the queue is handed out, and apart from the
// atomic volume the fields below it are used under the mutex.
struct Queue::Impl
{
    Queue* owner = nullptr; // valid while not disposed (the queue disposes itself on destruction)
    QueueOutputCallback callback = nullptr;
    void* userData = nullptr;
    std::shared_ptr<ns::RunLoop::State> runLoop;
    SDL_AudioFormat sdlFormat = AUDIO_S16SYS;
    int channels = 0;
    int rate = 0;

    mutable std::mutex mutex;
    // Buffers and their bytes are kept until the Impl goes, so the raw pointers in `queued` and in
    // posted callbacks stay valid.
    std::vector<std::unique_ptr<QueueBuffer>> buffers;
    std::vector<std::unique_ptr<uint8_t[]>> memory;
    std::deque<QueueBuffer*> queued;
    bool running = false;
    bool paused = false;
    bool stopping = false; // stop(false): playing out what is queued
    bool disposed = false;
    bool metering = false;
    std::vector<LevelMeterState> levels;
    std::vector<std::pair<QueueIsRunningListener, void*>> listeners;
    std::atomic<float> volume{1.0f};
    std::shared_ptr<Source> source; // in the mixer while playing
    uint64_t generation = 0;        // bumped by immediate stops; stale callbacks are dropped

    // Callbacks running now; dispose waits for them (unless called from one of them).
    int dispatching = 0;
    std::thread::id dispatchThread;
    std::condition_variable dispatchDone;

    void post(std::function<void()> call) const { ns::RunLoop(runLoop).post(std::move(call)); }
    void notifyRunning(const std::shared_ptr<Impl>& self);
    // Runs `call` with the queue unless it was disposed (or `generation` is stale).
    void dispatch(uint64_t forGeneration, bool checkGeneration, const std::function<void(Queue*)>& call);
};

// The call is counted under the lock but runs without it, so a callback can enqueue, stop or even
// dispose the queue without deadlock. The count is what dispose() waits on.
void Queue::Impl::dispatch(uint64_t forGeneration, bool checkGeneration, const std::function<void(Queue*)>& call)
{
    Queue* queue;
    {
        std::lock_guard lock(mutex);
        // Checked when the run loop gets here, not when the call was posted, so a stop or dispose
        // in between still cancels it.
        if (disposed || (checkGeneration && generation != forGeneration))
            return;
        queue = owner;
        ++dispatching;
        dispatchThread = std::this_thread::get_id();
    }
    call(queue);
    {
        std::lock_guard lock(mutex);
        --dispatching;
    }
    dispatchDone.notify_all();
}

// The mixer's view of the queue. The mixer calls feed(), exhausted(), active() and mixed() with
// its own mutex held, so the lock order is the mixer's mutex first and then the Impl's.
class Queue::Source : public MixerSource
{
public:
    explicit Source(std::shared_ptr<Impl> impl) : m_impl(std::move(impl)) {}

    // Hands over one buffer per call, and the mixer calls again while it needs more. Paused or
    // empty answers false, which ends the mixer's loop.
    bool feed(MixerStream& stream) override
    {
        QueueBuffer* buffer;
        uint64_t generation;
        {
            std::lock_guard lock(m_impl->mutex);
            if (m_impl->paused || m_impl->queued.empty())
                return false;
            buffer = m_impl->queued.front();
            m_impl->queued.pop_front();
            // Remembered so that an immediate stop cancels the callback: posted with generation 3,
            // it is dropped once stop() has made it 4.
            generation = m_impl->generation;
            // The bytes are copied into the converter here, so the owner may refill the
            // buffer as soon as it is handed back.
            stream.put(buffer->audioData, int(buffer->audioDataByteSize));
        }
        // The posted call holds its own reference, as this Source may be gone before the run loop
        // gets to it.
        std::shared_ptr<Impl> impl = m_impl;
        impl->post([impl, buffer, generation] {
            impl->dispatch(generation, true, [&](Queue* queue) { impl->callback(impl->userData, queue, buffer); });
        });
        return true;
    }

    bool exhausted() const override
    {
        std::lock_guard lock(m_impl->mutex);
        // An empty queue alone is not the end: without a pending stop(false) the source stays in
        // the mixer and plays silence until the owner enqueues more.
        return m_impl->stopping && m_impl->queued.empty();
    }

    bool active() const override
    {
        std::lock_guard lock(m_impl->mutex);
        return !m_impl->paused;
    }

    float gain() const override { return m_impl->volume.load(); }

    void mixed(const float* stereo, int frames) override
    {
        std::lock_guard lock(m_impl->mutex);
        if (!m_impl->metering || frames <= 0)
            return;
        const float volume = m_impl->volume.load();
        for (size_t c = 0; c < m_impl->levels.size(); ++c) {
            // The mixer delivers stereo whatever the queue's format is, so channel 0 is metered
            // from the left side and the others from the right.
            const int side = c == 0 ? 0 : 1;
            double sum = 0;
            float peak = 0;
            for (int i = 0; i < frames; ++i) {
                const float v = std::fabs(stereo[i * 2 + side] * volume);
                sum += double(v) * v;
                peak = std::max(peak, v);
            }
            // Average (root mean square) and peak, both after volume: a steady 0.5 at volume 0.5
            // gives 0.25 for each. Only the peak is limited to 1.
            m_impl->levels[c] = {float(std::sqrt(sum / frames)), std::min(peak, 1.0f)};
        }
    }

    void drained() override
    {
        {
            std::lock_guard lock(m_impl->mutex);
            if (!m_impl->stopping)
                return;
            // Completes a stop(false). Letting go of the source makes the next start() add a new
            // one.
            m_impl->stopping = false;
            m_impl->running = false;
            m_impl->source.reset();
        }
        m_impl->notifyRunning(m_impl);
    }

private:
    std::shared_ptr<Impl> m_impl;
};

// Copies the listeners when the run loop runs the call, and calls them without the lock, so a
// listener can use the queue. The generation is not checked, because an immediate stop bumps it
// and must still be reported.
void Queue::Impl::notifyRunning(const std::shared_ptr<Impl>& self)
{
    post([self] {
        std::vector<std::pair<QueueIsRunningListener, void*>> toCall;
        {
            std::lock_guard lock(self->mutex);
            toCall = self->listeners;
        }
        self->dispatch(0, false, [&](Queue* queue) {
            for (auto& [listener, data] : toCall)
                listener(data, queue);
        });
    });
}

ns::Ref<Queue> Queue::newOutput(const StreamBasicDescription& format, QueueOutputCallback callback, void* userData,
                                ns::RunLoop* runLoop, Status* status)
{
    auto fail = [&](Status s) {
        if (status)
            *status = s;
        return ns::Ref<Queue>();
    };
    if (!callback)
        return fail(kParamError);
    const bool isFloat = format.formatFlags & kLinearPCMFormatFlagIsFloat;
    const bool bigEndian = format.formatFlags & kLinearPCMFormatFlagIsBigEndian;
    const uint32_t channels = format.channelsPerFrame;
    const bool int16 =
        !isFloat && format.bitsPerChannel == 16 && (format.formatFlags & kLinearPCMFormatFlagIsSignedInteger);
    const bool float32 = isFloat && format.bitsPerChannel == 32;
    // Only packed frames are accepted: 16-bit stereo must have 2 x 16 / 8 = 4 bytes per frame. The
    // negated rate test also refuses NaN.
    if (format.formatID != kAudioFormatLinearPCM || !(int16 || float32) || channels < 1 || channels > 8 ||
        !(format.sampleRate >= 1 && format.sampleRate <= 384000) ||
        format.bytesPerFrame != channels * format.bitsPerChannel / 8 || format.framesPerPacket != 1)
        return fail(kUnsupportedDataFormatError);

    ns::Ref<Queue> queue = ns::Ref<Queue>::adopt(new Queue());
    queue->m_format = format;
    auto impl = std::make_shared<Impl>();
    // A plain pointer, since a counted one would keep the queue alive for ever; dispose() clears
    // it.
    impl->owner = queue.get();
    impl->callback = callback;
    impl->userData = userData;
    impl->runLoop = (runLoop ? *runLoop : ns::RunLoop::main()).state();
    impl->sdlFormat = float32 ? (bigEndian ? AUDIO_F32MSB : AUDIO_F32LSB) : (bigEndian ? AUDIO_S16MSB : AUDIO_S16LSB);
    impl->channels = int(channels);
    // The mixer takes whole rates, so 44099.6 becomes 44100.
    impl->rate = int(std::lround(format.sampleRate));
    impl->levels.resize(channels);
    queue->m_impl = std::move(impl);
    if (status)
        *status = kNoError;
    return queue;
}

Queue::~Queue() { dispose(true); }

Status Queue::allocateBuffer(uint32_t byteSize, QueueBuffer** outBuffer)
{
    // The limit is 64 MiB, itself still allowed.
    if (!outBuffer || byteSize == 0 || byteSize > (64u << 20))
        return kParamError;
    std::lock_guard lock(m_impl->mutex);
    if (m_impl->disposed)
        return kInvalidQueueError;
    auto memory = std::make_unique<uint8_t[]>(byteSize);
    auto buffer = std::unique_ptr<QueueBuffer>(new QueueBuffer{byteSize, memory.get()});
    *outBuffer = buffer.get();
    // Moving the owning pointers into the vectors does not move what they point to, so the address
    // given to the caller stays good.
    m_impl->memory.push_back(std::move(memory));
    m_impl->buffers.push_back(std::move(buffer));
    return kNoError;
}

// Works before start() too, so buffers can be queued up first. The size is cut to whole frames in
// the caller's buffer: 4099 bytes of 16-bit stereo become 4096. The packet arguments are ignored,
// as linear PCM needs no descriptions.
Status Queue::enqueueBuffer(QueueBuffer* buffer, uint32_t, const StreamPacketDescription*)
{
    std::lock_guard lock(m_impl->mutex);
    if (m_impl->disposed)
        return kInvalidQueueError;
    // Compares addresses only, so a null or foreign pointer is refused before anything is read
    // through it.
    const bool ours =
        std::any_of(m_impl->buffers.begin(), m_impl->buffers.end(), [&](const auto& b) { return b.get() == buffer; });
    if (!ours || buffer->audioDataByteSize > buffer->audioDataBytesCapacity)
        return kInvalidBufferError;
    if (std::find(m_impl->queued.begin(), m_impl->queued.end(), buffer) != m_impl->queued.end())
        return kInvalidBufferError; // already queued
    // Only whole frames are played.
    buffer->audioDataByteSize -= buffer->audioDataByteSize % m_format.bytesPerFrame;
    m_impl->queued.push_back(buffer);
    return kNoError;
}

Status Queue::start()
{
    std::shared_ptr<Source> added;
    bool changed = false;
    {
        std::lock_guard lock(m_impl->mutex);
        if (m_impl->disposed)
            return kInvalidQueueError;
        m_impl->paused = false;
        m_impl->stopping = false;
        // A queue that is paused still has its source, so starting it again resumes the same one
        // and does not add a second. It also counts as running, so listeners hear nothing.
        if (!m_impl->source) {
            m_impl->source = std::make_shared<Source>(m_impl);
            added = m_impl->source;
        }
        changed = !m_impl->running;
        m_impl->running = true;
    }
    // Called without the lock: mix() holds the mixer's mutex while it takes this one, and the
    // opposite order here could deadlock.
    if (added && !Mixer::shared().add(added, m_impl->sdlFormat, m_impl->channels, m_impl->rate)) {
        std::lock_guard lock(m_impl->mutex);
        m_impl->source.reset();
        m_impl->running = false;
        return kUnsupportedDataFormatError;
    }
    if (changed)
        m_impl->notifyRunning(m_impl);
    return kNoError;
}

Status Queue::pause()
{
    std::lock_guard lock(m_impl->mutex);
    if (m_impl->disposed)
        return kInvalidQueueError;
    // The source stays in the mixer, which skips it, so audio already converted is kept for the
    // resume. The queue still counts as running.
    m_impl->paused = true;
    return kNoError;
}

// With `immediate` false, a running queue only gets marked here and drained() finishes the stop
// later. Otherwise everything ends now, and buffers still queued are dropped without a callback.
Status Queue::stop(bool immediate)
{
    std::shared_ptr<Source> removed;
    bool changed = false;
    {
        std::lock_guard lock(m_impl->mutex);
        if (m_impl->disposed)
            return kInvalidQueueError;
        if (!immediate && m_impl->running && m_impl->source) {
            m_impl->stopping = true; // the mixer reports when it has played out
            // The mixer skips paused sources, so a paused queue would never play out.
            m_impl->paused = false;
            return kNoError;
        }
        removed = std::move(m_impl->source);
        m_impl->queued.clear();
        ++m_impl->generation;
        changed = m_impl->running;
        m_impl->running = false;
        m_impl->stopping = false;
        m_impl->paused = false;
    }
    // Outside the lock for the same reason as in start(). It waits for a running mix, so
    // afterwards the mixer feeds nothing more from this source.
    if (removed)
        Mixer::shared().remove(removed.get());
    if (changed)
        m_impl->notifyRunning(m_impl);
    return kNoError;
}

// Can be called repeatedly; later calls, such as the destructor's, return at once.
Status Queue::dispose(bool immediate)
{
    std::shared_ptr<Source> removed;
    {
        std::unique_lock lock(m_impl->mutex);
        if (m_impl->disposed)
            return kNoError;
        // Set before the wait, which releases the mutex, so that no new callback can begin
        // meanwhile. When dispose() is called from inside a callback the wait ends at once, since
        // that callback could never finish while being waited for.
        m_impl->disposed = true;
        m_impl->queued.clear();
        m_impl->running = false;
        removed = std::move(m_impl->source);
        // A callback running on another thread finishes before the queue goes away.
        m_impl->dispatchDone.wait(
            lock, [&] { return m_impl->dispatching == 0 || m_impl->dispatchThread == std::this_thread::get_id(); });
        m_impl->owner = nullptr;
    }
    // The mixer may hold the buffers' bytes no longer: it copies them when it takes them.
    if (removed)
        Mixer::shared().remove(removed.get());
    (void)immediate;
    return kNoError;
}

Status Queue::setVolume(float volume)
{
    // Written so that NaN is refused along with negative values; anything above 1 is taken as 1.
    if (!(volume >= 0.0f))
        return kParamError;
    m_impl->volume = std::min(volume, 1.0f);
    return kNoError;
}

float Queue::volume() const { return m_impl->volume.load(); }

Status Queue::setLevelMeteringEnabled(bool enabled)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->metering = enabled;
    // Clears the old readings, so switching metering on starts from zero.
    std::fill(m_impl->levels.begin(), m_impl->levels.end(), LevelMeterState{});
    return kNoError;
}

bool Queue::isLevelMeteringEnabled() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->metering;
}

Status Queue::currentLevels(std::vector<LevelMeterState>& levels) const
{
    std::lock_guard lock(m_impl->mutex);
    if (!m_impl->metering)
        return kParamError;
    // These are the levels of the last buffer mixed; they are not reset when the queue pauses or
    // stops.
    levels = m_impl->levels;
    return kNoError;
}

bool Queue::isRunning() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->running;
}

Status Queue::addIsRunningListener(QueueIsRunningListener listener, void* userData)
{
    if (!listener)
        return kParamError;
    std::lock_guard lock(m_impl->mutex);
    // Duplicates are not filtered: a listener added twice is called twice for each change.
    m_impl->listeners.emplace_back(listener, userData);
    return kNoError;
}

} // namespace audio
