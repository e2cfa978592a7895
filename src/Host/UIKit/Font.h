#pragma once
// A font at a size, and string measuring and drawing with it. Measuring and drawing share
// one layout, so measured sizes are what gets drawn. Drawing goes into the current context
// of the calling thread (cg::currentContext), with its fill colour, y down as in views.

#include "Host/CoreGraphics/Font.h"
#include "Host/UIKit/Geometry.h"

#include <string>
#include <vector>

namespace ui {

enum class LineBreakMode {
    WordWrap = 0,
    CharacterWrap = 1,
    Clip = 2,
    HeadTruncation = 3,
    TailTruncation = 4,
    MiddleTruncation = 5,
};

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

class Font
{
public:
    static Font systemFontOfSize(float size);
    static Font boldSystemFontOfSize(float size);
    // Null font (isValid false) when the name is unknown.
    static Font fontWithName(const std::string& name, float size);
    static float labelFontSize() { return 17; }
    static float buttonFontSize() { return 18; }
    static float systemFontSize() { return 14; }

    Font() = default;
    bool isValid() const { return m_font != nullptr; }
    float pointSize() const { return m_size; }
    Font fontWithSize(float size) const { return Font(m_font, size); }
    cg::Font* cgFont() const { return m_font.get(); }
    float ascender() const;
    float descender() const; // negative
    float lineHeight() const;

private:
    Font(ns::Ref<cg::Font> font, float size) : m_font(std::move(font)), m_size(size) {}
    ns::Ref<cg::Font> m_font;
    float m_size = 0;
};

// The lines of a text laid out in a width (0 or less: no limit), at most `maxLines` lines
// (0: any), the last cut with "..." under tail truncation when text is left over.
std::vector<std::string> layoutLines(const std::string& text, const Font& font, float width, LineBreakMode mode,
                                     int maxLines = 0);
float widthOfString(const std::string& text, const Font& font);

// Platform string measuring and drawing.
Size sizeWithFont(const std::string& text, const Font& font);
Size sizeWithFont(const std::string& text, const Font& font, Size constrainedTo, LineBreakMode mode);
Size drawAtPoint(const std::string& text, Point point, const Font& font);
Size drawInRect(const std::string& text, const Rect& rect, const Font& font,
                LineBreakMode mode = LineBreakMode::WordWrap, TextAlignment alignment = TextAlignment::Left);

} // namespace ui
