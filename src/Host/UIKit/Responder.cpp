/*
 * Passes unhandled touches along the nextResponder() chain and hands the single first-responder
 * slot from one object to another: the holder is asked to resign before the taker fills the slot.
 */
#include "Host/UIKit/Responder.h"

namespace ui {

Responder* Responder::s_first = nullptr;
bool Responder::s_handingOver = false;

Responder::~Responder()
{
    // The slot owns nothing, so a dying holder must empty it.
    if (s_first == this)
        s_first = nullptr;
}

void Responder::touchesBegan(const TouchSet& touches, const Event& event)
{
    if (Responder* next = nextResponder())
        next->touchesBegan(touches, event);
}

void Responder::touchesMoved(const TouchSet& touches, const Event& event)
{
    if (Responder* next = nextResponder())
        next->touchesMoved(touches, event);
}

void Responder::touchesEnded(const TouchSet& touches, const Event& event)
{
    if (Responder* next = nextResponder())
        next->touchesEnded(touches, event);
}

void Responder::touchesCancelled(const TouchSet& touches, const Event& event)
{
    if (Responder* next = nextResponder())
        next->touchesCancelled(touches, event);
}

bool Responder::becomeFirstResponder()
{
    if (s_first == this)
        return true;
    if (!canBecomeFirstResponder())
        return false;
    if (s_first) {
        // Raised only around this call, so the holder's didResignFirstResponder() can tell a
        // takeover from a plain resignation.
        s_handingOver = true;
        bool resigned = s_first->resignFirstResponder();
        s_handingOver = false;
        if (!resigned)
            return false;
    }
    s_first = this;
    // Keeps this object alive should the hook drop the last other reference.
    ns::Ref<Responder> keep(this);
    didBecomeFirstResponder();
    return true;
}

bool Responder::resignFirstResponder()
{
    if (s_first != this)
        return true;
    if (!canResignFirstResponder())
        return false;
    // Emptied before the hook, which therefore already sees isFirstResponder() as false.
    s_first = nullptr;
    ns::Ref<Responder> keep(this);
    didResignFirstResponder();
    return true;
}

} // namespace ui
