/*
 * Loads a fresh matrix over the pushed one, so that the transform of an enclosing scope does not
 * add to this one.
 */
#include "Graphics/OpenGL/Setup2DRenderingState.h"

#include "Graphics/Rendering/vygl.h"

std::atomic<bool> Setup2DRenderingState::sIsLandscape{false};

Setup2DRenderingState::Setup2DRenderingState(bool landscape)
{
    sIsLandscape.store(landscape, std::memory_order_relaxed);
    vyglColor4f(1, 1, 1, 1);
    vyglPushMatrix();
    vyglLoadIdentity();
    if (landscape) {
        vyglTranslatef(320, 480, 0);
        // A landscape point (x, y) lands on GL pixel (320 - y, 480 - x).
        vyglRotatef(-90, 0, 0, 1);
    } else {
        vyglTranslatef(0, 480, 0);
    }
    vyglScalef(1, -1, 1);
}

Setup2DRenderingState::~Setup2DRenderingState() { vyglPopMatrix(); }

bool Setup2DRenderingState::isLandscape() { return sIsLandscape.load(std::memory_order_relaxed); }
