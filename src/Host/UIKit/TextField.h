#pragma once
// A one-line text field. A tap makes it the first responder (the keyboard notices go out);
// typed text, Backspace and Return arrive through insertText/deleteBackward. Return asks the
// delegate's textFieldShouldReturn and inserts nothing. The keyboard codes are kept for
// callers; the desktop keyboard types whatever it types.
//
// Editing as on a desktop: a caret and a selection (TextEditing). While focused: a click places
// the caret, a drag selects, a double click selects a word (everything in a secure field);
// left/right move (Shift selects, Ctrl by words), up/Home to the start, down/End to the end,
// Backspace and Delete remove the selection or one character, Ctrl+A selects all, Ctrl+V
// pastes (line breaks become spaces), Ctrl+C and Ctrl+X copy and cut (never out of a secure
// field), Tab and Shift+Tab move to the next and previous enabled field on screen. Every change
// goes through the delegate's textFieldShouldChangeCharacters with its real range.

#include "Host/UIKit/Control.h"
#include "Host/UIKit/Font.h"
#include "Host/UIKit/Keys.h"
#include "Host/UIKit/TextEditing.h"

#include <string>

namespace ui {

class TextField;

class TextFieldDelegate
{
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& textField) { return true; }
    virtual void textFieldDidBeginEditing(TextField& textField) {}
    virtual bool textFieldShouldEndEditing(TextField& textField) { return true; }
    virtual void textFieldDidEndEditing(TextField& textField) {}
    // `location`/`length` in bytes of the current text; return false to refuse the change.
    virtual bool textFieldShouldChangeCharacters(TextField& textField, size_t location, size_t length,
                                                 const std::string& replacement)
    {
        return true;
    }
    virtual bool textFieldShouldClear(TextField& textField) { return true; }
    virtual bool textFieldShouldReturn(TextField& textField) { return true; }
};

// Text input traits, as the platform numbers them.
struct TextInputTraits
{
    int autocapitalizationType = 2;
    int autocorrectionType = 0;
    int keyboardType = 0;
    int keyboardAppearance = 0;
    int returnKeyType = 0;
    bool secureTextEntry = false;
};

enum class TextBorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };

class TextField : public Control, public KeyTaker
{
public:
    explicit TextField(const Rect& frame = {});
    ~TextField() override;

    const std::string& text() const { return m_editing.text(); }
    void setText(const std::string& text);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(const std::string& placeholder);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    Color textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    TextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(TextBorderStyle style);
    bool clearsOnBeginEditing() const { return m_clearsOnBegin; }
    void setClearsOnBeginEditing(bool on) { m_clearsOnBegin = on; }
    TextFieldDelegate* delegate() const { return m_delegate; }
    void setDelegate(TextFieldDelegate* delegate) { m_delegate = delegate; }
    TextInputTraits& traits() { return m_traits; }
    void setSecureTextEntry(bool on);
    void setKeyboardType(int type) { m_traits.keyboardType = type; }
    void setKeyboardAppearance(int appearance) { m_traits.keyboardAppearance = appearance; }
    void setReturnKeyType(int type) { m_traits.returnKeyType = type; }
    void setAutocapitalizationType(int type) { m_traits.autocapitalizationType = type; }
    void setAutocorrectionType(int type) { m_traits.autocorrectionType = type; }
    bool isEditing() const { return isFirstResponder(); }
    // The caret and selection (byte offsets of the text).
    const TextEditing& editing() const { return m_editing; }
    // The text offset nearest to `x` (the field's own points) as the text is drawn now.
    size_t offsetAtX(float x) const;

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool handleKey(Key key, KeyModifiers modifiers) override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void drawRect(cg::Context& context, const Rect& rect) override;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    // Offers the change to the delegate and makes it; false when refused.
    bool change(const TextEditing::Change& change);
    void copySelection();
    // The next (or previous) enabled, visible text field on screen, in reading order.
    TextField* neighbour(bool forward) const;
    // What is drawn for the text (bullets in a secure field) and where a text offset lands in it.
    std::string shownText() const;
    size_t shownOffset(size_t offset) const;
    // Where the text starts (x) inside the field, after the scroll that keeps the caret in view.
    float textOriginX() const;
    Rect textArea() const;

    TextEditing m_editing;
    float m_scroll = 0;
    bool m_dragging = false;
    std::string m_placeholder;
    Font m_font = Font::systemFontOfSize(12);
    Color m_textColor = Color::blackColor();
    TextAlignment m_alignment = TextAlignment::Left;
    TextBorderStyle m_borderStyle = TextBorderStyle::None;
    bool m_clearsOnBegin = false;
    TextFieldDelegate* m_delegate = nullptr;
    TextInputTraits m_traits;
};

// Removes the last UTF-8 character of `text`.
void eraseLastCharacter(std::string& text);

} // namespace ui
