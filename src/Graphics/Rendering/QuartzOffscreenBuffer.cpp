/*
 * Allocates zeroed pixel memory, wraps a Quartz bitmap context around it and later hands the same
 * bytes to a texture. Callers draw between Bind and Unbind, then generate the texture. The memory
 * is rounded up to powers of two, while the requested size travels along as the content size, so
 * users of the texture can tell picture from padding.
 */
#include "Graphics/Rendering/QuartzOffscreenBuffer.h"

#include "Graphics/OpenGL/Texture2D.h"
#include "Host/CoreGraphics/Context.h"

namespace {

// Doubles from 1 until the size fits: 100 gives 128, 64 stays 64, and zero or less gives 0.
int powerOfTwoNotBelow(int size)
{
    if (size <= 0)
        return 0;
    int p = 1;
    while (p < size)
        p <<= 1;
    return p;
}

} // namespace

onPointer<QuartzOffscreenBuffer> QuartzOffscreenBuffer::Create(int width, int height, bool grey, bool alpha)
{
    return onPointer<QuartzOffscreenBuffer>(new QuartzOffscreenBuffer(width, height, grey, alpha));
}

QuartzOffscreenBuffer::QuartzOffscreenBuffer(int width, int height, bool grey, bool alpha)
    : mGrey(grey), mAlpha(alpha), mPixelWidth(powerOfTwoNotBelow(width)), mPixelHeight(powerOfTwoNotBelow(height)),
      mWidth(width), mHeight(height)
{
    // Grey without alpha keeps one byte per pixel, the layout of its luminance texture.
    const int bytesPerPixel = grey ? (alpha ? 2 : 1) : 4;
    // Widened before multiplying so the product is not limited to int. A 100 x 60 RGB buffer takes
    // 128 x 64 x 4 = 32768 bytes.
    mPixels.assign(size_t(mPixelWidth) * size_t(mPixelHeight) * size_t(bytesPerPixel), 0);
    // The byte order flag binds to the colour branch only. It fixes the memory order as red,
    // green, blue, fourth byte, which the texture copy relies on.
    const uint32_t info =
        grey ? (alpha ? cg::kImageAlphaPremultipliedLast : cg::kImageAlphaNone)
             : (alpha ? cg::kImageAlphaPremultipliedLast : cg::kImageAlphaNoneSkipLast) | cg::kBitmapByteOrder32Big;
    // The context draws straight into mPixels, so the vector must not be resized from here on.
    // Being declared after it, the context is also released before it.
    mContext = cg::Context::createBitmap(mPixels.data(), mPixelWidth, mPixelHeight, 8,
                                         size_t(mPixelWidth) * size_t(bytesPerPixel),
                                         grey ? cg::ColorSpace::DeviceGray : cg::ColorSpace::DeviceRGB, info);
}

QuartzOffscreenBuffer::~QuartzOffscreenBuffer() = default;

void QuartzOffscreenBuffer::Bind() { cg::pushContext(mContext.get()); }

// Pops whatever context is on top, so nested binds must be undone in reverse order.
void QuartzOffscreenBuffer::Unbind() { cg::popContext(); }

ns::Ref<Texture2D> QuartzOffscreenBuffer::GenerateTexture2DFromData() const
{
    const cg::Size content{float(mWidth), float(mHeight)};
    if (mGrey)
        return Texture2D::createWithData(mPixels.data(), mAlpha ? kTexture2DPixelFormat_LA88 : kTexture2DPixelFormat_L8,
                                         unsigned(mPixelWidth), unsigned(mPixelHeight), content);
    if (mAlpha)
        return Texture2D::createWithData(mPixels.data(), kTexture2DPixelFormat_RGBA8888, unsigned(mPixelWidth),
                                         unsigned(mPixelHeight), content);
    // RGB without alpha has a skipped fourth byte; the RGB888 texture takes three.
    std::vector<uint8_t> rgb(size_t(mPixelWidth) * size_t(mPixelHeight) * 3);
    // Pixel i moves from byte i * 4 to byte i * 3: pixel 2 goes from bytes 8-10 to 6-8, and byte
    // 11 is dropped.
    for (size_t i = 0, n = rgb.size() / 3; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            rgb[i * 3 + size_t(c)] = mPixels[i * 4 + size_t(c)];
    return Texture2D::createWithData(rgb.data(), kTexture2DPixelFormat_RGB888, unsigned(mPixelWidth),
                                     unsigned(mPixelHeight), content);
}
