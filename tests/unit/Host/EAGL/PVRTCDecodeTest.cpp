// The software PVRTC decoder on hand-made blocks.

#include "Host/EAGL/PVRTCDecode.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Opaque colour A (R5 G5 B4) in the low half of the colour word, opaque B (R5 G5 B5) above.
uint32_t opaqueColours(int ra, int ga, int ba4, int rb, int gb, int bb, bool punchThrough = false)
{
    uint32_t a = 0x8000u | uint32_t(ra) << 10 | uint32_t(ga) << 5 | uint32_t(ba4) << 1;
    uint32_t b = 0x8000u | uint32_t(rb) << 10 | uint32_t(gb) << 5 | uint32_t(bb);
    return a | b << 16 | (punchThrough ? 1u : 0u);
}

void putWord(std::vector<uint8_t>& data, size_t index, uint32_t modulation, uint32_t colour)
{
    for (int i = 0; i < 4; ++i) {
        data[index * 8 + size_t(i)] = uint8_t(modulation >> (8 * i));
        data[index * 8 + 4 + size_t(i)] = uint8_t(colour >> (8 * i));
    }
}

std::array<int, 4> at(const std::vector<uint8_t>& rgba, int width, int x, int y)
{
    const uint8_t* p = &rgba[size_t((y * width + x) * 4)];
    return {p[0], p[1], p[2], p[3]};
}

TEST(PVRTCDecode, UniformBlocksGiveColourAOrBOrTheirBlendByModulation)
{
    // 8x8 at 4 bpp: 2x2 blocks, all red (A) / blue (B). Modulation code per pixel row-major,
    // 2 bits each: row 0 = codes 0, 1, 2, 3.
    const uint32_t colour = opaqueColours(31, 0, 0, 0, 0, 31);
    const uint32_t modulation = 0b11100100u;
    std::vector<uint8_t> data(eagl::pvrtcDataSize(8, 8, false));
    ASSERT_EQ(data.size(), 32u);
    for (size_t i = 0; i < 4; ++i)
        putWord(data, i, modulation, colour);

    auto rgba = eagl::decodePVRTC(data.data(), data.size(), 8, 8, false);
    ASSERT_EQ(rgba.size(), 8u * 8 * 4);
    EXPECT_EQ(at(rgba, 8, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(at(rgba, 8, 1, 0), (std::array<int, 4>{159, 0, 95, 255})); // 3/8 of the way to B
    EXPECT_EQ(at(rgba, 8, 2, 0), (std::array<int, 4>{95, 0, 159, 255}));
    EXPECT_EQ(at(rgba, 8, 3, 0), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(at(rgba, 8, 1, 1), (std::array<int, 4>{255, 0, 0, 255})); // row 1: code 0
}

TEST(PVRTCDecode, PunchThroughModeClearsAlphaForCodeTwo)
{
    const uint32_t colour = opaqueColours(0, 31, 0, 31, 31, 31, true);
    std::vector<uint8_t> data(32);
    for (size_t i = 0; i < 4; ++i)
        putWord(data, i, 0b11100100u, colour);
    auto rgba = eagl::decodePVRTC(data.data(), data.size(), 8, 8, false);
    EXPECT_EQ(at(rgba, 8, 1, 0)[3], 255);
    EXPECT_EQ(at(rgba, 8, 1, 0)[0], 127); // half way
    EXPECT_EQ(at(rgba, 8, 2, 0)[3], 0);
    EXPECT_EQ(at(rgba, 8, 3, 0), (std::array<int, 4>{255, 255, 255, 255}));
}

TEST(PVRTCDecode, TranslucentColoursCarryAlpha)
{
    // A: alpha 3 bits = 4 (-> 8/15), red 4 bits = 15, rest 0; modulation all A.
    const uint32_t colourA = 4u << 12 | 15u << 8;
    std::vector<uint8_t> data(32);
    for (size_t i = 0; i < 4; ++i)
        putWord(data, i, 0, colourA);
    auto rgba = eagl::decodePVRTC(data.data(), data.size(), 8, 8, false);
    EXPECT_EQ(at(rgba, 8, 5, 5), (std::array<int, 4>{255, 0, 0, 136}));
}

TEST(PVRTCDecode, BlocksAreReadInMortonOrderWithTheYBitLowest)
{
    // 16x8 at 4 bpp: 4x2 blocks. Each block a different grey in A; at a block's centre pixel
    // the interpolation gives exactly that block's colour.
    std::vector<uint8_t> data(eagl::pvrtcDataSize(16, 8, false));
    ASSERT_EQ(data.size(), 64u);
    for (size_t i = 0; i < 8; ++i)
        putWord(data, i, 0, opaqueColours(int(i) * 4, 0, 0, 0, 0, 0));
    auto rgba = eagl::decodePVRTC(data.data(), data.size(), 16, 8, false);
    auto redAtBlock = [&](int bx, int by) { return at(rgba, 16, bx * 4 + 2, by * 4 + 2)[0]; };
    auto expand = [](int r5) { return (r5 << 3) | (r5 >> 2); };
    EXPECT_EQ(redAtBlock(0, 0), expand(0 * 4));
    EXPECT_EQ(redAtBlock(0, 1), expand(1 * 4));
    EXPECT_EQ(redAtBlock(1, 0), expand(2 * 4));
    EXPECT_EQ(redAtBlock(1, 1), expand(3 * 4));
    EXPECT_EQ(redAtBlock(2, 0), expand(4 * 4));
    EXPECT_EQ(redAtBlock(3, 1), expand(7 * 4));
}

TEST(PVRTCDecode, TwoBitsPerPixelDirectAndInterpolatedModulation)
{
    // 16x8 at 2 bpp: 2x2 blocks of 8x4.
    ASSERT_EQ(eagl::pvrtcDataSize(16, 8, true), 32u);
    const uint32_t colour = opaqueColours(31, 0, 0, 0, 0, 31);
    std::vector<uint8_t> data(32);
    // Direct mode: one bit per pixel, pixel 1 of row 0 set.
    for (size_t i = 0; i < 4; ++i)
        putWord(data, i, 0b10u, colour);
    auto rgba = eagl::decodePVRTC(data.data(), data.size(), 16, 8, true);
    EXPECT_EQ(at(rgba, 16, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(at(rgba, 16, 1, 0), (std::array<int, 4>{0, 0, 255, 255}));

    // Interpolated (H+V) mode: the stored checkerboard pixels all code 3 (B); the others are
    // averaged from their four neighbours, so everything is B.
    for (size_t i = 0; i < 4; ++i)
        putWord(data, i, 0xfffffffeu, colour | 1u);
    rgba = eagl::decodePVRTC(data.data(), data.size(), 16, 8, true);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(at(rgba, 16, x, 1), (std::array<int, 4>{0, 0, 255, 255})) << x;
}

TEST(PVRTCDecode, RejectsBadSizesAndShortData)
{
    std::vector<uint8_t> data(32);
    EXPECT_TRUE(eagl::decodePVRTC(data.data(), data.size(), 6, 8, false).empty());
    EXPECT_TRUE(eagl::decodePVRTC(data.data(), data.size(), 16, 16, false).empty());
    EXPECT_TRUE(eagl::decodePVRTC(nullptr, 0, 8, 8, false).empty());
    // Small images are stored padded to 2x2 blocks.
    EXPECT_EQ(eagl::pvrtcDataSize(4, 2, false), 32u);
    EXPECT_EQ(eagl::decodePVRTC(data.data(), data.size(), 4, 2, false).size(), 4u * 2 * 4);
}

} // namespace
