/*
 * Draws a check box whose whole area is the touch target. The checked flag decides both the
 * label's text colour and the fill, so a toggle updates the label directly and asks for a redraw
 * of the box.
 */
#include "Game/Menus/CustomUI/CheckBoxView.h"

#include "Graphics/Rendering/RendererQuartz.h"
#include "Host/CoreGraphics/Context.h"

CheckBoxView::CheckBoxView(ui::Point origin, std::string const& text, bool initialState) : mIsChecked(initialState)
{
    ui::Font font = ui::Font::systemFontOfSize(ui::Font::labelFontSize() - 3);
    ui::Size size = text.empty() ? ui::Size{0, 0} : ui::sizeWithFont(text, font, {0, 0}, ui::LineBreakMode::WordWrap);
    // The label keeps a 5-point margin on each side: a text of 40 by 14 gives a box of 50 by 24,
    // and an empty text leaves 10 by 10.
    setFrame({origin.x, origin.y, size.width + 10, size.height + 10});
    mLabel = ns::make<ui::Label>(ui::Rect{5, 5, size.width, size.height});
    mLabel->setText(text);
    mLabel->setFont(font);
    mLabel->setLineBreakMode(ui::LineBreakMode::WordWrap);
    mLabel->setNumberOfLines(0);
    mLabel->setTextAlignment(ui::TextAlignment::Left);
    mLabel->setBackgroundColor(ui::Color::clearColor());
    mLabel->setShadowColor(ui::Color::clearColor());
    mLabel->setTextColor(mIsChecked ? ui::Color::whiteColor() : ui::Color::blackColor());
    addSubview(mLabel.get());
    setBackgroundColor(ui::Color::clearColor());
}

void CheckBoxView::touchesBegan(ui::TouchSet const&, ui::Event const&)
{
    mIsChecked = !mIsChecked;
    mLabel->setTextColor(mIsChecked ? ui::Color::whiteColor() : ui::Color::blackColor());
    setNeedsDisplay();
}

void CheckBoxView::drawRect(cg::Context& context, ui::Rect const&)
{
    ui::Rect b = bounds();
    context.setFillColor({1, 1, 1, 1});
    RendererQuartz::fillRoundedRect(&context, b, 3, 3);
    context.setFillColor({0.2f, 0.24f, 0.6f, 1});
    RendererQuartz::fillRoundedRect(&context, b.insetBy(1, 1), 3, 3);
    // The fills are stacked, each one point further in. Unchecked adds a last white one, leaving
    // only a one-point blue ring visible.
    if (!mIsChecked) {
        context.setFillColor({1, 1, 1, 1});
        RendererQuartz::fillRoundedRect(&context, b.insetBy(2, 2), 3, 3);
    }
}
