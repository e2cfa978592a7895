/*
 * Looks the sound up by name only when the event is reached, so the name is all the event holds
 * and stores.
 */
#include "Timeline/NonVisual/EventSoundEffect.h"

#include "Assets/AssetRepository.h"
#include "Audio/SoundEffect.h"
#include "Kernel/IO/ISerializer.h"

ON_IMPLEMENT_RTTI_DESERIALIZABLE(EventSoundEffect, ITimelineEventInstantaneous);

EventSoundEffect::EventSoundEffect(ISerializer* serializer) { serialize(serializer); }

// The serializer's direction decides whether this reads or writes, so the restoring constructor
// can use it too.
void EventSoundEffect::serialize(ISerializer* serializer) { serializer->io("sound_asset", mSoundAssetName); }

void EventSoundEffect::nviOnActivated()
{
    // An unknown name plays nothing (the repository logs it).
    if (ns::Ref<SoundEffect> sound = AssetRepository::get<SoundEffect>(mSoundAssetName.c_str()).get())
        sound->play();
}
