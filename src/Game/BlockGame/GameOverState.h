#pragma once
// How a game ended: 0 not over, 1 failed by the mode's rule, 2 goal completed, 3 ended without
// a notice, 4 lost.

using GameOverState = int;

enum : int {
    kGameNotOver = 0,
    kGameFailed = 1,
    kGameCompleted = 2,
    kGameEndedSilently = 3,
    kGameLost = 4,
};

// The platform's device orientation values (1 portrait, 2 upside down, 3/4 landscape left/right).
using UIDeviceOrientation = int;
