/*
 * Draws filled rectangles and short text through whichever Quartz context is current at each call.
 * Colour and blending go straight into that context and are not remembered here, while positions
 * go through a stack of transforms kept here and applied to coordinates before they are handed
 * over. Pushing and popping that stack also pushes and pops the current context, so the calls must
 * be paired. Without a current context, colour, blending and drawing calls do nothing.
 */
#include "Graphics/Rendering/RendererQuartz.h"

#include "Host/CoreGraphics/Context.h"
#include "Host/CoreGraphics/Font.h"

#include <mutex>

namespace {

constexpr float cgStringFontSize = 12.0f;

cg::Font* stringFont()
{
    static ns::Ref<cg::Font> font;
    static std::once_flag once;
    // call_once makes threads that arrive together wait for one creation. A null result is kept
    // for good, which is why callers test the font.
    std::call_once(once, [] { font = cg::Font::createWithName("ArialMT"); });
    return font.get();
}

} // namespace

// The stack starts with one identity, and popMatrix keeps the last entry, so back() is valid
// everywhere.
RendererQuartz::RendererQuartz() : mTransforms{cg::AffineTransform::identity()} {}

RendererQuartz::~RendererQuartz() = default;

void RendererQuartz::pushMatrix()
{
    mTransforms.push_back(mTransforms.back());
    cg::pushContext(cg::currentContext());
}

void RendererQuartz::popMatrix()
{
    cg::popContext();
    if (mTransforms.size() > 1)
        mTransforms.pop_back();
}

void RendererQuartz::loadIdentity() { mTransforms.back() = cg::AffineTransform::identity(); }

void RendererQuartz::setCurrentColor(float r, float g, float b, float a)
{
    if (cg::Context* context = cg::currentContext())
        context->setRGBFillColor(r, g, b, a);
}

void RendererQuartz::setCurrentBlendingMode(VyglBlendingMode mode)
{
    // Only additive has a mode of its own; alpha and subtractive both become source atop.
    if (cg::Context* context = cg::currentContext())
        context->setBlendMode(mode == kVyglBlendingAdditive ? cg::kBlendModePlusLighter : cg::kBlendModeSourceAtop);
}

void RendererQuartz::applyRotation(float angle, float x, float y, float z)
{
    // The new transform goes first in the concatenation, so it acts on points before the older
    // ones: after a translation by 10, a scale by 2 takes x = 1 to 12, not 22.
    mTransforms.back() = cg::AffineTransform::concat(cg::AffineTransform::rotation(angle), mTransforms.back());
}

void RendererQuartz::applyScale(float x, float y, float z)
{
    mTransforms.back() = cg::AffineTransform::concat(cg::AffineTransform::scale(x, y), mTransforms.back());
}

void RendererQuartz::applyTranslation(float x, float y, float z)
{
    mTransforms.back() = cg::AffineTransform::concat(cg::AffineTransform::translation(x, y), mTransforms.back());
}

void RendererQuartz::renderRect(float x, float y, float width, float height)
{
    if (cg::Context* context = cg::currentContext())
        context->fillRect(cg::applyToRect(mTransforms.back(), cg::makeRect(x, y, width, height)));
}

void RendererQuartz::renderString(char const* text)
{
    cg::Context* context = cg::currentContext();
    cg::Font* font = stringFont();
    if (!context || !font || !text)
        return;
    // Only the origin is transformed; the glyphs stay at 12 units whatever scale or rotation is on
    // the stack.
    const cg::Point origin = mTransforms.back().apply({0, 0});
    const std::vector<cg::Glyph> glyphs = font->glyphsForString(text);
    // Font units to drawing units: an ascent of 1500 in an em of 2000 gives 9.
    const float ascent = cgStringFontSize * float(font->ascent()) / float(font->unitsPerEm());
    context->saveGState();
    context->setFont(font);
    context->setFontSize(cgStringFontSize);
    // Views draw in flipped (y down) contexts: glyphs are flipped back upright, and the
    // baseline lies one ascent below the top of the line.
    context->setTextMatrix({1, 0, 0, -1, 0, 0});
    context->setTextDrawingMode(cg::kTextFill);
    context->showGlyphsAtPoint(origin.x, origin.y + ascent, glyphs.data(), glyphs.size());
    context->restoreGState();
}

onVector2 RendererQuartz::getStringSizeWithActiveFont(char const* text)
{
    cg::Font* font = stringFont();
    if (!font || !text)
        return {};
    const float unit = cgStringFontSize / float(font->unitsPerEm());
    // Descent is negative below the baseline, so subtracting it adds: (1500 + 400 + 100) * 12 /
    // 2000 = 12.
    const float height = float(font->ascent() - font->descent() + font->leading()) * unit;
    return {font->widthOfGlyphs(font->glyphsForString(text), cgStringFontSize), height};
}

void RendererQuartz::addRoundedRectToPath(cg::Context* context, cg::Rect rect, float ovalWidth, float ovalHeight)
{
    // Square corners take the plain path, since the sizes are divisors below.
    if (ovalWidth == 0 || ovalHeight == 0) {
        context->addRect(rect);
        return;
    }
    context->saveGState();
    context->translateCTM(rect.minX(), rect.minY());
    // In this scale a corner is a circle of radius 1, so ovalWidth and ovalHeight are corner
    // radii: 100 by 40 with radii of 10 becomes 10 by 4.
    context->scaleCTM(ovalWidth, ovalHeight);
    const float fw = rect.width() / ovalWidth;
    const float fh = rect.height() / ovalHeight;
    context->moveToPoint(fw, fh / 2);
    context->addArcToPoint(fw, fh, fw / 2, fh, 1);
    context->addArcToPoint(0, fh, 0, fh / 2, 1);
    context->addArcToPoint(0, 0, fw / 2, 0, 1);
    context->addArcToPoint(fw, 0, fw, fh / 2, 1);
    context->closePath();
    // Points are transformed as they are added, so the path keeps its shape when the scale is
    // undone.
    context->restoreGState();
}

void RendererQuartz::fillRoundedRect(cg::Context* context, cg::Rect rect, float ovalWidth, float ovalHeight)
{
    // Drops any path left in the context, which would otherwise be filled too.
    context->beginPath();
    addRoundedRectToPath(context, rect, ovalWidth, ovalHeight);
    context->fillPath();
}
