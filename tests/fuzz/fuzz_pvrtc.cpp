// Decodes arbitrary bytes as PVRTC data; the first byte picks the size and bit rate.
#include "Host/EAGL/PVRTCDecode.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int width = 1 << (data[0] & 7);         // 1 .. 128
    const int height = 1 << ((data[0] >> 3) & 7); // 1 .. 128
    const bool twoBits = data[0] & 0x40;
    auto rgba = eagl::decodePVRTC(data + 1, size - 1, width, height, twoBits);
    if (!rgba.empty() && rgba.size() != size_t(width) * size_t(height) * 4)
        __builtin_trap();
    return 0;
}
