#pragma once

#include <string>

namespace resgen {

inline constexpr double kTrailerSeconds = 7.0;
inline constexpr int kTrailerAudioRate = 44100;

// Writes the opening trailer (title sequence with its score). Empty string on success.
std::string writeTrailer(const std::string& path, const std::string& fontPath);
// Writes the picture at `seconds` as a PNG, for proofing the art.
std::string writeTrailerStill(const std::string& path, const std::string& fontPath, double seconds);

} // namespace resgen
