#pragma once
// The one OpenGL ES 1.1 context of the process, the framebuffer that draws into the GL view's
// layer, and the begin and end of every frame. Static functions and data only.
//
// The context is created on the main thread at launch and made current on the game thread by
// every beginScene; the host hands a context from one thread to the other explicitly (it is
// current on at most one thread at a time).

#include "GameComponent/FrameArea.h"
#include "Host/Foundation/Object.h"

#include <GLES/gl.h>

namespace eagl {
class Context;
class Layer;
class ShareGroup;
} // namespace eagl

namespace ui {
class View;
}

class EGLWrapper
{
public:
    EGLWrapper() = delete;

    // Creates the context and makes it current on the calling thread; on failure the context
    // is released and stays null.
    static void initialize();
    // Binds the drawable of the GL view (an EAGLSimpleView: its layer's drawable), then sets
    // the initial GL state for the size of the view's layer bounds. A view whose layer is not
    // an EAGL layer is left alone.
    static void initializeSurfaces(ui::View* view);
    // The same for a bare drawable (off-screen scenes), sized by the drawable.
    static void initializeSurfaces(eagl::Layer* layer);
    static void createFramebuffer(eagl::Layer* layer, bool retryOnFailure);
    static void setupInitialState(ui::View* view);
    static void setupInitialState(float width, float height);

    // A frame: cleared, drawn, then presented. With an area short of the whole screen (portrait
    // points, top-left origin) the frame's drawing is clipped to it and only it is presented: the
    // rest of the framebuffer and of the view's layer keeps the frame before.
    static void beginScene(FrameArea const& area = FrameArea::whole());
    static void endScene();
    // The part of the screen the last finished scene drew (whole, or its boxes).
    static FrameArea const& lastSceneArea() { return sLastSceneArea; }

    static eagl::ShareGroup* getRenderContextSharegroup();
    static eagl::Context* getContext() { return sContext; }

    static void shutdownSurfaces();
    static void shutdown();

    static GLuint sViewFramebuffer;
    static GLuint sViewRenderbuffer;

private:
    static eagl::Context* sContext; // retained
    // The framebuffer's size (setupInitialState) and the part the scene in progress draws.
    static int sWidth;
    static int sHeight;
    static FrameArea sSceneArea;
    static FrameArea sLastSceneArea;
};
