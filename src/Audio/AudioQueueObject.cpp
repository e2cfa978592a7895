/*
 * Keeps the state shared by queue-backed players and reads their level meters.
 * enableLevelMetering() sizes the meter list from the format's channel count, and getAudioLevels()
 * reports failure while that list is empty. forceCleanupNow() empties it, so metering has to be
 * enabled again afterwards.
 */
#include "Audio/AudioQueueObject.h"

AudioQueueObject::AudioQueueObject() { _initializeObject(); }

// The qualified call picks this class's version: a derived override can't run any more once the
// derived part is destroyed.
AudioQueueObject::~AudioQueueObject() { AudioQueueObject::forceCleanupNow(); }

void AudioQueueObject::_initializeObject()
{
    queueObject = nullptr;
    audioFileID = nullptr;
    audioLevels.clear();
    startingPacketNumber = 0;
    notificationDelegate = nullptr;
}

bool AudioQueueObject::isRunning() const { return queueObject && queueObject->isRunning(); }

void AudioQueueObject::enableLevelMetering()
{
    audioLevels.assign(audioFormat.channelsPerFrame, audio::LevelMeterState{});
    if (queueObject)
        queueObject->setLevelMeteringEnabled(true);
}

bool AudioQueueObject::getAudioLevels(float* averageLevel, float* peakLevel)
{
    if (!queueObject || audioLevels.empty())
        return false;
    if (queueObject->currentLevels(audioLevels) != audio::kNoError || audioLevels.empty())
        return false;
    *averageLevel = audioLevels[0].averagePower;
    *peakLevel = audioLevels[0].peakPower;
    return true;
}

void AudioQueueObject::forceCleanupNow() { audioLevels.clear(); }
