/*
 * Reads the header of a texture file, five little-endian 32-bit words, and checks it against the
 * bytes that follow. The format code is translated before the size check, which needs the bytes
 * per texel.
 */
#include "Graphics/OpenGL/VYTFile.h"

#include "Graphics/OpenGL/Texture2DPixelFormat.h"

namespace {

uint32_t readLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool fail(std::string* error, const char* why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

// The code is an index: 2 gives format 5, RGB888. An unknown code gives 0, which parseVYTHeader
// rejects.
int pixelFormatForVYTCode(uint32_t code)
{
    static constexpr int kFormats[] = {1, 2, 5, 4, 3, 8, 6, 7, 12};
    return code < 9 ? kFormats[code] : 0;
}

bool parseVYTHeader(const uint8_t* bytes, size_t size, VYTHeader& header, std::string* error)
{
    if (!bytes || size < kVYTHeaderSize)
        return fail(error, "file shorter than its header");
    header.contentWidth = readLE32(bytes);
    header.contentHeight = readLE32(bytes + 4);
    header.pixelsWide = readLE32(bytes + 8);
    header.pixelsHigh = readLE32(bytes + 12);
    header.formatCode = readLE32(bytes + 16);
    header.pixelFormat = pixelFormatForVYTCode(header.formatCode);
    if (header.pixelFormat == 0)
        return fail(error, "unknown format code");
    if (header.pixelsWide > kVYTMaxSide || header.pixelsHigh > kVYTMaxSide)
        return fail(error, "texture size out of range");
    // The first check keeps this subtraction from wrapping below zero. Extra bytes after the
    // pixels are accepted.
    if (size - kVYTHeaderSize < texture2DDataSize(header.pixelFormat, header.pixelsWide, header.pixelsHigh))
        return fail(error, "pixel data shorter than the texture");
    return true;
}
