#include "Host/UIKit/TextField.h"

#include "Host/CoreGraphics/Context.h"
#include "Host/UIKit/Keyboard.h"

namespace ui {

void eraseLastCharacter(std::string& text)
{
    while (!text.empty()) {
        unsigned char c = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((c & 0xC0) != 0x80)
            break;
    }
}

TextField::TextField(const Rect& frame) : Control(frame) { setBackgroundColor(Color::clearColor()); }

TextField::~TextField() = default;

void TextField::setText(const std::string& text)
{
    m_text = text;
    setNeedsDisplay();
}

void TextField::setPlaceholder(const std::string& placeholder)
{
    m_placeholder = placeholder;
    setNeedsDisplay();
}

void TextField::setFont(const Font& font)
{
    m_font = font;
    setNeedsDisplay();
}

void TextField::setTextColor(const Color& color)
{
    m_textColor = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style)
{
    m_borderStyle = style;
    setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool on)
{
    m_traits.secureTextEntry = on;
    setNeedsDisplay();
}

bool TextField::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder() || (m_delegate && !m_delegate->textFieldShouldBeginEditing(*this)))
        return false;
    return Control::becomeFirstResponder();
}

bool TextField::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    if (m_delegate && !m_delegate->textFieldShouldEndEditing(*this))
        return false;
    return Control::resignFirstResponder();
}

void TextField::didBecomeFirstResponder()
{
    if (m_clearsOnBegin)
        m_text.clear();
    Keyboard::show();
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    if (m_delegate)
        m_delegate->textFieldDidBeginEditing(*this);
}

void TextField::didResignFirstResponder()
{
    if (!Responder::isHandingOver())
        Keyboard::hide();
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    if (m_delegate)
        m_delegate->textFieldDidEndEditing(*this);
}

void TextField::insertText(const std::string& text)
{
    ns::Ref<TextField> keep(this);
    if (text == "\n") {
        if (!m_delegate || m_delegate->textFieldShouldReturn(*this))
            sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
        return;
    }
    // One line: line breaks in pasted text become spaces.
    std::string clean = text;
    for (char& c : clean)
        if (c == '\n' || c == '\r')
            c = ' ';
    if (m_delegate && !m_delegate->textFieldShouldChangeCharacters(*this, m_text.size(), 0, clean))
        return;
    m_text += clean;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventEditingChanged);
}

void TextField::deleteBackward()
{
    if (m_text.empty())
        return;
    std::string shorter = m_text;
    eraseLastCharacter(shorter);
    if (m_delegate &&
        !m_delegate->textFieldShouldChangeCharacters(*this, shorter.size(), m_text.size() - shorter.size(), ""))
        return;
    m_text = shorter;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventEditingChanged);
}

void TextField::touchesEnded(const TouchSet& touches, const Event& event)
{
    ns::Ref<TextField> keep(this);
    bool inside = !touches.empty() && bounds().contains(touches.front()->locationInView(this));
    Control::touchesEnded(touches, event);
    if (inside && isEnabled())
        becomeFirstResponder();
}

void TextField::drawRect(cg::Context& context, const Rect&)
{
    Rect b = bounds();
    if (m_borderStyle == TextBorderStyle::RoundedRect || m_borderStyle == TextBorderStyle::Bezel ||
        m_borderStyle == TextBorderStyle::Line) {
        Rect r = b.insetBy(0.5f, 0.5f);
        float radius = m_borderStyle == TextBorderStyle::RoundedRect ? 6.f : 0.f;
        context.beginPath();
        if (radius > 0) {
            context.moveToPoint(r.minX() + radius, r.minY());
            context.addArcToPoint(r.maxX(), r.minY(), r.maxX(), r.maxY(), radius);
            context.addArcToPoint(r.maxX(), r.maxY(), r.minX(), r.maxY(), radius);
            context.addArcToPoint(r.minX(), r.maxY(), r.minX(), r.minY(), radius);
            context.addArcToPoint(r.minX(), r.minY(), r.maxX(), r.minY(), radius);
            context.closePath();
        } else {
            context.addRect(r);
        }
        context.setFillColor({1, 1, 1, 1});
        context.setStrokeColor({0.5f, 0.5f, 0.5f, 1});
        context.setLineWidth(1);
        context.drawPath(cg::kPathFillStroke);
    }
    float inset = m_borderStyle == TextBorderStyle::None ? 0.f : 6.f;
    Rect area = b.insetBy(inset, 0);
    std::string shown = m_text;
    if (m_traits.secureTextEntry) {
        shown.clear();
        for (size_t i = 0; i < m_text.size(); ++i)
            if ((static_cast<unsigned char>(m_text[i]) & 0xC0) != 0x80)
                shown += "\xE2\x80\xA2"; // a bullet per character
    }
    bool placeholder = shown.empty();
    if (placeholder)
        shown = m_placeholder;
    float h = m_font.lineHeight();
    Rect line{area.x(), area.midY() - h / 2, area.width(), h};
    context.setFillColor(placeholder ? cg::Color{0.7f, 0.7f, 0.7f, 1} : m_textColor.cgColor());
    if (!shown.empty())
        drawInRect(shown, line, m_font, LineBreakMode::Clip, m_alignment);
    if (isFirstResponder()) {
        float x = line.x() + (placeholder ? 0 : std::min(line.width(), widthOfString(shown, m_font))) + 1;
        context.setFillColor({0.2f, 0.4f, 0.9f, 1});
        context.fillRect(cg::makeRect(x, line.y(), 2, h));
    }
}

} // namespace ui
