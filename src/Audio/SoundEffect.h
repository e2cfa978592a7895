#pragma once
// A short sound asset played as a system sound (fire and forget, from any thread). Loaded by
// the asset repository; "play_sound_effects_preference" is read at every load, and while it is
// off every sound loads as nothing and the asset stays silent.

#include "Host/AudioToolbox/SystemSound.h"
#include "Host/Foundation/Object.h"

#include <string>

class SoundEffect : public ns::Object
{
public:
    // How the asset repository loads a sound (a bundle name without extension).
    static ns::Ref<SoundEffect> assetFromFile(std::string const& fileName)
    {
        return soundEffectWithContentsOfFile(fileName);
    }
    // Null when sound effects are switched off, the name is empty or the file cannot be read.
    static ns::Ref<SoundEffect> soundEffectWithContentsOfFile(std::string const& fileName);
    // A bundle name (type "caf") or an absolute path; null (logged) when it cannot be loaded.
    static ns::Ref<SoundEffect> initWithContentsOfFile(std::string const& path);

    ~SoundEffect() override;

    void play() const;
    // Bytes counted by the repository's memory policy.
    int getAssetSize() const { return 8; }

private:
    explicit SoundEffect(audio::SystemSoundID soundID) : _soundID(soundID) {}

    audio::SystemSoundID _soundID;
};
