// The own texture file's header reader on arbitrary bytes: never reads past the input, and a
// header it accepts always has enough pixel data for its format and size.

#include "Graphics/OpenGL/Texture2DPixelFormat.h"
#include "Graphics/OpenGL/VYTFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VYTHeader header;
    if (parseVYTHeader(data, size, header)) {
        const size_t needed = texture2DDataSize(header.pixelFormat, header.pixelsWide, header.pixelsHigh);
        if (size - kVYTHeaderSize < needed || header.pixelFormat == 0)
            std::abort();
        // The last byte the upload would read is inside the input.
        if (needed > 0) {
            volatile uint8_t last = data[kVYTHeaderSize + needed - 1];
            (void)last;
        }
    }
    return 0;
}
