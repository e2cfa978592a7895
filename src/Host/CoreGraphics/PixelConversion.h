#pragma once
// Internal: conversions between byte layouts of 8-bit pixels. "Native" is the drawing
// library's 32-bit word per pixel (A in the top byte, then R, G, B; premultiplied), stored
// in host byte order.

#include <cstddef>
#include <cstdint>

namespace cg::pixels {

void rgbaToNative(const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride, int width, int height);
void nativeToRGBA(const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride, int width, int height);
void premultiply(uint8_t* rgba, size_t count);
void unpremultiply(uint8_t* rgba, size_t count);

inline uint8_t mulDiv255(unsigned a, unsigned b) { return uint8_t((a * b + 127) / 255); }
// Luminance with weights summing to 256, so white stays 255 and black 0.
inline uint8_t luminance(unsigned r, unsigned g, unsigned b) { return uint8_t((r * 77 + g * 150 + b * 29 + 128) >> 8); }

} // namespace cg::pixels
