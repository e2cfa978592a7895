/*
 * Reorders pixels between RGBA bytes and 32-bit words, and scales colour by alpha or undoes that
 * scaling in place. The two reordering loops find each row from its own stride, so source and
 * destination may pad their rows differently. Alpha keeps its value throughout.
 */
#include "Host/CoreGraphics/PixelConversion.h"

#include <cstring>

namespace cg::pixels {

void rgbaToNative(const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const uint8_t* s = src + size_t(y) * srcStride;
        uint8_t* d = dst + size_t(y) * dstStride;
        for (int x = 0; x < width; ++x, s += 4, d += 4) {
            // Bytes 11 22 33 44 (hex, in R G B A order) become the word 0x44112233.
            const uint32_t word = uint32_t(s[3]) << 24 | uint32_t(s[0]) << 16 | uint32_t(s[1]) << 8 | s[2];
            // memcpy stores the word in host byte order without requiring dst to be aligned.
            std::memcpy(d, &word, 4);
        }
    }
}

void nativeToRGBA(const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const uint8_t* s = src + size_t(y) * srcStride;
        uint8_t* d = dst + size_t(y) * dstStride;
        for (int x = 0; x < width; ++x, s += 4, d += 4) {
            uint32_t word;
            std::memcpy(&word, s, 4);
            d[0] = uint8_t(word >> 16);
            d[1] = uint8_t(word >> 8);
            d[2] = uint8_t(word);
            d[3] = uint8_t(word >> 24);
        }
    }
}

void premultiply(uint8_t* rgba, size_t count)
{
    for (size_t i = 0; i < count; ++i, rgba += 4) {
        const unsigned a = rgba[3];
        if (a == 255)
            continue;
        rgba[0] = mulDiv255(rgba[0], a);
        rgba[1] = mulDiv255(rgba[1], a);
        rgba[2] = mulDiv255(rgba[2], a);
    }
}

void unpremultiply(uint8_t* rgba, size_t count)
{
    for (size_t i = 0; i < count; ++i, rgba += 4) {
        const unsigned a = rgba[3];
        if (a == 255)
            continue;
        // Nothing can be recovered from zero alpha, and the division below would divide by zero.
        if (a == 0) {
            rgba[0] = rgba[1] = rgba[2] = 0;
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            // Rounds to nearest: 50 at alpha 100 gives (12750 + 50) / 100 = 128. A colour larger
            // than its alpha would pass 255, hence the clamp.
            const unsigned v = (unsigned(rgba[c]) * 255 + a / 2) / a;
            rgba[c] = uint8_t(v > 255 ? 255 : v);
        }
    }
}

} // namespace cg::pixels
