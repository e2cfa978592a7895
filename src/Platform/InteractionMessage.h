#pragma once
// A batch of touches on its way from the root view (main thread) to the touch controllers
// (game thread): the changed touches and all touches of one event, copied when the event
// arrives. execute() broadcasts them to every registered IInputController.

#include "Host/UIKit/Touch.h"
#include "Input/InputMessage.h"

class InteractionMessage
{
public:
    InteractionMessage() = default;
    // Copies the event's changed touches and all its touches (view, location in that view,
    // tap count).
    InteractionMessage(ui::TouchSet const& touches, ui::Event const& event);
    virtual ~InteractionMessage() = default;

    virtual void execute() {}

    InputMessageList mActiveTouches;
    InputMessageList mEventTouches;
};

class InteractionTouchesBegan final : public InteractionMessage
{
public:
    using InteractionMessage::InteractionMessage;
    void execute() override;
};

class InteractionTouchesMoved final : public InteractionMessage
{
public:
    using InteractionMessage::InteractionMessage;
    void execute() override;
};

class InteractionTouchesEnded final : public InteractionMessage
{
public:
    using InteractionMessage::InteractionMessage;
    void execute() override;
};
