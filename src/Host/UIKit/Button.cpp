/*
 * Stores a button's look per control state and paints it. Setters write into maps keyed by state
 * bits and ask for a redraw; drawRect takes the current state() and resolves title, colours and
 * images through lookup, which falls back to less specific states. Painting goes from back to
 * front: rounded rect, background image, image, title shadow, title. The title label is not drawn
 * itself but supplies font, alignment and shadow offset.
 */
#include "Host/UIKit/Button.h"

#include "Host/CoreGraphics/Context.h"

namespace ui {

Button::Button(ButtonType type, const Rect& frame) : Control(frame), m_type(type)
{
    m_titleLabel = ns::make<Label>();
    m_titleLabel->setFont(Font::boldSystemFontOfSize(15));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    // Both types get a normal and a highlighted colour here, so a title colour lookup finds at
    // least the normal one. White when pressed suits the blue fill that drawRect gives a
    // highlighted rounded rect.
    m_titleColors[ControlStateNormal] =
        type == ButtonType::RoundedRect ? Color::rgba(0.2f, 0.31f, 0.52f) : Color::whiteColor();
    m_titleColors[ControlStateHighlighted] = Color::whiteColor();
}

// Returns a pointer into the map, or null when not even a normal value exists. For state 5
// (highlighted 1 + selected 4) with entries for 0 and 4, key 5 misses, highlighted misses, and the
// selected entry is returned.
template <typename T> const T* Button::lookup(const std::map<unsigned, T>& map, unsigned state)
{
    // The exact state, then highlighted/disabled/selected alone, then normal.
    auto it = map.find(state);
    if (it != map.end())
        return &it->second;
    for (unsigned bit : {ControlStateHighlighted, ControlStateDisabled, ControlStateSelected})
        if (state & bit)
            if (auto i = map.find(bit); i != map.end())
                return &i->second;
    it = map.find(ControlStateNormal);
    return it != map.end() ? &it->second : nullptr;
}

void Button::setTitle(const std::string& title, unsigned state)
{
    // An empty title is still an entry: it blanks the title in this state instead of falling back
    // to the normal one.
    m_titles[state] = title;
    setNeedsDisplay();
}

void Button::setTitleColor(const Color& color, unsigned state)
{
    m_titleColors[state] = color;
    setNeedsDisplay();
}

void Button::setTitleShadowColor(const Color& color, unsigned state)
{
    m_shadowColors[state] = color;
    setNeedsDisplay();
}

void Button::setImage(const ns::Ref<Image>& image, unsigned state)
{
    // A null image is stored too, and lookup stops at it, so this state shows no image even when
    // the normal state has one.
    m_images[state] = image;
    setNeedsDisplay();
}

void Button::setBackgroundImage(const ns::Ref<Image>& image, unsigned state)
{
    m_backgrounds[state] = image;
    setNeedsDisplay();
}

std::string Button::titleForState(unsigned state) const
{
    const std::string* t = lookup(m_titles, state);
    return t ? *t : std::string();
}

Color Button::titleColorForState(unsigned state) const
{
    const Color* c = lookup(m_titleColors, state);
    return c ? *c : Color::whiteColor();
}

Image* Button::imageForState(unsigned state) const
{
    const ns::Ref<Image>* i = lookup(m_images, state);
    return i ? i->get() : nullptr;
}

Image* Button::backgroundImageForState(unsigned state) const
{
    const ns::Ref<Image>* i = lookup(m_backgrounds, state);
    return i ? i->get() : nullptr;
}

void Button::setFont(const Font& font)
{
    m_titleLabel->setFont(font);
    setNeedsDisplay();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets)
{
    m_titleInsets = insets;
    setNeedsDisplay();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets)
{
    m_imageInsets = insets;
    setNeedsDisplay();
}

void Button::setContentEdgeInsets(const EdgeInsets& insets)
{
    m_contentInsets = insets;
    setNeedsDisplay();
}

void Button::drawRect(cg::Context& context, const Rect&)
{
    unsigned s = state();
    Rect b = bounds();
    if (m_type == ButtonType::RoundedRect) {
        // Half a unit in on each side, so that the stroke of width 1, centred on the path, stays
        // within the bounds.
        Rect r = b.insetBy(0.5f, 0.5f);
        float radius = 9;
        context.beginPath();
        // Starts after the top left corner; each arc call adds the edge up to its corner and
        // rounds it, and the fourth ends back at the start.
        context.moveToPoint(r.minX() + radius, r.minY());
        context.addArcToPoint(r.maxX(), r.minY(), r.maxX(), r.maxY(), radius);
        context.addArcToPoint(r.maxX(), r.maxY(), r.minX(), r.maxY(), radius);
        context.addArcToPoint(r.minX(), r.maxY(), r.minX(), r.minY(), radius);
        context.addArcToPoint(r.minX(), r.minY(), r.maxX(), r.minY(), radius);
        context.closePath();
        context.setFillColor(isHighlighted() ? cg::Color{0.2f, 0.4f, 0.9f, 1} : cg::Color{1, 1, 1, 1});
        context.setStrokeColor({0.6f, 0.6f, 0.6f, 1});
        context.setLineWidth(1);
        context.drawPath(cg::kPathFillStroke);
    }
    Rect content = b.inset(m_contentInsets);
    // The background is stretched over the full bounds; content insets move only the image and
    // title.
    if (Image* bg = backgroundImageForState(s))
        bg->drawInRect(b);
    if (Image* image = imageForState(s)) {
        Rect area = content.inset(m_imageInsets);
        Size sz = image->size();
        // The image keeps its own size and is centred: in an area from 0 to 100, one 40 wide
        // starts at 50 - 20 = 30. It is dimmed to 0.7 when pressed only if no background image can
        // show the press.
        image->drawInRect({area.midX() - sz.width / 2, area.midY() - sz.height / 2, sz.width, sz.height},
                          cg::kBlendModeNormal,
                          isHighlighted() && m_adjustsImage && !backgroundImageForState(s) ? 0.7f : 1.f);
    }
    std::string title = titleForState(s);
    const Font& font = m_titleLabel->font();
    // Checked before layout, as a font that is not valid has no line height to place the title
    // with.
    if (title.empty() || !font.isValid())
        return;
    Rect area = content.inset(m_titleInsets);
    float h = font.lineHeight();
    // Exactly one line high and vertically centred, so drawInRect allows a single line and ends a
    // longer title with dots.
    Rect line{area.x(), area.midY() - h / 2, area.width(), h};
    // The shadow goes first so that the title covers it; a clear colour skips the extra drawing.
    if (const Color* shadow = lookup(m_shadowColors, s); shadow && !shadow->isClear()) {
        Size off = m_titleLabel->shadowOffset();
        context.setFillColor(shadow->cgColor());
        drawInRect(title, line.offsetBy(off.width, off.height), font, LineBreakMode::TailTruncation,
                   m_titleLabel->textAlignment());
    }
    context.setFillColor(titleColorForState(s).cgColor());
    drawInRect(title, line, font, LineBreakMode::TailTruncation, m_titleLabel->textAlignment());
}

} // namespace ui
