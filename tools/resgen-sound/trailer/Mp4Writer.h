#pragma once

#include "synth/Buffer.h"

#include <functional>
#include <string>
#include <vector>

namespace resgen {

struct VideoSettings
{
    int width = 320;
    int height = 480;
    int framesPerSecond = 30;
    int frameCount = 0;
    int audioBitRate = 128000;
};

// Encodes H.264 video (libx264, one thread) and AAC audio into an MP4 container with
// every bit-exact flag set, so the same frames and samples give the same bytes.
// `frame(i, rgb)` fills packed RGB for frame i. Returns an empty string on success.
std::string writeMp4(const std::string& path, const VideoSettings& settings,
                     const std::function<void(int, std::vector<uint8_t>&)>& frame, const StereoBuffer& audio);

} // namespace resgen
