#pragma once
// The view that shows modal screens, as their navigation controllers meet it: backing out of a
// modal's first screen closes the whole modal, after the current call.

class ModalScreenHost
{
public:
    virtual ~ModalScreenHost() = default;
    // Pops the top modal on the main thread's next turn; the host stays alive until then.
    virtual void popModalControllerLater() = 0;
};
