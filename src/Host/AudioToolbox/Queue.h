#pragma once
// An audio output queue: the owner allocates buffers, fills and enqueues them; the queue
// plays them in order and hands each one back through the output callback once it has been
// taken for playing, so it can be refilled. Callbacks run on the run loop given at creation
// (the thread that runs that loop), never on the audio device's thread.
//
// Queues take linear PCM, 16-bit signed integer or 32-bit float, 1 to 8 channels, any sample
// rate. All queues and system sounds share one mixer and one output device.

#include "Host/AudioToolbox/Types.h"
#include "Host/Foundation/Object.h"

#include <functional>
#include <memory>
#include <vector>

namespace ns {
class RunLoop;
}

namespace audio {

class Queue;

struct QueueBuffer
{
    const uint32_t audioDataBytesCapacity;
    void* const audioData;
    uint32_t audioDataByteSize = 0;
    void* userData = nullptr;
};

using QueueOutputCallback = void (*)(void* userData, Queue* queue, QueueBuffer* buffer);
using QueueIsRunningListener = void (*)(void* userData, Queue* queue);

class Queue : public ns::Object
{
public:
    // A queue for `format` calling `callback` on `runLoop` (nullptr: the main run loop).
    // nullptr when the format is not playable; `status` says why.
    static ns::Ref<Queue> newOutput(const StreamBasicDescription& format, QueueOutputCallback callback, void* userData,
                                    ns::RunLoop* runLoop, Status* status = nullptr);
    ~Queue() override;

    const StreamBasicDescription& format() const { return m_format; }

    // Buffers belong to the queue and live until it is destroyed.
    Status allocateBuffer(uint32_t byteSize, QueueBuffer** outBuffer);
    // Queues a buffer of this queue for playing. Packet descriptions are accepted and not
    // needed (linear PCM). Its byte size must not exceed its capacity.
    Status enqueueBuffer(QueueBuffer* buffer, uint32_t numPacketDescriptions = 0,
                         const StreamPacketDescription* descriptions = nullptr);

    // Starts or resumes playing.
    Status start();
    // Holds playing where it is; start() resumes.
    Status pause();
    // Immediate: stops at once and drops the queued buffers (no callbacks for them).
    // Otherwise: plays what is queued, then stops.
    Status stop(bool immediate);
    // Stops and releases the queue's device resources; no callback comes after this.
    Status dispose(bool immediate);

    Status setVolume(float volume);
    float volume() const;

    Status setLevelMeteringEnabled(bool enabled);
    bool isLevelMeteringEnabled() const;
    // One state per channel of the format: the level of what was last played.
    Status currentLevels(std::vector<LevelMeterState>& levels) const;

    // True from start() until the queue has stopped (pausing keeps it running).
    bool isRunning() const;
    // Called on the queue's run loop whenever isRunning changes.
    Status addIsRunningListener(QueueIsRunningListener listener, void* userData);

private:
    Queue() = default;
    struct Impl;
    class Source;
    std::shared_ptr<Impl> m_impl;
    StreamBasicDescription m_format;
};

} // namespace audio
