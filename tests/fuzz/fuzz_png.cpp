// Decodes arbitrary bytes as a PNG image.
#include "Host/CoreGraphics/Image.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto image = cg::Image::createWithPNGData(data, size);
    if (image && (image->width() <= 0 || image->height() <= 0))
        __builtin_trap();
    return 0;
}
