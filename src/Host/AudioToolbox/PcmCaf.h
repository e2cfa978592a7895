#pragma once
// CAF files of 16-bit integer linear PCM in either byte order (what every sound effect of the
// game is) read without the decoder library, so that runs which only play such sounds never load
// it and the codec libraries it pulls in. Only plainly well-formed files are taken (a description,
// padding and one data chunk that fits in the file): anything else (other encodings, other chunks,
// odd headers) is left to the decoder library, so such files behave as they always did.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace audio {

struct PcmCafLayout
{
    int sampleRate = 0;
    int channels = 0;
    bool littleEndian = false;
    // Where the first frame starts, and how many whole frames follow it.
    uint64_t dataOffset = 0;
    int64_t frames = 0;

    uint32_t bytesPerFrame() const { return 2 * uint32_t(channels); }
};

// Reads up to `size` bytes at `offset` into `into`; returns how many it read.
using ReadAt = std::function<size_t(uint64_t offset, void* into, size_t size)>;

// The layout of a file of `length` bytes, or nothing when it is not such a file.
std::optional<PcmCafLayout> readPcmCafLayout(const ReadAt& read, uint64_t length);

// Turns `samples` 16-bit samples read from the file into native byte order.
void pcmCafToNative(const PcmCafLayout& layout, void* samples, size_t count);

} // namespace audio
