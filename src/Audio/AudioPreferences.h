#pragma once
// The user-defaults keys that switch music, sound effects and vibration. All three default to
// "YES"; music is read once at launch, sound effects at every sound load, vibration at every
// vibration.

namespace AudioPreferences {

inline constexpr char const* gPlayMusicKey = "play_music_preference";
inline constexpr char const* gPlaySoundEffectsKey = "play_sound_effects_preference";
inline constexpr char const* gEnableVibration = "enable_vibration_preference";

// Registers "YES" under each key as the defaults (a user's own setting wins).
void registerDefaults();

} // namespace AudioPreferences
