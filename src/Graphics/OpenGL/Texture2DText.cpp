// Texture2D holding a string: drawn white into a grey bitmap whose grey becomes the alpha of
// an alpha-only texture, so the text takes the colour it is drawn with.

#include "Graphics/OpenGL/Texture2D.h"

#include "Graphics/Rendering/QuartzText.h"
#include "Host/CoreGraphics/Context.h"
#include "Host/CoreGraphics/Font.h"

#include <cstdio>

namespace {

const char* const cgFunctionName = "-[Texture2D(Text) initWithString:dimensions:alignment:font:]";

// Leaves 0, 1 and powers of two as they are and rounds the rest up: 100 becomes 128.
unsigned nextPowerOfTwo(unsigned d)
{
    if (d <= 1 || (d & (d - 1)) == 0)
        return d;
    unsigned p = 1;
    while (p < d)
        p <<= 1;
    return p;
}

} // namespace

// The bitmap has power-of-two sides, while `dimensions` is passed on as the content size, which
// keeps the padding out of the picture. Returns null without a font or a bitmap.
ns::Ref<Texture2D> Texture2D::createWithString(const std::string& text, cg::Size dimensions, int alignment,
                                               const cg::Font* font, float fontSize)
{
    if (!font) {
        std::printf("%s: %s\n", cgFunctionName, "Invalid font");
        std::fflush(stdout);
        return nullptr;
    }
    const unsigned width = nextPowerOfTwo(unsigned(dimensions.width));
    const unsigned height = nextPowerOfTwo(unsigned(dimensions.height));
    ns::Ref<cg::Context> context = cg::Context::createBitmap(nullptr, int(width), int(height), 8, 0,
                                                             cg::ColorSpace::DeviceGray, cg::kImageAlphaNone);
    if (!context) {
        std::printf("%s: %s\n", cgFunctionName, "Failed creating CGBitmapContext");
        std::fflush(stdout);
        return nullptr;
    }
    context->setGrayFillColor(1.0f, 1.0f);
    // Together these turn y into height - y, so that y = 0 is the top and y grows downward. In the
    // opposite order y would become -(y + height), outside the bitmap.
    context->translateCTM(0.0f, float(height));
    context->scaleCTM(1.0f, -1.0f);
    // The bitmap is the current context only until popContext, so the two calls must stay paired.
    cg::pushContext(context.get());
    quartztext::drawInRect(*context, text, cg::makeRect(0, 0, dimensions.width, dimensions.height), *font, fontSize,
                           alignment);
    cg::popContext();
    // One grey byte per texel is already the A8 layout, so no conversion is needed.
    return createWithData(context->data(), kTexture2DPixelFormat_A8, width, height, dimensions);
}

ns::Ref<Texture2D> Texture2D::createWithString(const std::string& text, cg::Size dimensions, int alignment,
                                               const std::string& fontName, float fontSize)
{
    // If this yields null, the other overload reports the invalid font and returns null.
    ns::Ref<cg::Font> font = cg::Font::createWithName(fontName);
    return createWithString(text, dimensions, alignment, font.get(), fontSize);
}
