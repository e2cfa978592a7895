#pragma once
// A label: text in a font and colour, aligned, wrapped or truncated over numberOfLines
// (0: as many as fit), with an optional shadow. Vertically centred, as the platform does.

#include "Host/UIKit/Font.h"
#include "Host/UIKit/View.h"

namespace ui {

class Label : public View
{
public:
    explicit Label(const Rect& frame = {});
    static ns::Ref<Label> create(const Rect& frame = {}) { return ns::make<Label>(frame); }

    const std::string& text() const { return m_text; }
    void setText(const std::string& text);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    Color textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    // No shadow while the colour is clear.
    Color shadowColor() const { return m_shadowColor; }
    void setShadowColor(const Color& color);
    Size shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(Size offset);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool adjustsFontSizeToFitWidth() const { return m_adjusts; }
    void setAdjustsFontSizeToFitWidth(bool on) { m_adjusts = on; }

    void drawRect(cg::Context& context, const Rect& rect) override;
    Size sizeThatFits(Size size) const override;

private:
    std::string m_text;
    Font m_font = Font::systemFontOfSize(17);
    Color m_textColor = Color::blackColor();
    TextAlignment m_alignment = TextAlignment::Left;
    LineBreakMode m_lineBreakMode = LineBreakMode::TailTruncation;
    int m_numberOfLines = 1;
    Color m_shadowColor;
    Size m_shadowOffset{0, -1};
    bool m_enabled = true;
    bool m_adjusts = false;
};

} // namespace ui
