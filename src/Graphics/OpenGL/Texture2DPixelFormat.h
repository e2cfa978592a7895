#pragma once

#include <cstddef>

// Pixel formats of textures. 0 asks image loading to choose from the image.
enum Texture2DPixelFormat {
    kTexture2DPixelFormat_Automatic = 0,
    kTexture2DPixelFormat_RGBA8888 = 1,
    kTexture2DPixelFormat_RGBA4444 = 2,
    kTexture2DPixelFormat_RGBA5551 = 3,
    kTexture2DPixelFormat_RGB565 = 4,
    kTexture2DPixelFormat_RGB888 = 5,
    kTexture2DPixelFormat_L8 = 6,
    kTexture2DPixelFormat_A8 = 7,
    kTexture2DPixelFormat_LA88 = 8,
    kTexture2DPixelFormat_RGB_PVRTC2 = 9,
    kTexture2DPixelFormat_RGB_PVRTC4 = 10,
    kTexture2DPixelFormat_RGBA_PVRTC2 = 11,
    kTexture2DPixelFormat_RGBA_PVRTC4 = 12,
};

// Bytes per pixel by format (index 0 holds 0); the compressed formats take a fraction.
inline constexpr float sizeMultiplier[] = {0, 4, 2, 2, 2, 3, 1, 1, 2, 0.25f, 0.5f, 0.25f, 0.5f};

inline bool isValidTexture2DPixelFormat(int format) { return format >= 1 && format <= 12; }

// Bytes of pixel data a texture of the format and size needs.
inline size_t texture2DDataSize(int format, unsigned pixelsWide, unsigned pixelsHigh)
{
    const size_t pixels = size_t(pixelsWide) * size_t(pixelsHigh);
    switch (format) {
    case kTexture2DPixelFormat_RGB_PVRTC2:
    case kTexture2DPixelFormat_RGBA_PVRTC2:
        return pixels / 4;
    case kTexture2DPixelFormat_RGB_PVRTC4:
    case kTexture2DPixelFormat_RGBA_PVRTC4:
        return pixels / 2;
    default:
        return isValidTexture2DPixelFormat(format) ? pixels * size_t(sizeMultiplier[format]) : 0;
    }
}
