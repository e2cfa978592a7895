#include "Game/Menus/CustomUI/UIQuartzFontLabel.h"

#include "Graphics/Effects/EffectFactory.h"
#include "Host/CoreGraphics/Context.h"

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

void UIQuartzFontLabel::drawRect(cg::Context& context, ui::Rect const& rect)
{
    context.setFillColor(mColor.cgColor());
    // Loads the font at once when it is not loaded yet.
    ns::Ref<QuartzFont> font = mFont.get();
    if (font)
        font->drawTextFromCenter(mText, {rect.midX(), rect.midY()}, mFontSize);
}
