#pragma once
// Software decoder of PVRTC (version 1) compressed textures, 2 and 4 bits per pixel, to
// RGBA8 (straight alpha, top row first). Our GL driver has no PVRTC support, so textures in
// that form are decoded before upload.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eagl {

// Bytes of PVRTC data for a width x height image (power-of-two sides): blocks are 4x4 pixels
// (4 bpp) or 8x4 (2 bpp), 8 bytes each, and there are at least 2x2 blocks.
size_t pvrtcDataSize(int width, int height, bool twoBitsPerPixel);

// Decodes `data` (at least pvrtcDataSize bytes) into width x height RGBA8 pixels. Returns an
// empty vector when the size is not a power of two or the data is short.
std::vector<uint8_t> decodePVRTC(const uint8_t* data, size_t size, int width, int height, bool twoBitsPerPixel);

} // namespace eagl
