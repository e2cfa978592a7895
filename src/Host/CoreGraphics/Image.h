#pragma once
// An immutable bitmap image. Pixels are kept premultiplied (the drawing library's native
// 32-bit form); the colour space, alpha info and bit depth of the source are remembered, as
// callers choose texture formats from them.

#include "Host/CoreGraphics/CairoHandles.h"
#include "Host/CoreGraphics/Types.h"
#include "Host/Foundation/Object.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace cg {

class Image : public ns::Object
{
public:
    // Decodes a PNG file (any colour type or depth, palettes and transparency included);
    // nullptr when the file is missing or not a valid PNG. Sixteen-bit PNGs become 8 bits.
    static ns::Ref<Image> createWithPNGFile(const std::string& path);
    static ns::Ref<Image> createWithPNGData(const uint8_t* data, size_t size);
    // From premultiplied RGBA bytes, top row first; colour space and alpha info are recorded
    // as given (grey images should hold equal R, G and B).
    static ns::Ref<Image> createWithPremultipliedRGBA(const uint8_t* rgba, int width, int height, ColorSpace colorSpace,
                                                      AlphaInfo alphaInfo);
    ~Image() override;

    int width() const { return m_width; }
    int height() const { return m_height; }
    ColorSpace colorSpace() const { return m_colorSpace; }
    AlphaInfo alphaInfo() const { return m_alphaInfo; }
    bool hasAlpha() const;
    int bitsPerComponent() const { return 8; }
    // Bits per pixel of the source layout (32 RGBA, 24 RGB, 16 grey + alpha, 8 grey or alpha).
    int bitsPerPixel() const;

    // Premultiplied RGBA bytes, top row first.
    std::vector<uint8_t> copyPremultipliedRGBA() const;
    // Writes a PNG (RGBA, alpha un-premultiplied). Returns false on failure.
    bool writePNG(const std::string& path) const;

    // Host use: the image as a drawing-library surface (owned by the image).
    cairo_surface_t* cairoSurface() const { return m_surface.get(); }

private:
    Image(cairo_surface_t* surface, int width, int height, ColorSpace colorSpace, AlphaInfo alphaInfo);
    static ns::Ref<Image> fromStraightRGBA(const uint8_t* rgba, int width, int height, ColorSpace colorSpace,
                                           AlphaInfo alphaInfo);

    CairoSurfacePtr m_surface;
    int m_width;
    int m_height;
    ColorSpace m_colorSpace;
    AlphaInfo m_alphaInfo;
};

} // namespace cg
