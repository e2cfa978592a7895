/*
 * Gives each audio switch a default of "YES" in the standard user defaults.
 */
#include "Audio/AudioPreferences.h"

#include "Host/Foundation/UserDefaults.h"

void AudioPreferences::registerDefaults()
{
    ns::UserDefaults::standard().registerDefaults({
        {gPlayMusicKey, "YES"},
        {gPlaySoundEffectsKey, "YES"},
        {gEnableVibration, "YES"},
    });
}
