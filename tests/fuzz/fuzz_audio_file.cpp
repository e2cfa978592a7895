// Opens arbitrary bytes as an audio file and reads every packet.
#include "Host/AudioToolbox/File.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads in batches from packet 0 until a read fails, yields no packets or 64 batches are done, and
// traps if a batch reports more bytes than the buffer holds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto file = audio::File::openWithData(data, size);
    if (!file)
        return 0;
    const uint32_t bound = file->packetSizeUpperBound();
    // Room for 256 packets at the bound: 4 bytes each gives 1024.
    std::vector<uint8_t> buffer(size_t(bound) * 256);
    int64_t packet = 0;
    for (int reads = 0; reads < 64; ++reads) {
        uint32_t packets = 256, bytes = 0;
        if (file->readPackets(&bytes, nullptr, packet, &packets, buffer.data()) != audio::kNoError || packets == 0)
            break;
        if (bytes > buffer.size())
            __builtin_trap();
        packet += packets;
    }
    return 0;
}
