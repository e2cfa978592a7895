#pragma once
// A screen point a tutorial balloon talks about, and on which side of it the balloon goes.

struct OverlayAnchorPoint
{
    enum OverlayArrowDirection : int {
        // The balloon hangs below the point (its pointer points up).
        BalloonBelow = 0,
        // The balloon sits above the point (pointer down).
        BalloonAbove = 1,
        // Either side, chosen when drawing.
        EitherSide = 2,
    };
    float x = 0;
    float y = 0;
    OverlayArrowDirection direction = BalloonBelow;
};
