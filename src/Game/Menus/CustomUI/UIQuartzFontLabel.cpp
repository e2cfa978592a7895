#include "Game/Menus/CustomUI/UIQuartzFontLabel.h"

#include "Graphics/Effects/EffectFactory.h"
#include "Host/CoreGraphics/Context.h"

#include <algorithm>

UIQuartzFontLabel::UIQuartzFontLabel(ui::Rect const& frame, std::string text, Asset<QuartzFont> font, int size,
                                     ui::Color const& color)
    : ui::View(frame), mFont(std::move(font)), mText(std::move(text)), mColor(color), mFontSize(size)
{
    setOpaque(false);
}

UIQuartzFontLabel::UIQuartzFontLabel(ui::Rect const& frame, std::string text, Asset<QuartzFont> font,
                                     ui::Color const& color)
    : UIQuartzFontLabel(frame, std::move(text), std::move(font), 26, color)
{}

UIQuartzFontLabel::UIQuartzFontLabel(ui::Rect const& frame, std::string text, Asset<QuartzFont> font)
    : UIQuartzFontLabel(frame, std::move(text), std::move(font), 26, ui::Color::whiteColor())
{}

Asset<QuartzFont> UIQuartzFontLabel::gameFontAsset()
{
    EffectFactory* factory = EffectFactory::Instance();
    return factory ? factory->getTrueTypeFontAsset() : Asset<QuartzFont>();
}

void UIQuartzFontLabel::setCoveredEnds(float left, float right)
{
    mCoveredLeft = std::max(left, 0.0f);
    mCoveredRight = std::max(right, 0.0f);
    setNeedsDisplay();
}

UIQuartzFontLabel::Placement UIQuartzFontLabel::placementInWidth(float width) const
{
    Placement placement{width * 0.5f, mFontSize};
    if (mCoveredLeft <= 0 && mCoveredRight <= 0)
        return placement;
    // Loads the font at once when it is not loaded yet.
    ns::Ref<QuartzFont> font = mFont.get();
    if (!font)
        return placement;
    // Centred over the bar's ornament, smaller where needed; off the centre only when even the
    // smallest size does not fit there.
    float const covered = std::max(mCoveredLeft, mCoveredRight);
    int const smallest = std::min(kSmallestFittedSize, mFontSize);
    while (placement.size > smallest && font->widthOfText(mText, placement.size) > width - 2 * covered)
        --placement.size;
    if (font->widthOfText(mText, placement.size) <= width - 2 * covered)
        return placement;
    placement.size = mFontSize;
    float const open = std::max(width - mCoveredLeft - mCoveredRight, 0.0f);
    placement.centreX = mCoveredLeft + open * 0.5f;
    while (placement.size > smallest && font->widthOfText(mText, placement.size) > open)
        --placement.size;
    return placement;
}

void UIQuartzFontLabel::drawRect(cg::Context& context, ui::Rect const& rect)
{
    context.setFillColor(mColor.cgColor());
    // Loads the font at once when it is not loaded yet.
    ns::Ref<QuartzFont> font = mFont.get();
    if (!font)
        return;
    if (mCoveredLeft <= 0 && mCoveredRight <= 0) {
        font->drawTextFromCenter(mText, {rect.midX(), rect.midY()}, mFontSize);
        return;
    }
    ui::Rect const b = bounds();
    Placement const placement = placementInWidth(b.width());
    // A title drawn smaller stands on the line the full size would: its letters end where those
    // of the bar's short titles do instead of floating higher.
    float const drop = font->baselineBelowCenter(mFontSize) - font->baselineBelowCenter(placement.size);
    font->drawTextFromCenter(mText, {b.x() + placement.centreX, b.midY() + drop}, placement.size);
}
