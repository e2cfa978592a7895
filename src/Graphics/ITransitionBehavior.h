#pragma once
// A timed drawing step from which transitions are assembled.

#include "Common/onSmartObject.h"
#include "Host/CoreGraphics/Geometry.h"

class ITransitionBehavior : public onSmartObject
{
public:
    ~ITransitionBehavior() override = default;

    virtual void tick(float dt) = 0;
    virtual bool isComplete() = 0;
    virtual void render() = 0;

    // One untextured quad in the colour, with whatever blending is current. The colour is left
    // set; callers drawing after it set their own.
    void drawRectOfColor(cg::Rect rect, float r, float g, float b, float a);

protected:
    // The whole screen in the game's points, which the fades cover.
    static constexpr cg::Rect kScreenRect{{0.0f, 0.0f}, {320.0f, 480.0f}};
};
