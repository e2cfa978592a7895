#pragma once
// A rounded white text-entry box (wall comments, the Tavern chat).

#include "Host/UIKit/TextView.h"

#include <string>

class PrettyTextArea : public ui::View
{
public:
    // The platform's keyboard type, capitalisation, correction and return-key codes.
    PrettyTextArea(ui::Rect const& frame, std::string const& text, int keyboardType, int autocapitalizationType,
                   int autocorrectionType, int returnKeyType);

    static ui::Rect calcTextAreaFrame(ui::Rect const& rect);
    std::string getTextValue() const;
    void clearText();
    void hideKeyboard();
    ui::TextView* textView() const { return mTextView.get(); }

    void layoutSubviews() override;
    void drawRect(cg::Context& context, ui::Rect const& rect) override;

private:
    ns::Ref<ui::TextView> mTextView;
};
