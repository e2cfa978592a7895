#pragma once
// PNG files written byte-for-byte reproducibly: no time or text chunks, fixed compression settings,
// so painting the same picture twice gives the same file.

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace resgen {

// Straight (not premultiplied) RGBA pixels, row 0 at the top.
struct RgbaImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height * 4
};

// Converts a Cairo ARGB32 surface (premultiplied, native endian) to straight RGBA.
RgbaImage imageFromSurface(cairo_surface_t* surface);

// Encodes the image; fully opaque images are stored as RGB, others as RGBA.
std::vector<uint8_t> encodePng(const RgbaImage& image);

// Decodes any PNG libpng reads into straight RGBA; false with a message on failure.
bool decodePng(const std::vector<uint8_t>& bytes, RgbaImage& image, std::string& error);

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool readFile(const std::string& path, std::vector<uint8_t>& bytes);

} // namespace resgen
