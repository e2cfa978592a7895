#pragma once
// Base of the music player: one audio queue over one open audio file, the file's format, the
// level meters and the next packet to read.

#include "Host/AudioToolbox/File.h"
#include "Host/AudioToolbox/Queue.h"
#include "Host/AudioToolbox/Types.h"
#include "Host/Foundation/Object.h"

#include <cstdint>
#include <string>
#include <vector>

class AudioQueueObject : public ns::Object
{
public:
    AudioQueueObject();
    ~AudioQueueObject() override;

    void incrementStartingPacketNumberBy(uint32_t packets) { startingPacketNumber += packets; }
    // The queue's is-running property; false when there is no queue.
    bool isRunning() const;
    // One zeroed (average, peak) pair per channel, metering on.
    void enableLevelMetering();
    // The first channel's average and peak power; false when they cannot be read.
    bool getAudioLevels(float* averageLevel, float* peakLevel);
    // Frees the level meters.
    virtual void forceCleanupNow();

    audio::Queue* getQueueObject() const { return queueObject.get(); }
    audio::File* getAudioFileID() const { return audioFileID.get(); }
    std::string const& getAudioFileURL() const { return audioFileURL; }
    audio::StreamBasicDescription const& getAudioFormat() const { return audioFormat; }
    int64_t getStartingPacketNumber() const { return startingPacketNumber; }
    void setStartingPacketNumber(int64_t packet) { startingPacketNumber = packet; }

protected:
    void _initializeObject();

    ns::Ref<audio::Queue> queueObject;
    ns::Ref<audio::File> audioFileID;
    std::string audioFileURL;
    audio::StreamBasicDescription audioFormat;
    std::vector<audio::LevelMeterState> audioLevels;
    int64_t startingPacketNumber = 0;
    void* notificationDelegate = nullptr;
};
