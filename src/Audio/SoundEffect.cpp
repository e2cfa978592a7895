/*
 * Turns a file name into a system sound ID owned by one object, which disposes of it on
 * destruction. The preference is checked only on the soundEffectWithContentsOfFile() path;
 * initWithContentsOfFile() loads regardless of it.
 */
#include "Audio/SoundEffect.h"

#include "Audio/AudioPreferences.h"
#include "Host/Foundation/Bundle.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/UserDefaults.h"

ns::Ref<SoundEffect> SoundEffect::soundEffectWithContentsOfFile(std::string const& fileName)
{
    if (!ns::UserDefaults::standard().boolForKey(AudioPreferences::gPlaySoundEffectsKey))
        return nullptr;
    if (fileName.empty())
        return nullptr;
    return initWithContentsOfFile(fileName);
}

ns::Ref<SoundEffect> SoundEffect::initWithContentsOfFile(std::string const& fileName)
{
    std::string path = fileName;
    // "/a/b.caf" is used as it stands, while "click" is looked up in the bundle. The empty test
    // must come first, since front() needs a character.
    if (path.empty() || path.front() != '/') {
        path = ns::Bundle::main().pathForResource(fileName, "caf");
        if (path.empty()) {
            ns::logWarning("SoundEffect failed loading\n");
            return nullptr;
        }
    }
    audio::SystemSoundID soundID = 0;
    audio::Status const status = audio::createSystemSoundID(path, &soundID);
    if (status != audio::kNoError) {
        ns::logWarning("Error %d loading sound at path: %s", int(status), path.c_str());
        return nullptr;
    }
    // The object is built only after the ID was created, so the destructor has a real ID to
    // dispose of.
    return ns::Ref<SoundEffect>::adopt(new SoundEffect(soundID));
}

SoundEffect::~SoundEffect() { audio::disposeSystemSoundID(_soundID); }

void SoundEffect::play() const { audio::playSystemSound(_soundID); }
