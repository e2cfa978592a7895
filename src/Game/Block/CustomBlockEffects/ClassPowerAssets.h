#pragma once
// What the class-power effects share: assets looked up by name (empty without a repository),
// a sound played once, and the queueing of a class block type's popping assets on a restore.

#include "Assets/Asset.h"
#include "Assets/AssetRepository.h"
#include "Audio/SoundEffect.h"

namespace classpowers {

// Plays the sound once when it loads (it stays silent while sound effects are off).
inline void playOnce(Asset<SoundEffect> const& sound)
{
    if (ns::Ref<SoundEffect> loaded = sound.get())
        loaded->play();
}

// Queues every not yet loaded popping asset of the class block type with the unique name.
void queuePoppingAssetsOf(char const* uniqueName);

} // namespace classpowers
