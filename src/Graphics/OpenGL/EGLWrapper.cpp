/*
 * Owns the GL context and one framebuffer whose colour storage comes from a layer, and brackets
 * the drawing of each frame. initialize has to succeed before initializeSurfaces, since
 * createFramebuffer works through sContext; setupInitialState then records the size that clipping
 * and flipping are based on. beginScene settles the area, clears it and resets the matrix;
 * endScene draws the queued quads, presents that same area and goes back to the whole screen.
 * shutdownSurfaces still uses the context, so it comes before shutdown.
 */
#include "Graphics/OpenGL/EGLWrapper.h"

#include "Graphics/Rendering/vygl.h"

#include "Host/EAGL/Context.h"
#include "Host/EAGL/GLES.h"
#include "Host/EAGL/Layer.h"
#include "Host/Foundation/Log.h"
#include "Host/QuartzCore/EAGLLayer.h"
#include "Host/UIKit/View.h"

#include <cstdio>
#include <vector>

eagl::Context* EGLWrapper::sContext = nullptr;
GLuint EGLWrapper::sViewFramebuffer = 0;
GLuint EGLWrapper::sViewRenderbuffer = 0;
int EGLWrapper::sWidth = 0;
int EGLWrapper::sHeight = 0;
FrameArea EGLWrapper::sSceneArea = FrameArea::whole();
FrameArea EGLWrapper::sLastSceneArea = FrameArea::whole();

void EGLWrapper::initialize()
{
    ns::Ref<eagl::Context> context = eagl::Context::create(eagl::kRenderingAPIOpenGLES1);
    if (!context || !eagl::Context::setCurrentContext(context.get()))
        return;
    // The reference passes from the Ref to the raw pointer here; shutdown gives it up with
    // release.
    sContext = context.leak();
}

namespace {

void prepareDrawable(eagl::Layer* layer)
{
    // Runs before createFramebuffer, so that the layer's format is settled by the time
    // renderbufferStorage takes its storage from it.
    layer->setOpaque(true);
    layer->setDrawableProperties(false, "RGBA8");
}

} // namespace

void EGLWrapper::initializeSurfaces(ui::View* view)
{
    auto* layer = view ? dynamic_cast<ca::EAGLLayer*>(&view->layer()) : nullptr;
    if (!layer)
        return;
    prepareDrawable(&layer->drawable());
    createFramebuffer(&layer->drawable(), true);
    setupInitialState(view);
}

void EGLWrapper::initializeSurfaces(eagl::Layer* layer)
{
    prepareDrawable(layer);
    createFramebuffer(layer, true);
    setupInitialState(float(layer->width()), float(layer->height()));
}

namespace {

void deleteBuffers()
{
    // GL ignores name 0 when deleting, so resetting both names makes a repeated call delete
    // nothing.
    eagl::glDeleteFramebuffersOES(1, &EGLWrapper::sViewFramebuffer);
    EGLWrapper::sViewFramebuffer = 0;
    eagl::glDeleteRenderbuffersOES(1, &EGLWrapper::sViewRenderbuffer);
    EGLWrapper::sViewRenderbuffer = 0;
}

} // namespace

void EGLWrapper::createFramebuffer(eagl::Layer* layer, bool retryOnFailure)
{
    eagl::glGenFramebuffersOES(1, &sViewFramebuffer);
    eagl::glGenRenderbuffersOES(1, &sViewRenderbuffer);
    eagl::glBindFramebufferOES(GL_FRAMEBUFFER_OES, sViewFramebuffer);
    eagl::glBindRenderbufferOES(GL_RENDERBUFFER_OES, sViewRenderbuffer);
    // The storage goes to whichever renderbuffer is bound, so the bind above has to come first.
    sContext->renderbufferStorage(GL_RENDERBUFFER_OES, layer);
    eagl::glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                       sViewRenderbuffer);
    // No depth buffer: everything is drawn in order with the depth test off, and one would
    // only cost a screenful of memory and its clearing every frame.
    if (eagl::glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES || !retryOnFailure)
        return;
    ns::logError("Error -- Failed to make complete framebuffer object %d",
                 int(eagl::glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES)));
    // Deleting the bound framebuffer puts the binding back to 0, so the status is read before
    // this. The second attempt passes false, which ends the recursion whatever its result.
    deleteBuffers();
    createFramebuffer(layer, false);
}

void EGLWrapper::setupInitialState(ui::View* view)
{
    ui::Rect const bounds = view->layer().bounds();
    setupInitialState(bounds.width(), bounds.height());
}

void EGLWrapper::setupInitialState(float width, float height)
{
    sWidth = int(width);
    sHeight = int(height);
    glViewport(0, 0, GLsizei(width), GLsizei(height));
    glScissor(0, 0, GLsizei(width), GLsizei(height));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel, with y up; Setup2DRenderingState flips this into the y-down space.
    glOrthof(0.0f, width, 0.0f, height, -1.0f, 100.0f);
    // The modelview matrix stays selected because beginScene calls glLoadIdentity without choosing
    // a matrix; with the projection selected it would wipe the line above.
    glMatrixMode(GL_MODELVIEW);
}

namespace {

// Boxes of the portrait screen (top-left origin) as GL window boxes (rows from the bottom).
std::vector<ns::PixelBox> windowBoxes(FrameArea const& area, int height)
{
    std::vector<ns::PixelBox> boxes;
    // With a height of 480, a box at y 10 that is 20 high has its bottom at 30, so its GL row is
    // 480 - 30 = 450.
    for (ns::PixelBox const& b : area.boxes().boxes())
        boxes.push_back({b.x, height - b.bottom(), b.width, b.height});
    return boxes;
}

} // namespace

void EGLWrapper::beginScene(FrameArea const& area)
{
    eagl::Context::setCurrentContext(sContext);
    eagl::glBindFramebufferOES(GL_FRAMEBUFFER_OES, sViewFramebuffer);
    // The 2D space is the framebuffer's pixels (setupInitialState), y up.
    sSceneArea = area.clippedTo(sWidth, sHeight);
    // The list is empty both for the whole screen and for an area with nothing in it; the scissor
    // state set below tells them apart.
    std::vector<ns::PixelBox> const boxes = sSceneArea.isWhole() ? std::vector<ns::PixelBox>{}
                                                                 : windowBoxes(sSceneArea, sHeight);
    if (sSceneArea.isWhole()) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        glEnable(GL_SCISSOR_TEST);
        // Nothing to draw: a scissor box of no pixels.
        glScissor(0, 0, 0, 0);
    }
    vyglSetClipBoxes(boxes);
    vyglFlush(); // quads left over from an unfinished scene are drawn, then cleared
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    if (sSceneArea.isWhole()) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        return;
    }
    // glClear obeys the scissor box, so each box is cleared by itself and the pixels outside them
    // keep the last frame.
    for (ns::PixelBox const& box : boxes) {
        glScissor(box.x, box.y, box.width, box.height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
}

void EGLWrapper::endScene()
{
    // Comes first so that errors raised by the queued draws show up in glGetError and the quads
    // are in the framebuffer before it is presented.
    vyglFlush();
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        std::printf("OpenGL error 0x%04X in %s\n", unsigned(error), "endScene");
        std::fflush(stdout);
    }
    eagl::glBindRenderbufferOES(GL_RENDERBUFFER_OES, sViewRenderbuffer);
    if (sContext) {
        // An empty area presents nothing, and the view keeps showing the frame before.
        if (sSceneArea.isWhole())
            sContext->presentRenderbuffer(GL_RENDERBUFFER_OES);
        else if (!sSceneArea.isEmpty())
            sContext->presentRenderbuffer(GL_RENDERBUFFER_OES, windowBoxes(sSceneArea, sHeight));
    }
    // Saved ahead of the reset below, so lastSceneArea answers for this scene until the next one
    // ends.
    sLastSceneArea = sSceneArea;
    if (!sSceneArea.isWhole()) {
        vyglSetClipBoxes({});
        glDisable(GL_SCISSOR_TEST);
        sSceneArea = FrameArea::whole();
    }
}

eagl::ShareGroup* EGLWrapper::getRenderContextSharegroup() { return sContext ? sContext->sharegroup() : nullptr; }

void EGLWrapper::shutdownSurfaces()
{
    if (sContext) {
        eagl::glBindRenderbufferOES(GL_RENDERBUFFER_OES, sViewRenderbuffer);
        // A null layer detaches the bound renderbuffer from the drawable before its name is
        // deleted.
        sContext->renderbufferStorage(GL_RENDERBUFFER_OES, nullptr);
    }
    deleteBuffers();
}

void EGLWrapper::shutdown()
{
    if (sContext && eagl::Context::currentContext() == sContext)
        eagl::Context::setCurrentContext(nullptr);
    if (sContext)
        sContext->release();
    sContext = nullptr;
}
