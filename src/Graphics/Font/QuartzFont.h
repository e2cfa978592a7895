#pragma once
// The TrueType font asset (resource type "ttf"), drawn with Quartz glyph drawing into the
// calling thread's current Quartz context. Characters map to glyphs through the font's own
// character map, so any font file draws the right letters.

#include "Host/CoreGraphics/Geometry.h"
#include "Host/Foundation/Object.h"

#include <string>

namespace cg {
class Font;
}

class QuartzFont : public ns::Object
{
public:
    // How the asset repository loads the font (the name without extension). A missing font
    // still gives a loaded asset that draws nothing, so its slot is not loaded again at
    // every use.
    static ns::Ref<QuartzFont> assetFromFile(const std::string& name);
    // The font resource `name` of type "ttf" (names the host maps to free fonts included);
    // a font without a file draws nothing.
    static ns::Ref<QuartzFont> createWithFontPath(const std::string& name);
    ~QuartzFont() override;

    // The font counts for 8 bytes in the asset repository's memory accounting.
    int getAssetSize() const { return 8; }
    const cg::Font* font() const { return _font.get(); }

    // The advance width of the text at the size (what drawTextFromCenter centres); 0 without a
    // font file.
    float widthOfText(const std::string& text, int size) const;

    // How far below the point drawTextFromCenter puts the baseline at the size: half the height
    // of the lower-case body (0 without a font file).
    float baselineBelowCenter(int size) const;

    // Text centred horizontally on the point and its lower-case body centred vertically;
    // fill mode and the text matrix (1, 0, 0, -1, 0, 0) for y-down contexts.
    void drawTextFromCenter(const std::string& text, cg::Point point, int size) const;
    // `textDrawMode` a Quartz text drawing mode; `transform` the text matrix, or null to keep
    // the context's.
    void drawTextFromCenter(const std::string& text, cg::Point point, int size, int textDrawMode,
                            const cg::AffineTransform* transform) const;
    void drawTextFromCenter(const std::string& text, cg::Point point, int size, int textDrawMode,
                            const cg::AffineTransform* transform, bool ignoreThreadAssert) const;

private:
    QuartzFont() = default;
    ns::Ref<cg::Font> _font;
};
