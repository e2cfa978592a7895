#include "Host/EAGL/PVRTCDecode.h"

#include <algorithm>

// PVRTC stores each block as a 32-bit modulation word followed by a 32-bit colour word
// (little-endian). The colour word holds two low-resolution colours A and B; a pixel's A and
// B are bilinearly interpolated from the four blocks around it (block colours sit at block
// centres, the image wraps), and its modulation value blends between them. Blocks are laid
// out in Morton order, the y bit lowest.

namespace eagl {

namespace {

constexpr int kBlockHeight = 4;

struct Colour
{
    int r, g, b, a; // 5-bit colour, 4-bit alpha
};

Colour colourA(uint32_t c)
{
    if (c & 0x8000u) // opaque: RGB 5-5-4
        return {int((c >> 10) & 0x1f), int((c >> 5) & 0x1f), int((c & 0x1e) | ((c & 0x1e) >> 4)), 0xf};
    // translucent: ARGB 3-4-4-3
    return {int(((c & 0xf00) >> 7) | ((c & 0xf00) >> 11)), int(((c & 0xf0) >> 3) | ((c & 0xf0) >> 7)),
            int(((c & 0xe) << 1) | ((c & 0xe) >> 2)), int((c & 0x7000) >> 11)};
}

Colour colourB(uint32_t c)
{
    if (c & 0x80000000u) // opaque: RGB 5-5-5
        return {int((c >> 26) & 0x1f), int((c >> 21) & 0x1f), int((c >> 16) & 0x1f), 0xf};
    // translucent: ARGB 3-4-4-4
    return {int(((c & 0xf000000) >> 23) | ((c & 0xf000000) >> 27)),
            int(((c & 0xf00000) >> 19) | ((c & 0xf00000) >> 23)), int(((c & 0xf0000) >> 15) | ((c & 0xf0000) >> 19)),
            int((c & 0x70000000) >> 27)};
}

bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Morton index of block (x, y) in a grid of numX x numY blocks (powers of two): bits of y
// and x interleaved (y lowest) over the smaller side, the larger side's rest above.
uint32_t twiddle(uint32_t numX, uint32_t numY, uint32_t x, uint32_t y)
{
    uint32_t minSide = std::min(numX, numY);
    uint32_t index = 0;
    uint32_t shift = 0;
    for (uint32_t bit = 1; bit < minSide; bit <<= 1, ++shift) {
        if (y & bit)
            index |= 1u << (2 * shift);
        if (x & bit)
            index |= 1u << (2 * shift + 1);
    }
    uint32_t rest = (numX > numY ? x : y) >> shift;
    return index | (rest << (2 * shift));
}

uint32_t readLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Per block: the modulation of each pixel, already unpacked. For 4 bpp the values are weights
// of B in eighths (0..8), with 14 meaning "4, alpha punched through"; for 2 bpp they are raw
// 2-bit codes plus the block's interpolation mode (0 direct, 1 H+V, 2 H only, 3 V only).
struct Block
{
    uint32_t colour = 0;
    int mode = 0;
    int mod[32] = {};
};

void unpack4(Block& block, uint32_t bits)
{
    bool punchThrough = block.colour & 1;
    for (int i = 0; i < 16; ++i, bits >>= 2) {
        int code = int(bits & 3);
        if (punchThrough)
            block.mod[i] = code == 0 ? 0 : code == 1 ? 4 : code == 2 ? 14 : 8;
        else
            block.mod[i] = code == 0 ? 0 : code == 1 ? 3 : code == 2 ? 5 : 8;
    }
}

void unpack2(Block& block, uint32_t bits)
{
    if (!(block.colour & 1)) { // one bit per pixel
        block.mode = 0;
        for (int i = 0; i < 32; ++i, bits >>= 1)
            block.mod[i] = (bits & 1) ? 3 : 0;
        return;
    }
    // Half the pixels stored (checkerboard), 2 bits each; the rest interpolated later.
    block.mode = 1;
    if (bits & 1) {
        // The centre pixel's low bit chooses H-only or V-only; it then takes its high bit twice.
        block.mode = (bits & (1u << 20)) ? 3 : 2;
        if (bits & (1u << 21))
            bits |= 1u << 20;
        else
            bits &= ~(1u << 20);
    }
    if (bits & 2)
        bits |= 1;
    else
        bits &= ~1u;
    for (int y = 0; y < kBlockHeight; ++y)
        for (int x = 0; x < 8; ++x) {
            if (((x ^ y) & 1) == 0) {
                block.mod[y * 8 + x] = int(bits & 3);
                bits >>= 2;
            } else {
                block.mod[y * 8 + x] = 0;
            }
        }
}

} // namespace

size_t pvrtcDataSize(int width, int height, bool twoBitsPerPixel)
{
    if (width <= 0 || height <= 0)
        return 0;
    size_t w = size_t(std::max(width, twoBitsPerPixel ? 16 : 8));
    size_t h = size_t(std::max(height, 8));
    return w * h * (twoBitsPerPixel ? 2 : 4) / 8;
}

std::vector<uint8_t> decodePVRTC(const uint8_t* data, size_t size, int width, int height, bool twoBitsPerPixel)
{
    if (!isPowerOfTwo(width) || !isPowerOfTwo(height) || width > 8192 || height > 8192 || !data ||
        size < pvrtcDataSize(width, height, twoBitsPerPixel))
        return {};

    const int blockWidth = twoBitsPerPixel ? 8 : 4;
    // Images smaller than 2x2 blocks are stored padded to that size.
    const int paddedWidth = std::max(width, blockWidth * 2);
    const int paddedHeight = std::max(height, kBlockHeight * 2);
    const int numX = paddedWidth / blockWidth;
    const int numY = paddedHeight / kBlockHeight;

    std::vector<Block> blocks(size_t(numX) * size_t(numY));
    for (int by = 0; by < numY; ++by)
        for (int bx = 0; bx < numX; ++bx) {
            const uint8_t* p = data + size_t(twiddle(uint32_t(numX), uint32_t(numY), uint32_t(bx), uint32_t(by))) * 8;
            Block& block = blocks[size_t(by) * size_t(numX) + size_t(bx)];
            block.colour = readLE32(p + 4);
            if (twoBitsPerPixel)
                unpack2(block, readLE32(p));
            else
                unpack4(block, readLE32(p));
        }

    auto blockAt = [&](int bx, int by) -> const Block& {
        bx = (bx % numX + numX) % numX;
        by = (by % numY + numY) % numY;
        return blocks[size_t(by) * size_t(numX) + size_t(bx)];
    };
    // Raw 2-bit code of any pixel (wrapping), for 2 bpp neighbour averaging.
    auto code2 = [&](int x, int y) {
        x = (x % paddedWidth + paddedWidth) % paddedWidth;
        y = (y % paddedHeight + paddedHeight) % paddedHeight;
        return blockAt(x / blockWidth, y / kBlockHeight).mod[(y % kBlockHeight) * blockWidth + x % blockWidth];
    };
    static constexpr int kWeights[4] = {0, 3, 5, 8};

    std::vector<uint8_t> out(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        const int gy = y - kBlockHeight / 2;
        const int py = (gy >= 0 ? gy : gy - kBlockHeight + 1) / kBlockHeight;
        const int j = gy - py * kBlockHeight;
        for (int x = 0; x < width; ++x) {
            const int gx = x - blockWidth / 2;
            const int px = (gx >= 0 ? gx : gx - blockWidth + 1) / blockWidth;
            const int i = gx - px * blockWidth;

            // Bilinear colours, scaled by blockWidth * blockHeight.
            const uint32_t cP = blockAt(px, py).colour, cQ = blockAt(px + 1, py).colour;
            const uint32_t cR = blockAt(px, py + 1).colour, cS = blockAt(px + 1, py + 1).colour;
            const int wP = (blockWidth - i) * (kBlockHeight - j), wQ = i * (kBlockHeight - j);
            const int wR = (blockWidth - i) * j, wS = i * j;
            auto mix = [&](Colour p, Colour q, Colour r, Colour s) {
                Colour c{p.r * wP + q.r * wQ + r.r * wR + s.r * wS, p.g * wP + q.g * wQ + r.g * wR + s.g * wS,
                         p.b * wP + q.b * wQ + r.b * wR + s.b * wS, p.a * wP + q.a * wQ + r.a * wR + s.a * wS};
                // To 8 bits: 5-bit colour and 4-bit alpha with their top bits repeated below.
                auto c8 = [&](int v) { return twoBitsPerPixel ? (v >> 7) + (v >> 2) : (v >> 6) + (v >> 1); };
                auto a8 = [&](int v) { return twoBitsPerPixel ? (v >> 5) + (v >> 1) : (v >> 4) + v; };
                return Colour{c8(c.r), c8(c.g), c8(c.b), a8(c.a)};
            };
            const Colour a = mix(colourA(cP), colourA(cQ), colourA(cR), colourA(cS));
            const Colour b = mix(colourB(cP), colourB(cQ), colourB(cR), colourB(cS));

            const Block& own = blockAt(x / blockWidth, y / kBlockHeight);
            const int lx = x % blockWidth, ly = y % kBlockHeight;
            int weight = 0;
            bool punch = false;
            if (!twoBitsPerPixel) {
                weight = own.mod[ly * 4 + lx];
                if (weight > 10) {
                    punch = true;
                    weight -= 10;
                }
            } else if (own.mode == 0 || ((lx ^ ly) & 1) == 0) {
                weight = kWeights[own.mod[ly * 8 + lx]];
            } else if (own.mode == 1) {
                weight = (kWeights[code2(x, y - 1)] + kWeights[code2(x, y + 1)] + kWeights[code2(x - 1, y)] +
                          kWeights[code2(x + 1, y)] + 2) /
                         4;
            } else if (own.mode == 2) {
                weight = (kWeights[code2(x - 1, y)] + kWeights[code2(x + 1, y)] + 1) / 2;
            } else {
                weight = (kWeights[code2(x, y - 1)] + kWeights[code2(x, y + 1)] + 1) / 2;
            }

            uint8_t* o = &out[(size_t(y) * size_t(width) + size_t(x)) * 4];
            o[0] = uint8_t((a.r * (8 - weight) + b.r * weight) / 8);
            o[1] = uint8_t((a.g * (8 - weight) + b.g * weight) / 8);
            o[2] = uint8_t((a.b * (8 - weight) + b.b * weight) / 8);
            o[3] = punch ? 0 : uint8_t((a.a * (8 - weight) + b.a * weight) / 8);
        }
    }
    return out;
}

} // namespace eagl
