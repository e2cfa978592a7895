#pragma once
// The audio drivers this build knows, for checking QUELM_AUDIO_DRIVER at start: SDL's, and the
// built-in silent "dummy" output, which needs no SDL.

#include <string>
#include <vector>

namespace audio {

// The built-in silent output's name (SDL's silent driver has the same one).
inline constexpr const char* kSilentDriver = "dummy";

// Names usable as QUELM_AUDIO_DRIVER (SDL's compiled-in drivers, in its order of preference;
// only "dummy" when SDL cannot be opened).
[[nodiscard]] std::vector<std::string> availableDrivers();
[[nodiscard]] bool isKnownDriver(const std::string& name);

} // namespace audio
