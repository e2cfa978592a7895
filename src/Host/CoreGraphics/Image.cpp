#include "Host/CoreGraphics/Image.h"

#include "Host/Foundation/FileManager.h"

#include "Host/CoreGraphics/PixelConversion.h"

#include <cairo.h>
#include <png.h>

#include <cstring>

namespace cg {

namespace {

// Images larger than this are refused (a hostile header must not make us allocate gigabytes).
constexpr uint32_t kMaxImageSide = 16384;

// Whether every chunk after the signature fits in the data. A chunk announcing more bytes than
// there are is damaged, and libpng would first reserve and clear room for it: a 100-byte input
// could make it allocate a gigabyte.
bool chunksFitIn(const uint8_t* data, size_t size)
{
    constexpr size_t kSignature = 8, kLengthAndType = 8, kCrc = 4;
    size_t at = kSignature;
    while (size >= at + kLengthAndType) {
        const uint64_t length = uint64_t(data[at]) << 24 | uint64_t(data[at + 1]) << 16 | uint64_t(data[at + 2]) << 8 |
                                uint64_t(data[at + 3]);
        if (length + kLengthAndType + kCrc > size - at)
            return false;
        at += size_t(length) + kLengthAndType + kCrc;
    }
    return true;
}

// Finishes a read begun on `image` (and frees it): straight RGBA8 out of any PNG layout,
// premultiplied where it was decoded so only it and the image's own pixels are held at once.
ns::Ref<Image> decode(png_image& image)
{
    if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide || image.height > kMaxImageSide) {
        png_image_free(&image);
        return nullptr;
    }
    const bool colour = image.format & PNG_FORMAT_FLAG_COLOR;
    const bool alpha = image.format & PNG_FORMAT_FLAG_ALPHA;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return nullptr;
    }
    pixels::premultiply(pixels.data(), pixels.size() / 4);
    return Image::createWithPremultipliedRGBA(pixels.data(), int(image.width), int(image.height),
                                              colour ? ColorSpace::DeviceRGB : ColorSpace::DeviceGray,
                                              alpha ? kImageAlphaPremultipliedLast : kImageAlphaNone);
}

} // namespace

Image::Image(cairo_surface_t* surface, int width, int height, ColorSpace colorSpace, AlphaInfo alphaInfo)
    : m_surface(surface), m_width(width), m_height(height), m_colorSpace(colorSpace), m_alphaInfo(alphaInfo)
{}

Image::~Image() = default;

bool Image::hasAlpha() const
{
    return m_alphaInfo == kImageAlphaPremultipliedLast || m_alphaInfo == kImageAlphaPremultipliedFirst ||
           m_alphaInfo == kImageAlphaLast || m_alphaInfo == kImageAlphaFirst || m_alphaInfo == kImageAlphaOnly;
}

int Image::bitsPerPixel() const
{
    if (m_colorSpace == ColorSpace::None)
        return 8;
    const bool alpha = hasAlpha();
    if (m_colorSpace == ColorSpace::DeviceGray)
        return alpha ? 16 : 8;
    return alpha ? 32 : 24;
}

ns::Ref<Image> Image::createWithPremultipliedRGBA(const uint8_t* rgba, int width, int height, ColorSpace colorSpace,
                                                  AlphaInfo alphaInfo)
{
    if (width <= 0 || height <= 0 || !rgba)
        return nullptr;
    CairoSurfacePtr owned(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    cairo_surface_t* surface = owned.get();
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_surface_flush(surface);
    pixels::rgbaToNative(rgba, size_t(width) * 4, cairo_image_surface_get_data(surface),
                         size_t(cairo_image_surface_get_stride(surface)), width, height);
    cairo_surface_mark_dirty(surface);
    return ns::Ref<Image>::adopt(new Image(owned.release(), width, height, colorSpace, alphaInfo));
}

ns::Ref<Image> Image::fromStraightRGBA(const uint8_t* rgba, int width, int height, ColorSpace colorSpace,
                                       AlphaInfo alphaInfo)
{
    std::vector<uint8_t> premultiplied(rgba, rgba + size_t(width) * size_t(height) * 4);
    pixels::premultiply(premultiplied.data(), premultiplied.size() / 4);
    return createWithPremultipliedRGBA(premultiplied.data(), width, height, colorSpace, alphaInfo);
}

ns::Ref<Image> Image::createWithPNGFile(const std::string& path)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        png_image_free(&image);
        return nullptr;
    }
    return decode(image);
}

ns::Ref<Image> Image::createWithPNGData(const uint8_t* data, size_t size)
{
    if (!data || size == 0 || !chunksFitIn(data, size))
        return nullptr;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        png_image_free(&image);
        return nullptr;
    }
    return decode(image);
}

std::vector<uint8_t> Image::copyPremultipliedRGBA() const
{
    std::vector<uint8_t> rgba(size_t(m_width) * size_t(m_height) * 4);
    cairo_surface_flush(m_surface.get());
    pixels::nativeToRGBA(cairo_image_surface_get_data(m_surface.get()),
                         size_t(cairo_image_surface_get_stride(m_surface.get())), rgba.data(), size_t(m_width) * 4,
                         m_width, m_height);
    return rgba;
}

bool Image::writePNG(const std::string& path) const
{
    std::vector<uint8_t> rgba = copyPremultipliedRGBA();
    pixels::unpremultiply(rgba.data(), rgba.size() / 4);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(m_width);
    image.height = uint32_t(m_height);
    image.format = PNG_FORMAT_RGBA;
    // Encoded in memory, then written whole through a fresh temporary renamed over the path: a
    // link standing at the path is replaced, never written through.
    png_alloc_size_t size = 0;
    bool ok = png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::vector<uint8_t> bytes(ok ? size : 0);
    ok = ok && png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr);
    png_image_free(&image);
    return ok && ns::FileManager::defaultManager().writeFile(path, std::span(bytes.data(), size));
}

} // namespace cg
