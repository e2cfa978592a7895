/*
 * Opens one EGL display for the whole process and looks up the OpenGL ES extension functions the
 * rest of the code calls through oes(). The display is opened on first use and needs no context.
 * The function table can only be filled once a context is current, and until then its users have
 * to check for null entries.
 */
#include "Host/EAGL/Display.h"

#include "Host/EAGL/GLES.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Log.h"

#include <EGL/eglext.h>

#include <cstring>
#include <mutex>

namespace eagl {

namespace {
// Written once by loadOESFunctions and only read through oes() afterwards.
OESFunctions gOES;
}

const OESFunctions& oes() { return gOES; }

namespace detail {

namespace {

// Each failing step returns early with its reason in `problem`, which is what setupProblem()
// reports; `ok` is set only after the last step.
Display openDisplay()
{
    Display d;
    // This is an extension function, so it is looked up at run time and may be absent.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        d.problem = "EGL: eglGetPlatformDisplayEXT is missing";
        return d;
    }
    // The surfaceless platform needs no window system, so this works without a desktop session.
    d.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d.display == EGL_NO_DISPLAY || !eglInitialize(d.display, nullptr, nullptr)) {
        d.problem = ns::format("EGL: no surfaceless display (error 0x%04X)", eglGetError());
        return d;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        d.problem = "EGL: OpenGL ES is not available";
        return d;
    }
    // Rendering goes to framebuffer objects only, so any GLES 1 config serves; contexts are
    // made current without a surface.
    const EGLint attributes[] = {EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_ES_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_ALPHA_SIZE,
                                 8,
                                 EGL_SURFACE_TYPE,
                                 0,
                                 EGL_NONE};
    EGLint count = 0;
    // The call can succeed and still match nothing, so the count is checked too.
    if (!eglChooseConfig(d.display, attributes, &d.config, 1, &count) || count < 1) {
        d.problem = "EGL: no OpenGL ES 1 configuration";
        return d;
    }
    d.ok = true;
    return d;
}

// T is deduced from the slot, so the untyped pointer is cast to exactly the type the slot
// declares.
template <typename T> bool fetch(T& slot, const char* name)
{
    slot = reinterpret_cast<T>(eglGetProcAddress(name));
    return slot != nullptr;
}

} // namespace

const Display& display()
{
    // Initialised once even when several threads arrive together. A failure is kept as well: later
    // calls return the same problem without trying again.
    static const Display d = openDisplay();
    return d;
}

// Call with a context current: glGetString gives null without one, and the single run would be
// used up.
void loadOESFunctions()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        // A missing extension is only logged; the lookups below still go ahead.
        for (const char* needed :
             {"GL_OES_framebuffer_object", "GL_OES_blend_subtract", "GL_OES_point_sprite", "GL_OES_point_size_array"}) {
            if (!extensions || !std::strstr(extensions, needed))
                ns::logWarning("OpenGL ES: extension %s is missing", needed);
        }
        // Lets Context::present read pixels as BGRA, which spares a conversion.
        gOES.readsBGRA = extensions && std::strstr(extensions, "GL_EXT_read_format_bgra");
        bool all = true;
        // &= evaluates its right side even when `all` is already false, so one missing function
        // does not stop the others from being fetched; && would.
        all &= fetch(gOES.genFramebuffers, "glGenFramebuffersOES");
        all &= fetch(gOES.deleteFramebuffers, "glDeleteFramebuffersOES");
        all &= fetch(gOES.bindFramebuffer, "glBindFramebufferOES");
        all &= fetch(gOES.framebufferRenderbuffer, "glFramebufferRenderbufferOES");
        all &= fetch(gOES.checkFramebufferStatus, "glCheckFramebufferStatusOES");
        all &= fetch(gOES.genRenderbuffers, "glGenRenderbuffersOES");
        all &= fetch(gOES.deleteRenderbuffers, "glDeleteRenderbuffersOES");
        all &= fetch(gOES.bindRenderbuffer, "glBindRenderbufferOES");
        all &= fetch(gOES.renderbufferStorage, "glRenderbufferStorageOES");
        all &= fetch(gOES.getRenderbufferParameteriv, "glGetRenderbufferParameterivOES");
        all &= fetch(gOES.blendEquation, "glBlendEquationOES");
        all &= fetch(gOES.pointSizePointer, "glPointSizePointerOES");
        if (!all)
            ns::logWarning("OpenGL ES: some OES entry points are missing");
    });
}

} // namespace detail
} // namespace eagl
