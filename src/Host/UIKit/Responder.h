#pragma once
// Objects that take touches and typed text. Touches a responder does not handle go on to
// its next responder (a view's controller, else its superview). One responder at a time is
// the first responder: it receives typed text.

#include "Host/Foundation/Object.h"
#include "Host/UIKit/Touch.h"

#include <string>

namespace ui {

class Responder : public ns::Object
{
public:
    ~Responder() override;

    virtual Responder* nextResponder() const { return nullptr; }

    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // True when this responder is (now) the first responder.
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const { return s_first == this; }
    static Responder* firstResponder() { return s_first; }
    // True while the first responder resigns because another one takes over (text fields
    // keep the keyboard up then).
    static bool isHandingOver() { return s_handingOver; }

    // Typed text for the first responder ("\n" for the return key).
    virtual void insertText(const std::string& text) {}
    virtual void deleteBackward() {}

protected:
    // Called after this responder became or stopped being the first responder.
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}

private:
    static Responder* s_first;
    static bool s_handingOver;
};

} // namespace ui
