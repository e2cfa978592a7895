#include "Host/AudioToolbox/Drivers.h"

#include <SDL2/SDL.h>
#include <algorithm>

namespace audio {

std::vector<std::string> availableDrivers()
{
    std::vector<std::string> names;
    for (int i = 0, count = SDL_GetNumAudioDrivers(); i < count; ++i)
        if (const char* name = SDL_GetAudioDriver(i))
            names.emplace_back(name);
    return names;
}

bool isKnownDriver(const std::string& name)
{
    const std::vector<std::string> names = availableDrivers();
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace audio
