/*
 * Recognizes plain 16-bit PCM CAF files by walking their chunks through a caller's read function,
 * and swaps their samples to native order. readPcmCafLayout() gives up with nullopt at the first
 * thing it does not expect; its layout then tells pcmCafToNative() whether a swap is needed.
 */
#include "Host/AudioToolbox/PcmCaf.h"

#include "Host/AudioToolbox/Types.h"

#include <bit>
#include <cmath>
#include <utility>

namespace audio {

namespace {

constexpr int kMaxCafChannels = 8;
constexpr uint32_t kFloatFlag = 1u << 0;
constexpr uint32_t kLittleEndianFlag = 1u << 1;
constexpr uint64_t kFileHeaderSize = 8;
constexpr uint64_t kChunkHeaderSize = 12;
constexpr uint64_t kDescSize = 32;

uint16_t big16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

uint32_t big32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint64_t big64(const uint8_t* p) { return uint64_t(big32(p)) << 32 | big32(p + 4); }

bool readExactly(const ReadAt& read, uint64_t offset, void* into, size_t size)
{
    return read(offset, into, size) == size;
}

} // namespace

std::optional<PcmCafLayout> readPcmCafLayout(const ReadAt& read, uint64_t length)
{
    // The file header, chunk header and description are read in one go as 8 + 12 + 32 = 52 bytes,
    // so the description has to be the first chunk.
    uint8_t head[kFileHeaderSize + kChunkHeaderSize + kDescSize];
    if (length < sizeof head || !readExactly(read, 0, head, sizeof head))
        return std::nullopt;
    if (big32(head) != fourCC("caff") || big16(head + 4) != 1 || big16(head + 6) != 0)
        return std::nullopt;
    const uint8_t* chunk = head + kFileHeaderSize;
    if (big32(chunk) != fourCC("desc") || big64(chunk + 4) != kDescSize)
        return std::nullopt;
    const uint8_t* desc = chunk + kChunkHeaderSize;
    const double rate = std::bit_cast<double>(big64(desc));
    const uint32_t formatID = big32(desc + 8);
    const uint32_t flags = big32(desc + 12);
    const uint32_t bytesPerPacket = big32(desc + 16);
    const uint32_t framesPerPacket = big32(desc + 20);
    const uint32_t channels = big32(desc + 24);
    const uint32_t bits = big32(desc + 28);
    if (formatID != kAudioFormatLinearPCM || (flags & ~kLittleEndianFlag) != 0 || (flags & kFloatFlag) != 0 ||
        bits != 16 || channels < 1 || channels > kMaxCafChannels || bytesPerPacket != 2 * channels ||
        framesPerPacket != 1)
        return std::nullopt;
    // Written as a negated range so that NaN is refused too. A fractional rate such as 22050.5
    // would not fit the integer field.
    if (!(rate >= 1 && rate <= 384000) || std::floor(rate) != rate)
        return std::nullopt;

    PcmCafLayout layout;
    layout.sampleRate = int(rate);
    layout.channels = int(channels);
    layout.littleEndian = (flags & kLittleEndianFlag) != 0;
    // The decoder library reads every chunk and is particular about several kinds (information
    // strings, a second data chunk, data "to the end of the file"): only padding chunks and one
    // data chunk of a stated size that fits in the file are taken here.
    bool haveData = false;
    uint64_t position = sizeof head;
    // The position never passes the length, so the unsigned subtraction cannot wrap. Fewer than 12
    // bytes left over at the end are ignored.
    while (length - position >= kChunkHeaderSize) {
        uint8_t header[kChunkHeaderSize];
        if (!readExactly(read, position, header, sizeof header))
            return std::nullopt;
        const uint32_t type = big32(header);
        const int64_t size = int64_t(big64(header + 4));
        // A size of -1, meaning data to the end of the file, is refused as negative. Comparing
        // with what remains avoids an overflowing sum.
        if (size < 0 || uint64_t(size) > length - position - kChunkHeaderSize)
            return std::nullopt;
        if (type == fourCC("data")) {
            // The audio follows a 4-byte edit count.
            if (haveData || size < 4)
                return std::nullopt;
            haveData = true;
            layout.dataOffset = position + kChunkHeaderSize + 4;
            // A partial frame at the end is not counted: a stereo chunk of 4006 bytes holds 4002
            // bytes of audio, which is 1000 frames.
            layout.frames = int64_t((uint64_t(size) - 4) / layout.bytesPerFrame());
        } else if (type != fourCC("free")) {
            return std::nullopt;
        }
        position += kChunkHeaderSize + uint64_t(size);
    }
    if (!haveData)
        return std::nullopt;
    return layout;
}

// Works in place, and the count is in samples, not frames: 100 stereo frames are 200 samples.
void pcmCafToNative(const PcmCafLayout& layout, void* samples, size_t count)
{
    const bool native = layout.littleEndian == (std::endian::native == std::endian::little);
    if (native)
        return;
    auto* bytes = static_cast<uint8_t*>(samples);
    for (size_t i = 0; i < count; ++i)
        std::swap(bytes[2 * i], bytes[2 * i + 1]);
}

} // namespace audio
