#pragma once
// A screen transition drawn above the running game state (the map's fade out and back in).

#include "Common/onSmartObject.h"

class ITransition : public onSmartObject
{
public:
    ~ITransition() override = default;

    // Seconds since the last frame.
    virtual void tick(float dt) = 0;
    virtual bool isTransitionComplete() = 0;
    virtual void render() = 0;
};
