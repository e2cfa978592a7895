#include "Game/Menus/CustomUI/PrettyTextArea.h"

#include "Graphics/Rendering/RendererQuartz.h"
#include "Host/CoreGraphics/Context.h"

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
    // The text view starts empty, whatever text was given.
    mTextView->setText("");
    addSubview(mTextView.get());
}

ui::Rect PrettyTextArea::calcTextAreaFrame(ui::Rect const& rect) { return {3, 3, rect.width() - 6, rect.height() - 6}; }

std::string PrettyTextArea::getTextValue() const { return mTextView->text(); }

void PrettyTextArea::clearText() { mTextView->setText(""); }

void PrettyTextArea::hideKeyboard() { mTextView->resignFirstResponder(); }

void PrettyTextArea::layoutSubviews() { mTextView->setFrame(calcTextAreaFrame(frame())); }

void PrettyTextArea::drawRect(cg::Context& context, ui::Rect const&)
{
    context.setFillColor({1, 1, 1, 1});
    RendererQuartz::fillRoundedRect(&context, bounds(), 5, 5);
}
