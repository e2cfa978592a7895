#pragma once
// What a texture's pixels cover, found once when it is made: whether its picture is wholly
// opaque, and for a large picture that is partly see-through (a frame over the screen) where it
// is opaque, where only partly, and where what lies under it can show, on a grid of tiles, so
// that drawing it, and drawing what it covers, can leave out what cannot be seen.

#include "Host/CoreGraphics/Geometry.h"

#include <vector>

struct Texture2DCoverage
{
    bool opaque = false;
    // Content pixels from the top-left, on a grid of kTile; all empty when not worked out.
    // Tiles of fully opaque texels only.
    std::vector<cg::Rect> opaqueParts;
    // Tiles with a texel that is neither fully transparent nor fully opaque, or a mix of both.
    // With opaqueParts they hold every texel that is not fully transparent.
    std::vector<cg::Rect> translucentParts;
    // Everything but the opaque tiles whose eight neighbours are opaque tiles of the picture too:
    // outside these parts the picture drawn over something hides it wholly, even sampled with
    // filtering (which reaches at most one texel away).
    std::vector<cg::Rect> showThroughParts;
    // The bounding box of the texels with a byte that is not zero (content pixels from the
    // top-left): outside it, drawing the picture changes nothing in any blending (a texel of
    // zeros adds nothing and, blended by its alpha, shows nothing). The whole content when not
    // worked out (compressed formats).
    cg::Rect nonZeroBounds;

    static constexpr unsigned kTile = 8;
    // Pictures smaller than this on either side are not split into parts (little to save).
    static constexpr unsigned kSmallestSplit = 128;
};

// `data` in the GL layout of `pixelFormat` (kTexture2DPixelFormat_*), rows of `pixelsWide`
// texels from the top; the picture is the top-left `contentWide` x `contentHigh` of it.
Texture2DCoverage measureTexture2DCoverage(const void* data, int pixelFormat, unsigned pixelsWide, unsigned contentWide,
                                           unsigned contentHigh);
