/*
 * Turns the host's touches into plain records when the event arrives, so the later broadcast reads
 * nothing from a live touch. Each subclass hands the same two lists to a different broadcast.
 */
#include "Platform/InteractionMessage.h"

#include "Host/UIKit/View.h"
#include "Input/IInputController.h"

namespace {

void copyTouches(ui::TouchSet const& touches, InputMessageList& into)
{
    into.reserve(touches.size());
    for (ui::Touch* touch : touches) {
        ui::View* view = touch->view();
        ui::Point location = touch->locationInView(view);
        // A touch with no view is still recorded, with height 0, so the list keeps one record per
        // touch.
        float height = view ? view->bounds().size.height : 0.0f;
        into.emplace_back(onRetainedPtr<ns::Object>(view), location.x, location.y,
                          static_cast<unsigned int>(touch->tapCount()), height);
    }
}

} // namespace

InteractionMessage::InteractionMessage(ui::TouchSet const& touches, ui::Event const& event)
{
    copyTouches(touches, mActiveTouches);
    copyTouches(event.allTouches(), mEventTouches);
}

void InteractionTouchesBegan::execute() { IInputController::broadcastTouchesBegan(mActiveTouches, mEventTouches); }

void InteractionTouchesMoved::execute() { IInputController::broadcastTouchesMoved(mActiveTouches, mEventTouches); }

void InteractionTouchesEnded::execute() { IInputController::broadcastTouchesEnded(mActiveTouches, mEventTouches); }
