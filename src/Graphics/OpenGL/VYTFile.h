#pragma once
// The own texture file (resource type "vyt"): five little-endian unsigned 32-bit words
// (content width, content height, pixels wide, pixels high, format code 0 to 8), then the
// pixel data in the GL layout of the format, top row first, uploaded as it stands.

#include <cstddef>
#include <cstdint>
#include <string>

struct VYTHeader
{
    uint32_t contentWidth = 0;
    uint32_t contentHeight = 0;
    uint32_t pixelsWide = 0;
    uint32_t pixelsHigh = 0;
    uint32_t formatCode = 0;
    int pixelFormat = 0; // the Texture2D pixel format of the code
};

constexpr size_t kVYTHeaderSize = 20;
// Largest side accepted from a file (keeps the size arithmetic far from overflow).
constexpr uint32_t kVYTMaxSide = 8192;

// The pixel format of a format code (0 -> 1, 1 -> 2, 2 -> 5, 3 -> 4, 4 -> 3, 5 -> 8, 6 -> 6,
// 7 -> 7, 8 -> 12), or 0 for codes outside 0 to 8.
int pixelFormatForVYTCode(uint32_t code);

// Reads and checks the header of a whole file: a known format code, sides of at most
// kVYTMaxSide and enough pixel data after the header for the format and size. On failure
// `error` (when given) says why.
bool parseVYTHeader(const uint8_t* bytes, size_t size, VYTHeader& header, std::string* error = nullptr);
