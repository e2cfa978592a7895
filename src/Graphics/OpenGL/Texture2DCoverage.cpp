/*
 * Scans a texture's texels on the CPU to find what its picture covers. measureTexture2DCoverage
 * first takes the bounding box of the non-zero bytes, then tests alpha up to the first texel below
 * 255; only a large picture that fails this test goes on to the tile pass. There each tile is
 * classed by the alpha of its texels, and the flags are merged into rectangles. The scans step by
 * the full texture row but read only the content's rows and columns, so padding does not count.
 */
#include "Graphics/OpenGL/Texture2DCoverage.h"

#include "Graphics/OpenGL/Texture2DPixelFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// A texel's alpha scaled to 0..255 (only 0 and the top matter), by format.
struct AlphaReader
{
    int format;
    const uint8_t* rows;
    size_t rowBytes;

    unsigned at(unsigned x, unsigned y) const
    {
        const uint8_t* row = rows + size_t(y) * rowBytes;
        switch (format) {
        case kTexture2DPixelFormat_RGBA8888:
            return row[size_t(x) * 4 + 3];
        case kTexture2DPixelFormat_LA88:
            return row[size_t(x) * 2 + 1];
        case kTexture2DPixelFormat_A8:
            return row[x];
        case kTexture2DPixelFormat_RGBA4444: {
            uint16_t word;
            // Copied out because a byte pointer need not be aligned for a 16-bit read. Alpha is
            // the low four bits, and times 17 spreads 0..15 over 0..255 exactly: 15 gives 255, 8
            // gives 136.
            std::memcpy(&word, row + size_t(x) * 2, 2);
            return (word & 0xFu) * 17u;
        }
        case kTexture2DPixelFormat_RGBA5551: {
            uint16_t word;
            std::memcpy(&word, row + size_t(x) * 2, 2);
            // Alpha is the lowest bit, so a texel here is either 0 or 255.
            return (word & 1u) * 255u;
        }
        default:
            return 255;
        }
    }
};

// Must agree with the cases of AlphaReader::at: a format accepted here without a case there would
// read as 255 everywhere and pass for opaque.
bool hasAlphaChannel(int format)
{
    return format == kTexture2DPixelFormat_RGBA8888 || format == kTexture2DPixelFormat_LA88 ||
           format == kTexture2DPixelFormat_A8 || format == kTexture2DPixelFormat_RGBA4444 ||
           format == kTexture2DPixelFormat_RGBA5551;
}

// The tiles where `marked` is set, merged into rectangles: runs of tiles along a tile row,
// grown downward while the next row has the same run.
std::vector<cg::Rect> mergedTiles(const std::vector<uint8_t>& marked, unsigned columns, unsigned tileRows,
                                  unsigned wide, unsigned high)
{
    constexpr unsigned tile = Texture2DCoverage::kTile;
    struct Open
    {
        unsigned first, last, top; // tile columns [first, last), from tile row `top`
    };
    // `open` holds the runs that reached the previous tile row and may still grow, `next` those
    // found in the current one.
    std::vector<Open> open, next;
    std::vector<cg::Rect> parts;
    auto close = [&](const Open& run, unsigned bottomRow) {
        // The last column and row of tiles may stick out of the picture, so the far edges are
        // clamped: 130 pixels make 17 columns, and a run ending there stops at 130, not 136.
        const float x = float(run.first * tile), y = float(run.top * tile);
        parts.push_back(cg::makeRect(x, y, float(std::min(run.last * tile, wide)) - x,
                                     float(std::min(bottomRow * tile, high)) - y));
    };
    // Goes one row past the last: there `next` stays empty, so every run still open finds no match
    // and is closed.
    for (unsigned row = 0; row <= tileRows; ++row) {
        next.clear();
        for (unsigned c = 0; row < tileRows && c < columns;) {
            if (!marked[size_t(row) * columns + c]) {
                ++c;
                continue;
            }
            unsigned end = c;
            while (end < columns && marked[size_t(row) * columns + end])
                ++end;
            next.push_back({c, end, row});
            c = end;
        }
        for (const Open& run : open) {
            auto same = std::find_if(next.begin(), next.end(),
                                     [&](const Open& n) { return n.first == run.first && n.last == run.last; });
            // Only a run with the same two ends continues a rectangle, by taking over its top.
            // With columns 0 to 3 marked in rows 0 and 1 and columns 0 to 2 in row 2, the first
            // run closes at row 2 as 32 x 16 pixels and a new one starts.
            if (same != next.end())
                same->top = run.top;
            else
                close(run, row);
        }
        open.swap(next);
    }
    return parts;
}

void measureParts(const AlphaReader& alpha, unsigned wide, unsigned high, Texture2DCoverage& coverage)
{
    constexpr unsigned tile = Texture2DCoverage::kTile;
    const unsigned columns = (wide + tile - 1) / tile, tileRows = (high + tile - 1) / tile;
    const size_t tiles = size_t(columns) * tileRows;
    // One texel below 255 clears `whole` and one above 0 sets `seen`. A tile of zero alpha ends
    // with neither, so it is in no drawn part but still shows through.
    std::vector<uint8_t> seen(tiles, 0), whole(tiles, 1);
    for (unsigned y = 0; y < high; ++y)
        for (unsigned x = 0; x < wide; ++x) {
            const unsigned a = alpha.at(x, y);
            const size_t t = size_t(y / tile) * columns + x / tile;
            if (a != 0)
                seen[t] = 1;
            if (a != 255)
                whole[t] = 0;
        }
    std::vector<uint8_t> opaque(tiles), translucent(tiles), showsThrough(tiles);
    auto wholeAt = [&](int c, int r) {
        // Filtering at the picture's edge may reach past it (into the padding).
        if (c < 0 || r < 0 || unsigned(c) >= columns || unsigned(r) >= tileRows)
            return false;
        return whole[size_t(r) * columns + unsigned(c)] != 0;
    };
    for (unsigned r = 0; r < tileRows; ++r)
        for (unsigned c = 0; c < columns; ++c) {
            const size_t t = size_t(r) * columns + c;
            opaque[t] = whole[t];
            translucent[t] = seen[t] && !whole[t];
            // One tile among the nine that is not whole, or lies outside the grid, is enough. An
            // opaque tile on the picture's border is therefore in both opaqueParts and
            // showThroughParts.
            bool hidden = true;
            for (int dr = -1; dr <= 1 && hidden; ++dr)
                for (int dc = -1; dc <= 1 && hidden; ++dc)
                    hidden = wholeAt(int(c) + dc, int(r) + dr);
            showsThrough[t] = !hidden;
        }
    coverage.opaqueParts = mergedTiles(opaque, columns, tileRows, wide, high);
    coverage.translucentParts = mergedTiles(translucent, columns, tileRows, wide, high);
    coverage.showThroughParts = mergedTiles(showsThrough, columns, tileRows, wide, high);
}

} // namespace

namespace {

cg::Rect nonZeroBoundsOf(const void* data, int pixelFormat, unsigned pixelsWide, unsigned contentWide,
                         unsigned contentHigh)
{
    const cg::Rect content = cg::makeRect(0, 0, float(contentWide), float(contentHigh));
    // The format is checked before it indexes the table. The compressed formats take 0.25 or 0.5
    // bytes, which truncate to 0, so they get the whole content, as null data does.
    const float multiplier = isValidTexture2DPixelFormat(pixelFormat) ? sizeMultiplier[pixelFormat] : 0.0f;
    const size_t texelBytes = size_t(multiplier);
    if (!data || texelBytes == 0 || float(texelBytes) != multiplier)
        return content;
    const auto* rows = static_cast<const uint8_t*>(data);
    const size_t rowBytes = size_t(pixelsWide) * texelBytes;
    // The box starts inside out, so the first row with a non-zero byte sets every edge. If there
    // is none, `right` stays 0 and the result is an empty rectangle.
    unsigned left = contentWide, right = 0, top = contentHigh, bottom = 0;
    for (unsigned y = 0; y < contentHigh; ++y) {
        const uint8_t* row = rows + size_t(y) * rowBytes;
        const size_t bytes = size_t(contentWide) * texelBytes;
        size_t first = 0;
        while (first < bytes && row[first] == 0)
            ++first;
        if (first == bytes)
            continue;
        size_t last = bytes - 1;
        // Needs no lower bound: the byte at `first` is not zero and stops it.
        while (row[last] == 0)
            --last;
        // Byte offsets become texel columns: with 4 bytes a texel, first = 13 and last = 22 lie in
        // texels 3 and 5, so left is 3 and right, which is exclusive, is 6.
        left = std::min(left, unsigned(first / texelBytes));
        right = std::max(right, unsigned(last / texelBytes) + 1);
        top = std::min(top, y);
        bottom = y + 1;
    }
    if (right <= left)
        return cg::makeRect(0, 0, 0, 0);
    return cg::makeRect(float(left), float(top), float(right - left), float(bottom - top));
}

} // namespace

Texture2DCoverage measureTexture2DCoverage(const void* data, int pixelFormat, unsigned pixelsWide, unsigned contentWide,
                                           unsigned contentHigh)
{
    Texture2DCoverage coverage;
    coverage.nonZeroBounds = nonZeroBoundsOf(data, pixelFormat, pixelsWide, contentWide, contentHigh);
    if (pixelFormat == kTexture2DPixelFormat_RGB565 || pixelFormat == kTexture2DPixelFormat_RGB888 ||
        pixelFormat == kTexture2DPixelFormat_L8) {
        coverage.opaque = true;
        return coverage;
    }
    // These cases leave `opaque` false, which promises nothing. Empty content has to stop here,
    // since the loop below would find no texel against it and call it opaque.
    if (!data || !hasAlphaChannel(pixelFormat) || contentWide == 0 || contentHigh == 0)
        return coverage;
    const AlphaReader alpha{pixelFormat, static_cast<const uint8_t*>(data),
                            size_t(pixelsWide) * size_t(sizeMultiplier[pixelFormat])};
    coverage.opaque = true;
    // The outer condition is needed because the break leaves only the inner loop.
    for (unsigned y = 0; y < contentHigh && coverage.opaque; ++y)
        for (unsigned x = 0; x < contentWide; ++x)
            if (alpha.at(x, y) != 255) {
                coverage.opaque = false;
                break;
            }
    if (!coverage.opaque && contentWide >= Texture2DCoverage::kSmallestSplit &&
        contentHigh >= Texture2DCoverage::kSmallestSplit)
        measureParts(alpha, contentWide, contentHigh, coverage);
    return coverage;
}
