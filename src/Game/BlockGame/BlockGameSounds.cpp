/*
 * Asks the repository for the name's container first, so an unregistered name stays silent and
 * never reaches the typed lookup.
 */
#include "Game/BlockGame/BlockGameSounds.h"

#include "Assets/AssetRepository.h"
#include "Audio/SoundEffect.h"

void playBlockGameSound(char const* assetName)
{
    AssetRepository* repository = AssetRepository::Instance();
    if (!repository || !repository->__do_not_use_getContainer(assetName))
        return;
    if (ns::Ref<SoundEffect> sound = AssetRepository::get<SoundEffect>(assetName).get())
        sound->play();
}
