/*
 * Has no default behaviour: an implementation supplies the start, the tick and the three queries.
 * The change query refers to the current tick, so its answer must be renewed on each one.
 */
#pragma once
// Turns the device tilt into the orientation that sets gravity.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Game/BlockGame/GameOverState.h"

class BlockGameData;

class IOrientationPolicy : public onSmartObject
{
public:
    virtual void startGame(onPointer<BlockGameData> data) = 0;
    virtual void tick(float dt, onPointer<BlockGameData> data) = 0;
    virtual bool didOrientationChangeThisTick() const = 0;
    virtual UIDeviceOrientation getCurrentOrientation() const = 0;
    virtual float getDeviceAngleInRadians() const = 0;
};
