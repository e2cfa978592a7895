// The bitmapped-font metrics reader on arbitrary text: bounded tables, cells counted in order.

#include "Graphics/Font/OCIMetrics.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OCIMetrics metrics;
    parseOCIMetrics(std::string_view(reinterpret_cast<const char*>(data), size), metrics);
    if (metrics.kind != OCIMetrics::kListedGlyphs && !metrics.glyphs.empty())
        std::abort();
    if (metrics.glyphs.size() > 256)
        std::abort();
    return 0;
}
