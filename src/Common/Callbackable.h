#pragma once
// The one operation every callback target implements: whether it may be called right now. A
// target answers false while it must not be called (a screen going away); the callback is then
// dropped, not retried.

class Callbackable
{
public:
    virtual ~Callbackable() = default;
    virtual bool canReceiveCallbacksNow() = 0;
};
