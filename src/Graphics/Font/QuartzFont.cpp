/*
 * Measures and draws text with a font that may be absent, in which case widths are 0 and nothing
 * is drawn. Drawing goes through the longest drawTextFromCenter, which the shorter forms call with
 * defaults filled in.
 */
#include "Graphics/Font/QuartzFont.h"

#include "Host/CoreGraphics/Context.h"
#include "Host/CoreGraphics/Font.h"

#include <vector>

ns::Ref<QuartzFont> QuartzFont::assetFromFile(const std::string& name) { return createWithFontPath(name); }

ns::Ref<QuartzFont> QuartzFont::createWithFontPath(const std::string& name)
{
    ns::Ref<QuartzFont> font = ns::Ref<QuartzFont>::adopt(new QuartzFont());
    // The object is returned even when no font was found; the methods below therefore test _font.
    font->_font = cg::Font::createWithName(name);
    return font;
}

QuartzFont::~QuartzFont() = default;

float QuartzFont::widthOfText(const std::string& text, int size) const
{
    return _font ? _font->widthOfGlyphs(_font->glyphsForString(text), float(size)) : 0.0f;
}

float QuartzFont::baselineBelowCenter(int size) const
{
    // Size 40 with an x-height of 500 in 1000 units per em gives 40 * 0.5 * 0.5 = 10.
    return _font ? float(size) * (float(_font->xHeight()) / float(_font->unitsPerEm())) * 0.5f : 0.0f;
}

void QuartzFont::drawTextFromCenter(const std::string& text, cg::Point point, int size) const
{
    const cg::AffineTransform flipped{1, 0, 0, -1, 0, 0};
    drawTextFromCenter(text, point, size, cg::kTextFill, &flipped);
}

void QuartzFont::drawTextFromCenter(const std::string& text, cg::Point point, int size, int textDrawMode,
                                    const cg::AffineTransform* transform) const
{
    drawTextFromCenter(text, point, size, textDrawMode, transform, false);
}

void QuartzFont::drawTextFromCenter(const std::string& text, cg::Point point, int size, int textDrawMode,
                                    const cg::AffineTransform* transform, bool ignoreThreadAssert) const
{
    cg::Context* context = cg::currentContext();
    if (!context || !_font)
        return;
    context->setFont(_font.get());
    context->setFontSize(float(size));
    // Set before measuring, so both passes use the same matrix. It stays on the context
    // afterwards, as do the font, size and drawing mode.
    if (transform)
        context->setTextMatrix(*transform);
    const std::vector<cg::Glyph> glyphs = _font->glyphsForString(text);
    // Measure by drawing invisibly: the text position moves on by the advances.
    context->setTextDrawingMode(cg::kTextInvisible);
    context->showGlyphsAtPoint(0, 0, glyphs.data(), glyphs.size());
    // The invisible pass started at 0, so the position reached is the width. With width 100 and
    // centre 256, the visible pass starts at 206.
    const float width = context->getTextPosition().x;
    context->setTextDrawingMode(cg::TextDrawingMode(textDrawMode));
    context->showGlyphsAtPoint(point.x - width * 0.5f, point.y + baselineBelowCenter(size), glyphs.data(),
                               glyphs.size());
}
