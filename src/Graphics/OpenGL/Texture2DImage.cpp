// Texture2D from a decoded image: drawn upright into a bitmap in the layout of the pixel format
// (of power-of-two size, or of the image's size plus a transparent edge where the renderer takes
// any size), then converted to the GL layout of 16-bit and 24-bit formats.

#include "Graphics/OpenGL/Texture2D.h"

#include "Host/CoreGraphics/Context.h"
#include "Host/CoreGraphics/Image.h"
#include "Host/EAGL/GLES.h"
#include "Host/Foundation/Log.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

constexpr unsigned cgMaxTextureSize = 1024;

void printFailure(const char* message)
{
    std::printf("%s: %s\n", "-[Texture2D(Image) initWithCGImage:orientation:sizeToFit:pixelFormat:]", message);
    std::fflush(stdout);
}

// Kept when 0, 1 or a power of two; otherwise the next power above, or with `down` the
// largest power below.
unsigned powerOfTwoSide(unsigned d, bool down)
{
    if (d <= 1 || (d & (d - 1)) == 0)
        return d;
    unsigned p = 1;
    while (p < d)
        p <<= 1;
    return down ? p >> 1 : p;
}

// With GL_OES_texture_npot a texture may have any size. A side that is not a power of two then
// gets one transparent texel row or column instead of the padding up to the next power: the
// image's edges still blend into transparency under linear filtering, and wrapping past an edge
// still meets transparent texels, as with the padding, at a fraction of the memory.
bool takesAnySize()
{
    static bool const any = [] {
        char const* extensions = reinterpret_cast<char const*>(glGetString(GL_EXTENSIONS));
        return extensions && std::strstr(extensions, "GL_OES_texture_npot") != nullptr;
    }();
    return any;
}

unsigned paddedSide(unsigned d, bool anySize)
{
    if (!anySize || d <= 1 || (d & (d - 1)) == 0)
        return powerOfTwoSide(d, false);
    return d + 1;
}

ns::Ref<cg::Context> bitmapContextFor(int format, unsigned width, unsigned height)
{
    using namespace cg;
    switch (format) {
    case kTexture2DPixelFormat_RGBA5551:
        return Context::createBitmap(nullptr, int(width), int(height), 5, 0, ColorSpace::DeviceRGB,
                                     kImageAlphaNoneSkipFirst | kBitmapByteOrder16Little);
    case kTexture2DPixelFormat_RGB565:
    case kTexture2DPixelFormat_RGB888:
        return Context::createBitmap(nullptr, int(width), int(height), 8, 0, ColorSpace::DeviceRGB,
                                     kImageAlphaNoneSkipLast | kBitmapByteOrder32Big);
    case kTexture2DPixelFormat_L8:
        return Context::createBitmap(nullptr, int(width), int(height), 8, 0, ColorSpace::DeviceGray, kImageAlphaNone);
    case kTexture2DPixelFormat_A8:
        return Context::createBitmap(nullptr, int(width), int(height), 8, 0, ColorSpace::None, kImageAlphaOnly);
    default:
        return Context::createBitmap(nullptr, int(width), int(height), 8, 0, ColorSpace::DeviceRGB,
                                     kImageAlphaPremultipliedLast | kBitmapByteOrder32Big);
    }
}

// The drawn pixels in the GL layout of the format (only the converted formats are copied).
std::vector<uint8_t> convertPixels(int format, const uint8_t* in, size_t pixels)
{
    std::vector<uint8_t> out;
    switch (format) {
    case kTexture2DPixelFormat_RGBA4444: {
        out.resize(pixels * 2);
        for (size_t i = 0; i < pixels; ++i) {
            const uint8_t* p = in + i * 4;
            const uint16_t word = uint16_t((p[0] >> 4) << 12 | (p[1] >> 4) << 8 | (p[2] >> 4) << 4 | (p[3] >> 4));
            std::memcpy(&out[i * 2], &word, 2);
        }
        break;
    }
    case kTexture2DPixelFormat_RGBA5551: {
        out.resize(pixels * 2);
        for (size_t i = 0; i < pixels; ++i) {
            uint16_t word;
            std::memcpy(&word, in + i * 2, 2);
            word = uint16_t(word << 1 | 1);
            std::memcpy(&out[i * 2], &word, 2);
        }
        break;
    }
    case kTexture2DPixelFormat_RGB565: {
        out.resize(pixels * 2);
        for (size_t i = 0; i < pixels; ++i) {
            const uint8_t* p = in + i * 4;
            const uint16_t word = uint16_t((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3));
            std::memcpy(&out[i * 2], &word, 2);
        }
        break;
    }
    case kTexture2DPixelFormat_RGB888:
        out.resize(pixels * 3);
        for (size_t i = 0; i < pixels; ++i)
            std::memcpy(&out[i * 3], in + i * 4, 3);
        break;
    case kTexture2DPixelFormat_LA88:
        out.resize(pixels * 2);
        for (size_t i = 0; i < pixels; ++i) {
            out[i * 2] = in[i * 4];
            out[i * 2 + 1] = in[i * 4 + 3];
        }
        break;
    default:
        break;
    }
    return out;
}

} // namespace

ns::Ref<Texture2D> Texture2D::createWithCGImage(const cg::Image* image, int orientation, bool sizeToFit,
                                                int pixelFormat)
{
    if (!image)
        return nullptr;
    if (pixelFormat == kTexture2DPixelFormat_Automatic) {
        const bool alpha = image->hasAlpha();
        if (image->colorSpace() == cg::ColorSpace::None)
            pixelFormat = kTexture2DPixelFormat_A8;
        else if (image->colorSpace() == cg::ColorSpace::DeviceGray)
            pixelFormat = alpha ? kTexture2DPixelFormat_LA88 : kTexture2DPixelFormat_L8;
        else if (alpha)
            pixelFormat = kTexture2DPixelFormat_RGBA8888;
        else
            pixelFormat = image->bitsPerPixel() == 16 ? kTexture2DPixelFormat_RGBA5551 : kTexture2DPixelFormat_RGB565;
    }
    if (pixelFormat < 1 || pixelFormat > 8) {
        // An internal inconsistency: no caller of ours asks for one.
        ns::logWarning("Texture2D: Invalid pixel format");
        return nullptr;
    }

    float width = float(image->width());
    float height = float(image->height());
    constexpr double pi = std::numbers::pi;
    cg::AffineTransform transform;
    switch (orientation) {
    case 0:
        break;
    case 1:
        transform = cg::AffineTransform::translation(width, height).rotated(pi);
        break;
    case 2:
        transform = cg::AffineTransform::translation(0, width).rotated(3 * pi / 2);
        break;
    case 3:
        transform = cg::AffineTransform::translation(height, 0).rotated(pi / 2);
        break;
    case 4:
        transform = cg::AffineTransform::translation(width, 0).scaled(-1, 1);
        break;
    case 5:
        transform = cg::AffineTransform::translation(0, height).scaled(1, -1);
        break;
    case 6:
        transform = cg::AffineTransform::translation(height, width).scaled(-1, 1).rotated(3 * pi / 2);
        break;
    case 7:
        transform = cg::AffineTransform::scale(-1, 1).rotated(pi / 2);
        break;
    default:
        ns::logWarning("Texture2D: Invalid image orientation");
        return nullptr;
    }
    if (orientation == 2 || orientation == 3 || orientation == 6 || orientation == 7)
        std::swap(width, height);

    // Scaled to fit, the image fills a power-of-two texture; one too large for a texture is
    // halved until it fits, which needs power-of-two sides too.
    bool const anySize =
        !sizeToFit && takesAnySize() && unsigned(width) < cgMaxTextureSize && unsigned(height) < cgMaxTextureSize;
    unsigned textureWidth = sizeToFit ? powerOfTwoSide(unsigned(width), true) : paddedSide(unsigned(width), anySize);
    unsigned textureHeight = sizeToFit ? powerOfTwoSide(unsigned(height), true) : paddedSide(unsigned(height), anySize);
    while (textureWidth > cgMaxTextureSize || textureHeight > cgMaxTextureSize) {
        textureWidth /= 2;
        textureHeight /= 2;
        width *= 0.5f;
        height *= 0.5f;
        transform = transform.scaled(0.5, 0.5);
    }

    ns::Ref<cg::Context> context = bitmapContextFor(pixelFormat, textureWidth, textureHeight);
    if (!context) {
        printFailure("Failed creating CGBitmapContext");
        return nullptr;
    }
    if (!sizeToFit) {
        context->clearRect(cg::makeRect(0, 0, float(textureWidth), float(textureHeight)));
        context->translateCTM(0, float(textureHeight) - height);
    } else {
        context->scaleCTM(float(textureWidth) / width, float(textureHeight) / height);
    }
    if (!transform.isIdentity())
        context->concatCTM(transform);
    context->drawImage(cg::makeRect(0, 0, float(image->width()), float(image->height())), image);

    const auto* drawn = static_cast<const uint8_t*>(context->data());
    const std::vector<uint8_t> converted = convertPixels(pixelFormat, drawn, size_t(textureWidth) * textureHeight);
    return createWithData(converted.empty() ? drawn : converted.data(), pixelFormat, textureWidth, textureHeight,
                          {width, height});
}
