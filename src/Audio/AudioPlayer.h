#pragma once
// The music stream: a CAF file read in four buffers of about half a second each, refilled on
// the thread whose run loop the queue was made with (the audio thread). At the end of the
// file the refill starts again at packet 0, so the music loops without end.

#include "Audio/AudioQueueObject.h"

#include <memory>

namespace ns {
class RunLoop;
}

class AudioPlayer : public AudioQueueObject
{
public:
    static constexpr int kNumberOfBuffers = 4;

    // Opens the file at `url` (a path) and makes a queue bound to `runLoop`. isValid() tells
    // whether both worked.
    AudioPlayer(std::string const& url, ns::RunLoop& runLoop);
    ~AudioPlayer() override;

    bool isValid() const { return queueObject && audioFileID; }

    void openPlaybackFile();
    void setupPlaybackAudioQueueObject();
    void setupAudioQueueBuffers();
    // bufferByteSize and numPacketsToRead for buffers holding `seconds` of the stream.
    void calculateSizesFor(float seconds);

    void play();
    void stop();
    void pause();
    void resume();
    // Starts the stream again from its first packet with a queue bound to `runLoop`.
    void restartStream(ns::RunLoop& runLoop);
    void forceCleanupNow() override;

    // The buffer sizing rule: P is the file's packet size upper bound.
    struct BufferSizes
    {
        uint32_t bufferByteSize;
        uint32_t numPacketsToRead;
    };
    static BufferSizes calculateSizes(audio::StreamBasicDescription const& format, uint32_t maxPacketSize,
                                      float seconds);

    // Refills one buffer from the file and enqueues it (the queue's output callback).
    static void playbackCallback(void* player, audio::Queue* queue, audio::QueueBuffer* buffer);

    uint32_t getBufferByteSize() const { return bufferByteSize; }
    uint32_t getNumPacketsToRead() const { return numPacketsToRead; }
    bool hasPacketDescriptions() const { return !packetDescriptions.empty(); }
    bool isDonePlayingFile() const { return donePlayingFile; }
    float getGain() const { return gain; }
    void setAudioPlayerShouldStopImmediately(bool value) { audioPlayerShouldStopImmediately = value; }

private:
    void _initialize();
    void refill(audio::Queue* queue, audio::QueueBuffer* buffer);

    audio::QueueBuffer* buffers[kNumberOfBuffers] = {};
    uint32_t bufferByteSize = 0;
    uint32_t numPacketsToRead = 0;
    std::vector<audio::StreamPacketDescription> packetDescriptions;
    float gain = 1.0f;
    bool donePlayingFile = false;
    bool audioPlayerShouldStopImmediately = false;
    std::unique_ptr<ns::RunLoop> runLoop;
};
