/*
 * Holds a label's text and style and paints them on demand. The setters store a value and mark the
 * view for redraw; drawRect then works from the stored state: it settles the font size, the line
 * limit and the break mode, lays the text out into lines, centres that block vertically and draws
 * it, over its shadow if there is one.
 */
#include "Host/UIKit/Label.h"

#include "Host/CoreGraphics/Context.h"

namespace ui {

Label::Label(const Rect& frame) : View(frame)
{
    setBackgroundColor(Color::whiteColor());
    setUserInteractionEnabled(false);
}

void Label::setText(const std::string& text)
{
    // Setting the same text again costs no redraw.
    if (text == m_text)
        return;
    m_text = text;
    setNeedsDisplay();
}

void Label::setFont(const Font& font)
{
    m_font = font;
    setNeedsDisplay();
}

void Label::setTextColor(const Color& color)
{
    m_textColor = color;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    m_lineBreakMode = mode;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines)
{
    m_numberOfLines = lines;
    setNeedsDisplay();
}

void Label::setShadowColor(const Color& color)
{
    m_shadowColor = color;
    setNeedsDisplay();
}

void Label::setShadowOffset(Size offset)
{
    m_shadowOffset = offset;
    setNeedsDisplay();
}

void Label::setEnabled(bool enabled)
{
    m_enabled = enabled;
    setNeedsDisplay();
}

// A single-line label ignores the offered size and reports its text's full width. Otherwise the
// text is wrapped to the offered width, and the widest line is rounded up to a whole point.
Size Label::sizeThatFits(Size size) const
{
    if (m_numberOfLines == 1)
        return sizeWithFont(m_text, m_font);
    float width = size.width > 0 ? size.width : 0;
    std::vector<std::string> lines = layoutLines(m_text, m_font, width, LineBreakMode::WordWrap, m_numberOfLines);
    float w = 0;
    for (const auto& line : lines)
        w = std::max(w, widthOfString(line, m_font));
    return {std::ceil(w), m_font.lineHeight() * static_cast<float>(lines.size())};
}

void Label::drawRect(cg::Context& context, const Rect&)
{
    if (m_text.empty() || !m_font.isValid())
        return;
    Rect b = bounds();
    Font font = m_font;
    if (m_adjusts && m_numberOfLines == 1) {
        float w = widthOfString(m_text, font);
        // Shrinks in proportion to the overflow, but not below 6 points: 17-point text 200 wide in
        // a label 100 wide is drawn at 8.5.
        if (w > b.width() && w > 0)
            font = font.fontWithSize(std::max(6.f, font.pointSize() * b.width() / w));
    }
    float lineHeight = font.lineHeight();
    // Whole lines that fit, and at least one even in a label lower than a line: height 50 with
    // lines of 20 gives 2. A positive numberOfLines can only lower this.
    int fit = std::max(1, static_cast<int>(b.height() / lineHeight));
    int maxLines = m_numberOfLines > 0 ? std::min(m_numberOfLines, fit) : fit;
    LineBreakMode mode =
        m_numberOfLines == 1 && m_lineBreakMode == LineBreakMode::WordWrap ? LineBreakMode::Clip : m_lineBreakMode;
    std::vector<std::string> lines = layoutLines(m_text, font, b.width(), mode, maxLines);
    float textHeight = lineHeight * static_cast<float>(lines.size());
    float top = b.y() + (b.height() - textHeight) / 2;
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i)
        joined += (i ? "\n" : "") + lines[i];
    Rect textRect{b.x(), top, b.width(), textHeight};
    Color color = m_enabled ? m_textColor : m_textColor.withAlpha(m_textColor.alpha * 0.5f);
    if (!m_shadowColor.isClear()) {
        context.setFillColor(m_shadowColor.cgColor());
        // The lines are already broken, so Clip is used here. The shadow goes first so that the
        // text covers it.
        drawInRect(joined, textRect.offsetBy(m_shadowOffset.width, m_shadowOffset.height), font, LineBreakMode::Clip,
                   m_alignment);
    }
    context.setFillColor(color.cgColor());
    drawInRect(joined, textRect, font, LineBreakMode::Clip, m_alignment);
}

} // namespace ui
