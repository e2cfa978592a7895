/*
 * Lists the usable driver names and checks a name against that list, asking SDL afresh at each
 * call that needs it.
 */
#include "Host/AudioToolbox/Drivers.h"

#include "Host/Foundation/SDLLibrary.h"

#include <algorithm>

namespace audio {

std::vector<std::string> availableDrivers()
{
    std::vector<std::string> names;
    if (const ns::SDLLibrary* sdl = ns::SDLLibrary::shared()) {
        // A driver for which SDL returns no name is skipped.
        for (int i = 0, count = sdl->GetNumAudioDrivers(); i < count; ++i)
            if (const char* name = sdl->GetAudioDriver(i))
                names.emplace_back(name);
    }
    // Appended if SDL did not list it, so the list is never empty and the silent name is not added
    // twice.
    if (std::find(names.begin(), names.end(), kSilentDriver) == names.end())
        names.emplace_back(kSilentDriver);
    return names;
}

bool isKnownDriver(const std::string& name)
{
    // The silent output is built in: asking for it must not load SDL.
    if (name == kSilentDriver)
        return true;
    const std::vector<std::string> names = availableDrivers();
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace audio
