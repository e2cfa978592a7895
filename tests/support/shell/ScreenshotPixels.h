#pragma once
// Colours read back from screenshots the program wrote (PNG files), in the harness's own
// colour type, so that end-to-end runs of the program and in-process runs check alike.

#include "support/shell/ShellHarness.h"

#include "Host/CoreGraphics/Image.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace quelm::test {

// The colour at (x, y) of the PNG file; (-1, -1, -1) when it cannot be read or is smaller.
inline ShellHarness::Rgb pixelOf(std::filesystem::path const& png, int x, int y)
{
    ns::Ref<cg::Image> image = cg::Image::createWithPNGFile(png.string());
    if (!image || x >= image->width() || y >= image->height())
        return {-1, -1, -1};
    std::vector<uint8_t> const rgba = image->copyPremultipliedRGBA();
    size_t const at = (size_t(y) * size_t(image->width()) + size_t(x)) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2]};
}

inline int brightness(ShellHarness::Rgb c) { return c.r + c.g + c.b; }

// The premultiplied RGBA bytes of a whole-screen (320 x 480) PNG file; empty otherwise.
inline std::vector<uint8_t> screenPixelsOf(std::filesystem::path const& png)
{
    ns::Ref<cg::Image> image = cg::Image::createWithPNGFile(png.string());
    if (!image || image->width() != 320 || image->height() != 480)
        return {};
    return image->copyPremultipliedRGBA();
}

// The share of pixels (0..1) that differ by more than a little between two screens; 1 when
// either is missing or their sizes differ.
inline double differingShare(std::vector<uint8_t> const& a, std::vector<uint8_t> const& b)
{
    if (a.empty() || a.size() != b.size())
        return 1.0;
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); i += 4)
        differing += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 24;
    return double(differing) / double(a.size() / 4);
}

} // namespace quelm::test
