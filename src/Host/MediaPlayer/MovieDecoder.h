#pragma once
// Reads a movie file with FFmpeg: its video frames as packed 32-bit pixels (the layout of a
// Cairo RGB24 image: B, G, R, unused on little-endian machines), each with its presentation
// time in seconds from the first frame, and its sound as interleaved float stereo at the
// file's own sample rate. Frames come one at a time; the sound decoded on the way to a frame
// comes with it. Any thread, one at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace media {

struct VideoFrame
{
    double time = 0; // presentation time, seconds from the movie's start
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // width * height, top row first
};

class MovieDecoder
{
public:
    // Movies larger than this on either side are refused (nothing here shows them).
    static constexpr int kMaxSide = 4096;

    MovieDecoder();
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    // False with the reason in `problem` when the file cannot be read or holds no video.
    bool open(const std::string& path, std::string& problem);

    int width() const;
    int height() const;
    // 0 when the movie has no sound.
    int audioRate() const;
    static constexpr int kAudioChannels = 2;

    enum class Step { Frame, End, Failed };
    // Decodes up to the next video frame. Sound decoded meanwhile is appended to `audio`.
    // End once every frame has come; Failed (with `problem`) when the file breaks off.
    Step next(VideoFrame& frame, std::vector<float>& audio, std::string& problem);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace media
