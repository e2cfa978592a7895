#pragma once
// Reading audio files (CAF with linear PCM or lossless-compressed audio; anything else the
// decoder library reads works too). Plain 16-bit PCM CAF is read without the decoder library
// (see PcmCaf.h), which is opened for the first file that needs it.
//
// The file is decoded as it is read, so every file presents itself as 16-bit signed native-
// endian linear PCM at its own sample rate and channel count: a packet is one frame
// (bytesPerPacket = bytesPerFrame = 2 x channels, framesPerPacket = 1), packets are numbered
// from 0 at the first frame, and readPackets never needs packet descriptions. The magic
// cookie is therefore empty.

#include "Host/AudioToolbox/Types.h"
#include "Host/Foundation/Object.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace audio {

class File : public ns::Object
{
public:
    // Opens a file for reading. On failure `status` says why and nullptr is returned.
    static ns::Ref<File> openForReading(const std::string& path, Status* status = nullptr);
    // The same over bytes in memory (the bytes are copied).
    static ns::Ref<File> openWithData(const uint8_t* data, size_t size, Status* status = nullptr);
    ~File() override;

    const StreamBasicDescription& dataFormat() const { return m_format; }
    // The format of the data inside the file (before decoding): lpcm or alac.
    const StreamBasicDescription& fileDataFormat() const { return m_fileFormat; }
    uint32_t packetSizeUpperBound() const { return m_format.bytesPerPacket; }
    int64_t packetCount() const { return m_frames; }
    const std::vector<uint8_t>& magicCookie() const { return m_cookie; }
    // Channel layout tag (mono, stereo, or discrete-in-order with the channel count).
    uint32_t channelLayoutTag() const;

    // Reads up to *ioNumPackets packets starting at `startingPacket` into `buffer` (room for
    // at least *ioNumPackets x packetSizeUpperBound bytes). On return *ioNumPackets and
    // *outNumBytes hold what was read: 0 packets at or past the end. `descriptions` may be
    // nullptr; when given, one description per packet is filled.
    Status readPackets(uint32_t* outNumBytes, StreamPacketDescription* descriptions, int64_t startingPacket,
                       uint32_t* ioNumPackets, void* buffer);

private:
    File() = default;
    static ns::Ref<File> open(std::unique_ptr<File> file, Status* status);

    struct Handle;
    std::unique_ptr<Handle> m_handle;
    StreamBasicDescription m_format;
    StreamBasicDescription m_fileFormat;
    std::vector<uint8_t> m_cookie;
    int64_t m_frames = 0;
};

} // namespace audio
