/*
 * Measures and draws wrapped text. The size methods go through measure(), which turns a width
 * limit and an optional height limit into a text size; drawing splits the text into lines itself
 * and paints them one below the other. The shadow is optional state that matters only while its
 * colour is set.
 */
#include "Game/Menus/CustomUI/UILiteLabel.h"

#include "Host/CoreGraphics/Context.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float cgUnlimitedHeight = 100000.0f;

// The lines drawn in a frame: wrapped at its width, as many as its height holds (at least
// one); text left over is folded into the last line, which the drawing then cuts with "...".
std::vector<std::string> linesForFrame(std::string const& text, ui::Font const& font, float width, float height)
{
    std::vector<std::string> lines = ui::layoutLines(text, font, width, ui::LineBreakMode::WordWrap);
    float lineHeight = font.lineHeight();
    size_t room = lines.size();
    // Only whole lines count: height 50 with a line height of 16 gives 3, and height 10 still
    // gives 1. Without a usable height every line stays.
    if (height > 0 && lineHeight > 0)
        room = std::max<size_t>(1, static_cast<size_t>(height / lineHeight));
    if (lines.size() > room) {
        std::string last = lines[room - 1];
        for (size_t i = room; i < lines.size(); ++i)
            last += " " + lines[i];
        lines.resize(room);
        lines.back() = last;
    }
    return lines;
}

} // namespace

UILiteLabel::UILiteLabel(ui::Rect const& frame) : UILiteLabel(frame, std::string()) {}

UILiteLabel::UILiteLabel(ui::Rect const& frame, std::string text)
    : UILiteLabel(frame, std::move(text), ui::Font::systemFontOfSize(13), ui::Color::whiteColor(), 0)
{}

UILiteLabel::UILiteLabel(ui::Rect const& frame, std::string text, ui::Font const& font, ui::Color const& color,
                         int alignment)
    : UILiteView(frame), mText(std::move(text)), mFont(font), mColor(color), mTextAlignment(alignment)
{}

ns::Ref<UILiteLabel> UILiteLabel::createWithMaxWidth(int maxWidth, ui::Point origin, std::string const& text,
                                                     ui::Font const& font, ui::Color const& color)
{
    // Height 0 means no limit here, so the frame gets the full wrapped height; an empty text gets
    // a frame of height 0.
    float height = text.empty() ? 0 : measure(text, font, static_cast<float>(maxWidth), 0).height;
    return ns::make<UILiteLabel>(ui::Rect{origin.x, origin.y, static_cast<float>(maxWidth), height}, text, font, color,
                                 0);
}

ui::Size UILiteLabel::measure(std::string const& text, ui::Font const& font, float width, float height)
{
    if (text.empty() || !font.isValid())
        return {0, 0};
    return ui::sizeWithFont(text, font, {width, height > 0 ? height : 0}, ui::LineBreakMode::WordWrap);
}

void UILiteLabel::setShadow(ui::Color const& color, float blur, ui::Point offset)
{
    mShadowColor = color;
    mShadowBlur = blur;
    mShadowOffset = offset;
    requestDraw();
}

void UILiteLabel::disableShadow()
{
    // Clearing the colour is enough to stop the shadow; blur and offset keep their values but
    // drawing does not read them without it.
    mShadowColor.reset();
    requestDraw();
}

ui::Rect UILiteLabel::calcAlignedFrame(ui::Rect const& rect) const
{
    // Left-aligned text keeps the whole rect; the other alignments shrink to the measured text
    // first.
    if (mTextAlignment == 0)
        return rect;
    ui::Rect individual = calcSmallestIndividualFrame(rect.width());
    if (mTextAlignment == 1)
        individual.origin.x = individual.x() + (rect.width() - individual.width()) * 0.5f;
    else
        individual.origin.x = rect.x() + rect.width() - individual.width();
    return individual;
}

ui::Rect UILiteLabel::calcSmallestIndividualFrame(float m) const
{
    if (!mFont.isValid() || mText.empty())
        return {};
    ui::Rect const& r = frame();
    float w = r.width();
    float h = r.height();
    ui::Size size;
    if (m > 0 || w > 0 || h > 0) {
        // The tighter positive width wins: frame 120 and limit 200 wrap at 120. A frame without
        // width uses the limit, and without a limit the frame's own width applies.
        float constraint = m > 0 ? (w > 0 ? std::min(w, m) : m) : w;
        // A frame of height 0 has not been sized yet, so it must not cut the text it is being
        // measured for.
        size = measure(mText, mFont, constraint, h == 0 ? cgUnlimitedHeight : h);
    } else {
        size = measure(mText, mFont, 0, 0);
    }
    return {r.x(), r.y(), size.width, size.height};
}

void UILiteLabel::drawContent(ui::Rect const& f)
{
    cg::Context* context = cg::currentContext();
    if (!context || mText.empty() || !mFont.isValid())
        return;
    // Opacities multiply: a colour at 0.8 in views at 0.5 draws at 0.4.
    ui::Color color = mColor.withAlpha(mColor.alpha * calcAccumulatedAlpha());
    // Keeps the shadow and fill colour set below from leaking into whatever is drawn next.
    context->saveGState();
    if (mShadowColor) {
        cg::Color shadow = mShadowColor->cgColor();
        context->setShadowWithColor({mShadowOffset.x, mShadowOffset.y}, mShadowBlur, &shadow);
    }
    context->setFillColor(color.cgColor());
    ui::TextAlignment alignment = mTextAlignment == 1   ? ui::TextAlignment::Center
                                  : mTextAlignment == 2 ? ui::TextAlignment::Right
                                                        : ui::TextAlignment::Left;
    float lineHeight = mFont.lineHeight();
    std::vector<std::string> lines = linesForFrame(mText, mFont, f.width(), f.height());
    for (size_t i = 0; i < lines.size(); ++i) {
        // Each line has its own rect, so truncation and alignment work per line; at line height 16
        // the third starts 32 below the top.
        ui::Rect line{f.x(), f.y() + lineHeight * static_cast<float>(i), f.width(), lineHeight};
        ui::drawInRect(lines[i], line, mFont, ui::LineBreakMode::TailTruncation, alignment);
    }
    context->restoreGState();
}
