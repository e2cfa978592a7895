/*
 * Turns keys, typed text and touches into moves and edits of a TextEditing, and draws the result
 * with its selection, caret and border. User edits pass through change(), which asks the delegate,
 * applies the change and only then sends the changed event; setText() bypasses it. Gaining focus
 * settles the caret and shows the keyboard before the delegate is told. drawRect() sets m_scroll,
 * which textOriginX() and through it offsetAtX() read, so a touch is matched against the scroll
 * last drawn.
 */
#include "Host/UIKit/TextField.h"

#include "Host/CoreGraphics/Context.h"
#include "Host/UIKit/Keyboard.h"
#include "Host/UIKit/Pasteboard.h"
#include "Host/UIKit/Window.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ui {

namespace {

// A secure field shows one bullet per character.
constexpr char kBullet[] = "\xE2\x80\xA2";
constexpr size_t kBulletBytes = sizeof(kBullet) - 1;

// Views that take no part on screen: hidden, fully transparent, or outside any window.
bool isShownOnScreen(const View* view)
{
    // The walk takes in the ancestors, since a field inside a hidden or transparent parent can't
    // be seen even if its own flags say it is visible.
    for (const View* v = view; v; v = v->superview())
        if (v->isHidden() || v->alpha() <= 0.f)
            return false;
    return view->window() != nullptr;
}

void collectFields(View* view, std::vector<TextField*>& out)
{
    if (auto* field = dynamic_cast<TextField*>(view))
        out.push_back(field);
    for (const ns::Ref<View>& child : view->subviews())
        collectFields(child.get(), out);
}

} // namespace

void eraseLastCharacter(std::string& text)
{
    // Continuation bytes go first and the lead byte ends the loop: "é" (C3 A9) loses A9, then C3.
    // An empty string is left as it is.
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
    m_editing.setText(text);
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
        m_editing.setText({});
    else
        m_editing.moveToEnd(false);
    Keyboard::show();
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    if (m_delegate)
        m_delegate->textFieldDidBeginEditing(*this);
}

void TextField::didResignFirstResponder()
{
    m_dragging = false;
    m_editing.moveToEnd(false);
    // While focus passes straight to another responder the keyboard stays up, rather than hiding
    // and showing again.
    if (!Responder::isHandingOver())
        Keyboard::hide();
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    if (m_delegate)
        m_delegate->textFieldDidEndEditing(*this);
}

bool TextField::change(const TextEditing::Change& change)
{
    if (m_delegate &&
        !m_delegate->textFieldShouldChangeCharacters(*this, change.location, change.length, change.replacement))
        return false;
    m_editing.apply(change);
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventEditingChanged);
    return true;
}

void TextField::insertText(const std::string& text)
{
    // Holds a reference to the field, since a delegate or action called below may drop the last
    // other one while this method still uses the members.
    ns::Ref<TextField> keep(this);
    if (text == "\n") {
        if (!m_delegate || m_delegate->textFieldShouldReturn(*this))
            sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
        return;
    }
    // One line: line breaks in pasted text become spaces.
    std::string clean = text;
    // Each break byte is replaced singly, so "a\r\nb" gets two spaces. No byte of a multi-byte
    // UTF-8 character can equal either break.
    for (char& c : clean)
        if (c == '\n' || c == '\r')
            c = ' ';
    change(m_editing.insertion(clean));
}

void TextField::deleteBackward()
{
    ns::Ref<TextField> keep(this);
    if (auto removal = m_editing.backwardDeletion())
        change(*removal);
}

void TextField::copySelection()
{
    if (!m_traits.secureTextEntry && m_editing.hasSelection())
        Pasteboard::setText(m_editing.selectedText());
}

bool TextField::handleKey(Key key, KeyModifiers modifiers)
{
    if (!isFirstResponder())
        return false;
    ns::Ref<TextField> keep(this);
    bool const shift = modifiers.shift;
    switch (key) {
    case Key::Left:
        modifiers.control ? m_editing.moveWordLeft(shift) : m_editing.moveLeft(shift);
        break;
    case Key::Right:
        modifiers.control ? m_editing.moveWordRight(shift) : m_editing.moveRight(shift);
        break;
    case Key::Up:
    case Key::Home:
        m_editing.moveToStart(shift);
        break;
    case Key::Down:
    case Key::End:
        m_editing.moveToEnd(shift);
        break;
    case Key::Delete:
        if (auto removal = m_editing.forwardDeletion())
            change(*removal);
        return true;
    case Key::Tab:
        if (TextField* next = neighbour(!shift))
            next->becomeFirstResponder();
        return true;
    case Key::A:
        // A letter without Ctrl is ordinary typing and is left to insertText().
        if (!modifiers.control)
            return false;
        m_editing.selectAll();
        break;
    case Key::C:
        if (!modifiers.control)
            return false;
        copySelection();
        return true;
    case Key::X:
        if (!modifiers.control)
            return false;
        // A secure field's text never leaves it, so it is not cut either.
        if (!m_traits.secureTextEntry && m_editing.hasSelection()) {
            // Copied first because the change erases it; the pasteboard is written only once the
            // delegate has let the text go.
            std::string const cut = m_editing.selectedText();
            if (change(m_editing.insertion({})))
                Pasteboard::setText(cut);
        }
        return true;
    case Key::V:
        if (!modifiers.control)
            return false;
        // An empty pasteboard must not erase the selection. A lone line break is turned into a
        // space here, since insertText() would take it for Return.
        if (std::string const pasted = Pasteboard::text(); !pasted.empty())
            insertText(pasted == "\n" ? std::string(" ") : pasted);
        return true;
    default:
        return false;
    }
    setNeedsDisplay();
    return true;
}

TextField* TextField::neighbour(bool forward) const
{
    Window* window = this->window();
    if (!window)
        return nullptr;
    std::vector<TextField*> fields;
    collectFields(window, fields);
    // This field stays in the list even if it is disabled or hidden, as its position is needed to
    // find the ones beside it.
    std::erase_if(fields, [this](TextField* f) {
        return f != this && (!f->isEnabled() || !f->isUserInteractionEnabled() || !isShownOnScreen(f));
    });
    auto placeOf = [window](TextField* f) { return f->convertRectToView(f->bounds(), window); };
    // Reading order: rows from the top (fields whose tops are within a few points share a row),
    // then from the left.
    std::stable_sort(fields.begin(), fields.end(), [&](TextField* a, TextField* b) {
        Rect const ra = placeOf(a), rb = placeOf(b);
        if (std::fabs(ra.minY() - rb.minY()) > 4.f)
            return ra.minY() < rb.minY();
        return ra.minX() < rb.minX();
    });
    auto here = std::find(fields.begin(), fields.end(), this);
    if (here == fields.end() || fields.size() < 2)
        return nullptr;
    size_t const index = static_cast<size_t>(here - fields.begin());
    size_t const count = fields.size();
    // Wraps at both ends: of 3 fields, back from index 0 is (0 + 3 - 1) % 3 = 2. Adding count
    // first keeps the unsigned value from going below zero.
    return fields[forward ? (index + 1) % count : (index + count - 1) % count];
}

void TextField::touchesBegan(const TouchSet& touches, const Event& event)
{
    ns::Ref<TextField> keep(this);
    // A touch on an unfocused field is left to touchesEnded(), which gives it focus.
    if (isFirstResponder() && isEnabled() && !touches.empty()) {
        Touch const& touch = *touches.front();
        size_t const offset = offsetAtX(touch.locationInView(this).x);
        if (touch.tapCount() >= 2) {
            // Selecting by word would show where the words of the hidden text lie.
            if (m_traits.secureTextEntry)
                m_editing.selectAll();
            else
                m_editing.selectWordAt(offset);
            m_dragging = false;
        } else {
            m_editing.setCaret(offset, false);
            m_dragging = true;
        }
        setNeedsDisplay();
    }
    Control::touchesBegan(touches, event);
}

void TextField::touchesMoved(const TouchSet& touches, const Event& event)
{
    if (m_dragging && isFirstResponder() && !touches.empty()) {
        // The anchor stays where touchesBegan() put it, so dragging back past it selects to the
        // left.
        m_editing.setCaret(offsetAtX(touches.front()->locationInView(this).x), true);
        setNeedsDisplay();
    }
    Control::touchesMoved(touches, event);
}

void TextField::touchesEnded(const TouchSet& touches, const Event& event)
{
    ns::Ref<TextField> keep(this);
    m_dragging = false;
    bool inside = !touches.empty() && bounds().contains(touches.front()->locationInView(this));
    Control::touchesEnded(touches, event);
    // Gaining focus moves the caret to the end, so the tapped place is set after it. With
    // m_clearsOnBegin the text was just emptied and there is no place to find.
    if (inside && isEnabled() && !isFirstResponder() && becomeFirstResponder() && !m_clearsOnBegin) {
        m_editing.setCaret(offsetAtX(touches.front()->locationInView(this).x), false);
        setNeedsDisplay();
    }
}

std::string TextField::shownText() const
{
    if (!m_traits.secureTextEntry)
        return m_editing.text();
    std::string shown;
    for (size_t i = characterCount(m_editing.text()); i > 0; --i)
        shown += kBullet;
    return shown;
}

size_t TextField::shownOffset(size_t offset) const
{
    if (!m_traits.secureTextEntry)
        return offset;
    // In a secure field "aé" at offset 3 is 2 characters, so it lands at byte 6 of the bullets.
    return characterCount(m_editing.text().substr(0, offset)) * kBulletBytes;
}

Rect TextField::textArea() const
{
    float const inset = m_borderStyle == TextBorderStyle::None ? 0.f : 6.f;
    Rect const area = bounds().insetBy(inset, 0);
    float const h = m_font.lineHeight();
    // One line centred in the height: a bordered 100 by 30 field with a line height of 16 gives x
    // 6, y 7, width 88, height 16.
    return {area.x(), area.midY() - h / 2, area.width(), h};
}

float TextField::textOriginX() const
{
    Rect const line = textArea();
    float const width = widthOfString(shownText(), m_font);
    // The 3 spare points leave room for the 2 point caret. drawRect() uses the same test, so the
    // two agree on when a text scrolls; a text too long for the line ignores the alignment.
    if (width + 3 <= line.width()) {
        switch (m_alignment) {
        case TextAlignment::Center:
            return line.x() + (line.width() - width) / 2;
        case TextAlignment::Right:
            return line.maxX() - width;
        default:
            return line.x();
        }
    }
    return line.x() - m_scroll;
}

size_t TextField::offsetAtX(float x) const
{
    std::string const shown = shownText();
    float const origin = textOriginX();
    size_t best = 0;
    float bestDistance = std::fabs(x - origin);
    // Empty text ends the loop at once, as nextBoundary(0) is 0. The break below is needed because
    // nextBoundary() keeps returning the end once it is reached. With boundaries drawn at 10, 18
    // and 26, x = 21 gives distances 11, 3 and 5 and picks the middle one; a tie keeps the
    // earlier.
    for (size_t offset = m_editing.nextBoundary(0); offset > best; offset = m_editing.nextBoundary(offset)) {
        float const at = origin + widthOfString(shown.substr(0, shownOffset(offset)), m_font);
        if (std::fabs(x - at) < bestDistance) {
            bestDistance = std::fabs(x - at);
            best = offset;
        }
        if (offset == m_editing.text().size())
            break;
    }
    return best;
}

void TextField::drawRect(cg::Context& context, const Rect&)
{
    Rect b = bounds();
    if (m_borderStyle == TextBorderStyle::RoundedRect || m_borderStyle == TextBorderStyle::Bezel ||
        m_borderStyle == TextBorderStyle::Line) {
        // Half a point in, the 1 point stroke lies wholly inside the bounds.
        Rect r = b.insetBy(0.5f, 0.5f);
        float radius = m_borderStyle == TextBorderStyle::RoundedRect ? 6.f : 0.f;
        context.beginPath();
        if (radius > 0) {
            // Starts right of the top left corner; each arc draws the straight edge leading to it
            // and rounds one corner.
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
    std::string const shown = shownText();
    Rect const line = textArea();
    float const h = line.height();
    bool const focused = isFirstResponder();
    // Scroll a long text so the caret stays in view while editing; show its start otherwise.
    float const fullWidth = widthOfString(shown, m_font);
    if (fullWidth + 3 <= line.width() || !focused) {
        m_scroll = 0;
    } else {
        float const caretAt = widthOfString(shown.substr(0, shownOffset(m_editing.caret())), m_font);
        // Moves the scroll just far enough to show the caret: with a line of 88, a text of 200 and
        // the caret at its end, 0 becomes 200 + 3 - 88 = 115. Going back to 150 allows 65 to 150,
        // so 115 stays.
        m_scroll = std::clamp(m_scroll, caretAt + 3 - line.width(), caretAt);
        // After a deletion the old scroll could leave a gap at the right; this caps it where the
        // text's end meets the line's.
        m_scroll = std::clamp(m_scroll, 0.f, std::max(0.f, fullWidth + 3 - line.width()));
    }
    float const origin = textOriginX();
    auto xAt = [&](size_t offset) { return origin + widthOfString(shown.substr(0, shownOffset(offset)), m_font); };

    context.saveGState();
    context.clipToRect(cg::makeRect(line.x(), b.y(), line.width(), b.height()));
    if (focused && m_editing.hasSelection()) {
        // Filled before the text is drawn, so the glyphs lie on top.
        float const from = xAt(m_editing.selectionStart());
        context.setFillColor({0.65f, 0.78f, 1.f, 1});
        context.fillRect(cg::makeRect(from, line.y(), xAt(m_editing.selectionEnd()) - from, h));
    }
    if (!shown.empty()) {
        context.setFillColor(m_textColor.cgColor());
        drawInRect(shown, Rect{origin, line.y(), fullWidth + 4, h}, m_font, LineBreakMode::Clip, TextAlignment::Left);
    } else if (!m_placeholder.empty()) {
        context.setFillColor(cg::Color{0.7f, 0.7f, 0.7f, 1});
        drawInRect(m_placeholder, line, m_font, LineBreakMode::Clip, m_alignment);
    }
    if (focused && !m_editing.hasSelection()) {
        // Held 2 points inside the right edge so the clip doesn't cut the caret.
        float const x = shown.empty() ? line.x() : std::min(line.maxX() - 2, xAt(m_editing.caret()));
        context.setFillColor({0.2f, 0.4f, 0.9f, 1});
        context.fillRect(cg::makeRect(x, line.y(), 2, h));
    }
    context.restoreGState();
}

} // namespace ui
