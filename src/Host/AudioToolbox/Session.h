#pragma once
// The application's audio session: initialised once with an interruption listener that is
// called on a given run loop, a category, and an active flag. A desktop never interrupts
// the application's audio, but interruptions can be raised by hand (tests, or a future
// source of them) and reach the listener the same way.

#include "Host/AudioToolbox/Types.h"

namespace ns {
class RunLoop;
}

namespace audio {

constexpr uint32_t kAudioSessionBeginInterruption = 1;
constexpr uint32_t kAudioSessionEndInterruption = 0;

constexpr uint32_t kAudioSessionCategoryAmbientSound = fourCC("ambi");
constexpr uint32_t kAudioSessionCategorySoloAmbientSound = fourCC("solo");
constexpr uint32_t kAudioSessionCategoryMediaPlayback = fourCC("medi");

using InterruptionListener = void (*)(void* userData, uint32_t interruptionState);

class Session
{
public:
    // `runLoop` nullptr: the main run loop. A second call answers
    // kSessionAlreadyInitializedError and changes nothing.
    static Status initialize(ns::RunLoop* runLoop, InterruptionListener listener, void* userData);
    static bool isInitialized();
    static Status setCategory(uint32_t category);
    static uint32_t category();
    static Status setActive(bool active);
    static bool isActive();
    // Delivers an interruption state to the listener on the session's run loop.
    static Status interrupt(uint32_t interruptionState);
};

} // namespace audio
