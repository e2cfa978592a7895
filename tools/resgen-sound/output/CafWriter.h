#pragma once

#include "synth/Buffer.h"

#include <string>
#include <vector>

namespace resgen {

enum class CafCodec { Pcm16, Alac16 };

// Writes a Core Audio Format file through libsndfile. Samples are rounded to 16 bits
// here so the bytes never depend on the library's own float conversion. Returns an
// empty string on success, else the reason.
std::string writeCafMono(const std::string& path, const std::vector<float>& samples, int sampleRate, CafCodec codec);
std::string writeCafStereo(const std::string& path, const StereoBuffer& samples, CafCodec codec);

} // namespace resgen
