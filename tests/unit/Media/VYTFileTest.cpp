// The own texture file header: format codes, sizes and short files.

#include "Graphics/OpenGL/VYTFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds texture files in memory and checks how parseVYTHeader reads or refuses them and how
// format codes translate to pixel formats. The helper writes the five fields as 32-bit values, low
// byte first, 20 bytes in all, then dataBytes bytes of filler, so a test can place the file length
// exactly on either side of a limit.
std::vector<uint8_t> header(uint32_t cw, uint32_t ch, uint32_t w, uint32_t h, uint32_t code, size_t dataBytes)
{
    std::vector<uint8_t> bytes;
    for (uint32_t v : {cw, ch, w, h, code})
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    bytes.resize(bytes.size() + dataBytes, 0xAB);
    return bytes;
}

TEST(VYTFile, FormatCodesMapToPixelFormats)
{
    const int expected[] = {1, 2, 5, 4, 3, 8, 6, 7, 12};
    for (uint32_t code = 0; code < 9; ++code)
        EXPECT_EQ(pixelFormatForVYTCode(code), expected[code]) << code;
    EXPECT_EQ(pixelFormatForVYTCode(9), 0);
    EXPECT_EQ(pixelFormatForVYTCode(0xFFFFFFFF), 0);
}

TEST(VYTFile, ReadsLittleEndianHeader)
{
    std::vector<uint8_t> bytes = header(100, 30, 128, 32, 3, 128 * 32 * 2);
    VYTHeader h;
    ASSERT_TRUE(parseVYTHeader(bytes.data(), bytes.size(), h));
    EXPECT_EQ(h.contentWidth, 100u);
    EXPECT_EQ(h.contentHeight, 30u);
    EXPECT_EQ(h.pixelsWide, 128u);
    EXPECT_EQ(h.pixelsHigh, 32u);
    EXPECT_EQ(h.formatCode, 3u);
    EXPECT_EQ(h.pixelFormat, 4); // RGB565
}

TEST(VYTFile, RefusesBadFiles)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        const char* why;
    };
    // RGBA8888 at 4 x 4 needs 64 bytes, so 63 must fail. In the huge case 0x10000 * 0x10000 is
    // 2^32, which wraps to 0 in 32 bits; a size computed that way would accept the 16 bytes.
    const Case cases[] = {
        {{}, "empty"},
        {std::vector<uint8_t>(19, 0), "short header"},
        {header(4, 4, 4, 4, 9, 64), "unknown code"},
        {header(4, 4, 4, 4, 0, 63), "data one byte short (RGBA8888)"},
        {header(8, 8, 8, 8, 8, 31), "PVRTC data short"},
        {header(1, 1, 0x10000, 0x10000, 7, 16), "huge size"},
    };
    for (const Case& c : cases) {
        VYTHeader h;
        std::string error;
        EXPECT_FALSE(parseVYTHeader(c.bytes.data(), c.bytes.size(), h, &error)) << c.why;
        EXPECT_FALSE(error.empty()) << c.why;
    }
    VYTHeader h;
    // One byte more than the refused PVRTC case: 32 bytes is the smallest length accepted for 8 x
    // 8.
    const std::vector<uint8_t> exact = header(8, 8, 8, 8, 8, 32);
    EXPECT_TRUE(parseVYTHeader(exact.data(), exact.size(), h));
}

} // namespace
