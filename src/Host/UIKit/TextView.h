/*
 * Declares the text view and the delegate that can veto or follow its editing. The view asks
 * before editing starts and before typed text changes, then reports after the fact.
 */
#pragma once
// A multi-line text view: wrapped text; when editable, a tap makes it the first responder
// (keyboard notices as for text fields) and Return inserts a line break.

#include "Host/UIKit/Font.h"
#include "Host/UIKit/TextField.h"
#include "Host/UIKit/View.h"

namespace ui {

class TextView;

// The default answers allow everything and the notices do nothing, so a delegate overrides just
// what it needs.
class TextViewDelegate
{
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView& textView) { return true; }
    virtual void textViewDidBeginEditing(TextView& textView) {}
    virtual void textViewDidEndEditing(TextView& textView) {}
    // Location and length count bytes of the std::string as it is before the change. Typing passes
    // the text's size and length 0; deleting passes the removed tail and an empty replacement.
    virtual bool textViewShouldChangeText(TextView& textView, size_t location, size_t length,
                                          const std::string& replacement)
    {
        return true;
    }
    virtual void textViewDidChange(TextView& textView) {}
};

class TextView : public View
{
public:
    explicit TextView(const Rect& frame = {});

    const std::string& text() const { return m_text; }
    void setText(const std::string& text);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    Color textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    bool isEditable() const { return m_editable; }
    // Consulted when editing is about to start; changing it does not end editing already under
    // way.
    void setEditable(bool on) { m_editable = on; }
    TextViewDelegate* delegate() const { return m_delegate; }
    // The pointer is not owned, so clear it before the delegate is destroyed.
    void setDelegate(TextViewDelegate* delegate) { m_delegate = delegate; }
    // Gives direct access to the same traits that the setters below write.
    TextInputTraits& traits() { return m_traits; }
    void setKeyboardType(int type) { m_traits.keyboardType = type; }
    void setKeyboardAppearance(int appearance) { m_traits.keyboardAppearance = appearance; }
    void setReturnKeyType(int type) { m_traits.returnKeyType = type; }
    void setAutocapitalizationType(int type) { m_traits.autocapitalizationType = type; }
    void setAutocorrectionType(int type) { m_traits.autocorrectionType = type; }

    bool canBecomeFirstResponder() const override { return m_editable; }
    bool becomeFirstResponder() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    // Replaces the inherited handling with nothing; the view waits for touchesEnded, so a finger
    // lifted outside its bounds does not start editing.
    void touchesBegan(const TouchSet&, const Event&) override {}
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void drawRect(cg::Context& context, const Rect& rect) override;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    std::string m_text;
    Font m_font = Font::systemFontOfSize(17);
    Color m_textColor = Color::blackColor();
    TextAlignment m_alignment = TextAlignment::Left;
    bool m_editable = true;
    TextViewDelegate* m_delegate = nullptr;
    TextInputTraits m_traits;
};

} // namespace ui
