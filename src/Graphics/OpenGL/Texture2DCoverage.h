#pragma once
// What a texture's pixels cover, found once when it is made: whether its picture is wholly
// opaque, and for a large picture that is partly see-through (a frame over the screen) the few
// rectangles outside which every texel is fully transparent, so that drawing it can leave the
// rest out.

#include "Host/CoreGraphics/Geometry.h"

#include <vector>

struct Texture2DCoverage
{
    bool opaque = false;
    // Content pixels from the top-left, on a grid of kTile; empty when not worked out.
    std::vector<cg::Rect> visibleParts;

    static constexpr unsigned kTile = 8;
    // Pictures smaller than this on either side are not split into parts (little to save).
    static constexpr unsigned kSmallestSplit = 128;
};

// `data` in the GL layout of `pixelFormat` (kTexture2DPixelFormat_*), rows of `pixelsWide`
// texels from the top; the picture is the top-left `contentWide` x `contentHigh` of it.
Texture2DCoverage measureTexture2DCoverage(const void* data, int pixelFormat, unsigned pixelsWide, unsigned contentWide,
                                           unsigned contentHigh);
