#pragma once
// The audio singleton: music streams by name, pausing and resuming with the application, and
// vibration. Music exists only when "play_music_preference" was on at launch; otherwise there
// is no audio session and no music thread, and every music operation does nothing.
// Called on the main thread.

#include "Audio/AudioThreadOwner.h"
#include "Host/Foundation/Object.h"

#include <atomic>
#include <cstdint>

class AQWrapper
{
public:
    static void Initialize();
    static AQWrapper* Instance() { return s_UniqueInstance; }
    static void Shutdown();

    // Plays the bundle's "caf" stream of that name from its start, replacing another stream;
    // the open stream's name does nothing.
    void playStream(char const* name);
    bool isCurrentlyPlaying(char const* name) const;
    void pauseStream();
    void onPauseAudioSystem() { pauseStream(); }
    void onUnpauseAudioSystem();
    // The platform's vibration, when "enable_vibration_preference" is on.
    void vibrateDeviceNow();

    AudioThreadOwner* getAudioThreadOwner() const { return mAudioThreadOwner.get(); }
    // Vibrations handed to the device so far (a desktop has no vibration to observe).
    static int getVibrationCount() { return sVibrationCount.load(); }

    ~AQWrapper();

private:
    AQWrapper();
    friend void interruptionListenerCallback(void* userData, uint32_t interruptionState);

    ns::Ref<AudioThreadOwner> mAudioThreadOwner;

    static AQWrapper* s_UniqueInstance;
    static std::atomic<int> sVibrationCount;
};

// The audio session's interruption listener: a beginning interruption pauses the music, an
// ending one restarts it.
void interruptionListenerCallback(void* userData, uint32_t interruptionState);
