#pragma once
// Short sounds played fire-and-forget from any thread, mixed with the audio queues. A sound
// is decoded into memory when created (at most 30 seconds). The id 4095 is the vibration
// "sound": playing it does nothing on a desktop.

#include "Host/AudioToolbox/Types.h"

#include <string>

namespace audio {

using SystemSoundID = uint32_t;
constexpr SystemSoundID kSystemSoundIDVibrate = 4095;

// Creates a sound from an audio file; on success *outSoundID holds its id.
Status createSystemSoundID(const std::string& path, SystemSoundID* outSoundID);
// Starts playing the sound and returns at once; plays of one sound may overlap. Unknown ids
// and the vibration id do nothing.
void playSystemSound(SystemSoundID soundID);
// Forgets the sound; plays already started finish.
Status disposeSystemSoundID(SystemSoundID soundID);

// Number of system sound plays still sounding (for tests and diagnostics).
int activeSystemSoundCount();

} // namespace audio
