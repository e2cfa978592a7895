#pragma once
// A rounded white text-entry box (wall comments, the Tavern chat), optionally outlined and with a
// grey hint that stands in the empty box while nobody types in it.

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
    void setHint(std::string const& hint);
    std::string const& hint() const { return mHint; }
    // Whether the hint is drawn now: a hint is set, the box is empty and not being typed in.
    bool showsHint() const;
    void setOutlined(bool outlined);
    void hideKeyboard();
    ui::TextView* textView() const { return mTextView.get(); }

    void layoutSubviews() override;
    void drawRect(cg::Context& context, ui::Rect const& rect) override;

private:
    ns::Ref<ui::TextView> mTextView;
    std::string mHint;
    bool mOutlined = false;
};
