#pragma once
// Scope of 2D drawing in a 320 x 480 point space with the origin at the top left and y down
// (portrait), or the same space turned by -90 degrees (landscape, 480 x 320). The constructor
// pushes the matrix and the destructor pops it, so scopes nest.

#include <atomic>

class Setup2DRenderingState
{
public:
    explicit Setup2DRenderingState(bool landscape);
    ~Setup2DRenderingState();
    Setup2DRenderingState(Setup2DRenderingState const&) = delete;
    Setup2DRenderingState& operator=(Setup2DRenderingState const&) = delete;

    // The orientation of the most recently constructed scope (kept after it ends).
    static bool isLandscape();

private:
    // Written on the game thread, read where touches are mapped (the main thread).
    static std::atomic<bool> sIsLandscape;
};
