#pragma once
// The audio drivers this build of SDL knows, for checking QUELM_AUDIO_DRIVER at start.

#include <string>
#include <vector>

namespace audio {

// Names usable as QUELM_AUDIO_DRIVER (SDL's compiled-in drivers, in its order of preference).
[[nodiscard]] std::vector<std::string> availableDrivers();
[[nodiscard]] bool isKnownDriver(const std::string& name);

} // namespace audio
