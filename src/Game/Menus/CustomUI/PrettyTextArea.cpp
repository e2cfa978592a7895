/*
 * Wraps a transparent text view in a box that this view draws itself. The text lives only in the
 * text view, while the outline and the hint belong to the drawing here. Changes to either, and
 * clearing the text, therefore have to request a redraw of this view.
 */
#include "Game/Menus/CustomUI/PrettyTextArea.h"

#include "Graphics/Rendering/RendererQuartz.h"
#include "Host/CoreGraphics/Context.h"
#include "Host/UIKit/Font.h"

#include <algorithm>

namespace {

// The platform's dark keyboard appearance.
constexpr int cgDarkKeyboardAppearance = 1;

} // namespace

PrettyTextArea::PrettyTextArea(ui::Rect const& frame, std::string const&, int keyboardType, int autocapitalizationType,
                               int autocorrectionType, int returnKeyType)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::clearColor());
    mTextView = ns::make<ui::TextView>(calcTextAreaFrame(frame));
    mTextView->setKeyboardType(keyboardType);
    mTextView->setAutocapitalizationType(autocapitalizationType);
    mTextView->setAutocorrectionType(autocorrectionType);
    mTextView->setReturnKeyType(returnKeyType);
    mTextView->setKeyboardAppearance(cgDarkKeyboardAppearance);
    mTextView->setFont(ui::Font::systemFontOfSize(12));
    // The box drawn behind shows through: its white, and the hint while the box is empty.
    mTextView->setBackgroundColor(ui::Color::clearColor());
    // The text view starts empty, whatever text was given.
    mTextView->setText("");
    addSubview(mTextView.get());
}

// The result is in the box's own coordinates, so the origin of the given rectangle is ignored. A
// frame of 200 by 60 gives a text view at 3, 3 of 194 by 54.
ui::Rect PrettyTextArea::calcTextAreaFrame(ui::Rect const& rect) { return {3, 3, rect.width() - 6, rect.height() - 6}; }

std::string PrettyTextArea::getTextValue() const { return mTextView->text(); }

void PrettyTextArea::clearText()
{
    mTextView->setText("");
    // An emptied box may have to show its hint again, and the hint is painted by this view, not by
    // the text view.
    setNeedsDisplay();
}

void PrettyTextArea::setHint(std::string const& hint)
{
    mHint = hint;
    setNeedsDisplay();
}

bool PrettyTextArea::showsHint() const
{
    return !mHint.empty() && mTextView->text().empty() && !mTextView->isFirstResponder();
}

void PrettyTextArea::setOutlined(bool outlined)
{
    mOutlined = outlined;
    setNeedsDisplay();
}

void PrettyTextArea::hideKeyboard() { mTextView->resignFirstResponder(); }

// Fits the text view to the current frame again, so the 3-point margin survives a resize.
void PrettyTextArea::layoutSubviews() { mTextView->setFrame(calcTextAreaFrame(frame())); }

void PrettyTextArea::drawRect(cg::Context& context, ui::Rect const&)
{
    context.setFillColor({1, 1, 1, 1});
    RendererQuartz::fillRoundedRect(&context, bounds(), 5, 5);
    if (mOutlined) {
        // A grey rim one point inside the edge, so the box reads as a field on any background.
        context.setFillColor({0.55f, 0.55f, 0.55f, 1});
        // The outline comes from nested fills, grey over white and then white over grey. The
        // radius shrinks from 5 to 4 to 3 with the insets, which keeps the corners parallel.
        RendererQuartz::fillRoundedRect(&context, bounds().insetBy(1, 1), 4, 4);
        context.setFillColor({1, 1, 1, 1});
        RendererQuartz::fillRoundedRect(&context, bounds().insetBy(2, 2), 3, 3);
    }
    if (showsHint()) {
        ui::Font const font = mTextView->font();
        ui::Rect const b = bounds();
        // Centres one line vertically: a height of 30 with a line height of 16 starts it 7 points
        // down. A line taller than the box starts at the top edge instead of above it.
        float const top = b.y() + std::max(0.0f, (b.height() - font.lineHeight()) / 2);
        context.setFillColor({0.55f, 0.55f, 0.55f, 1});
        ui::drawInRect(mHint, ui::Rect(b.x() + 8, top, b.width() - 16, font.lineHeight()), font,
                       ui::LineBreakMode::TailTruncation, ui::TextAlignment::Left);
    }
}
