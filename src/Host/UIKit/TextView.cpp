/*
 * Holds a string with its font, colour and alignment, and marks the view for redraw when one of
 * them is set. Typed input edits the end of the string: the delegate may refuse the change first
 * and is told once it is made, while setText bypasses the delegate. Gaining or losing first
 * responder status moves the keyboard and the caret.
 */
#include "Host/UIKit/TextView.h"

#include "Host/CoreGraphics/Context.h"
#include "Host/UIKit/Keyboard.h"

namespace ui {

TextView::TextView(const Rect& frame) : View(frame)
{
    setBackgroundColor(Color::whiteColor());
    setClipsToBounds(true);
}

void TextView::setText(const std::string& text)
{
    m_text = text;
    setNeedsDisplay();
}

void TextView::setFont(const Font& font)
{
    m_font = font;
    setNeedsDisplay();
}

void TextView::setTextColor(const Color& color)
{
    m_textColor = color;
    setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    setNeedsDisplay();
}

bool TextView::becomeFirstResponder()
{
    // A view that is already editing returns here, so the delegate is not asked a second time.
    if (isFirstResponder())
        return true;
    if (!m_editable || (m_delegate && !m_delegate->textViewShouldBeginEditing(*this)))
        return false;
    return View::becomeFirstResponder();
}

void TextView::didBecomeFirstResponder()
{
    Keyboard::show();
    setNeedsDisplay();
    if (m_delegate)
        m_delegate->textViewDidBeginEditing(*this);
}

void TextView::didResignFirstResponder()
{
    // During a handover the keyboard stays up for the next responder instead of being hidden and
    // shown again.
    if (!Responder::isHandingOver())
        Keyboard::hide();
    setNeedsDisplay();
    if (m_delegate)
        m_delegate->textViewDidEndEditing(*this);
}

void TextView::insertText(const std::string& text)
{
    // Holds the view through the delegate calls, which may release it, because members are still
    // used afterwards.
    ns::Ref<TextView> keep(this);
    if (m_delegate && !m_delegate->textViewShouldChangeText(*this, m_text.size(), 0, text))
        return;
    m_text += text;
    setNeedsDisplay();
    if (m_delegate)
        m_delegate->textViewDidChange(*this);
}

void TextView::deleteBackward()
{
    if (m_text.empty())
        return;
    ns::Ref<TextView> keep(this);
    // Shortens a copy so that a refusal leaves m_text untouched. If "abc" becomes "ab", the
    // delegate is asked about location 2, length 1.
    std::string shorter = m_text;
    eraseLastCharacter(shorter);
    if (m_delegate && !m_delegate->textViewShouldChangeText(*this, shorter.size(), m_text.size() - shorter.size(), ""))
        return;
    m_text = shorter;
    setNeedsDisplay();
    if (m_delegate)
        m_delegate->textViewDidChange(*this);
}

void TextView::touchesEnded(const TouchSet& touches, const Event&)
{
    if (m_editable && !touches.empty() && bounds().contains(touches.front()->locationInView(this)))
        becomeFirstResponder();
}

void TextView::drawRect(cg::Context& context, const Rect&)
{
    Rect area = bounds().insetBy(8, 8);
    context.setFillColor(m_textColor.cgColor());
    Size used{0, 0};
    if (!m_text.empty())
        used = drawInRect(m_text, {area.x(), area.y(), area.width(), 0}, m_font, LineBreakMode::WordWrap, m_alignment);
    if (isFirstResponder()) {
        // Wraps with the same font, width and mode as the drawing, so the caret's line count
        // matches the text.
        std::vector<std::string> lines = layoutLines(m_text, m_font, area.width(), LineBreakMode::WordWrap);
        float h = m_font.lineHeight();
        // Three lines put the caret two line heights down; no lines put it at the top.
        float y = area.y() + (lines.empty() ? 0 : h * static_cast<float>(lines.size() - 1));
        float x = area.x() + (lines.empty() ? 0 : widthOfString(lines.back(), m_font)) + 1;
        context.setFillColor({0.2f, 0.4f, 0.9f, 1});
        context.fillRect(cg::makeRect(x, y, 2, h));
    }
}

} // namespace ui
