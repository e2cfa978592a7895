// The floor for the launch and memory benchmarks: a program that does only what any GL program
// on this machine must, the way the game's headless host does it (EGL's surfaceless Mesa
// platform, a GLES 1 context, a 320 x 480 framebuffer object), then draws and reads back one
// textured frame per --frames and exits. It links EGL and GLES and nothing of the game.

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Opens a display with no window system, makes a GLES 1 context current without any surface, and
// gives it an offscreen colour buffer as its one drawing target. Each frame is then cleared,
// covered by a single textured quad and copied back to memory. The order matters: extension
// functions are looked up and GL objects made only once the context is current, and the context is
// released before it is destroyed. A missing function ends the process inside proc(), while a
// failed display, config or context makes main return 1.
constexpr int kWidth = 320;
constexpr int kHeight = 480;

// T has to be the exact function pointer type of the entry point, because the cast hides a
// mismatch from the compiler. Callers need no null check, since a null result exits here.
template <typename T> T proc(char const* name)
{
    auto found = reinterpret_cast<T>(eglGetProcAddress(name));
    if (!found) {
        std::fprintf(stderr, "gl_floor: %s is missing\n", name);
        std::exit(1);
    }
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    int frames = 1;
    // Stopping at i + 1 < argc keeps argv[i + 1] valid, so a trailing --frames without a value is
    // ignored. If the option is repeated the last one wins, and a value of 0 or a word that atoi
    // reads as 0 becomes 1 frame.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0)
            frames = std::max(1, std::atoi(argv[i + 1]));

    auto getPlatformDisplay = proc<PFNEGLGETPLATFORMDISPLAYEXTPROC>("eglGetPlatformDisplayEXT");
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_ES_API)) {
        std::fprintf(stderr, "gl_floor: no surfaceless display\n");
        return 1;
    }
    // EGL_SURFACE_TYPE is set to 0 because its default asks for window support, which would rule
    // out configs on a display that has no windows.
    EGLint const attributes[] = {EGL_RENDERABLE_TYPE,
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
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig also succeeds when nothing matches, so the count has to be checked as well.
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1)
        return 1;
    EGLint const contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        return 1;

    // Framebuffer objects are an extension in GLES 1, hence the lookup at run time in place of
    // direct calls.
    auto genFramebuffers = proc<PFNGLGENFRAMEBUFFERSOESPROC>("glGenFramebuffersOES");
    auto bindFramebuffer = proc<PFNGLBINDFRAMEBUFFEROESPROC>("glBindFramebufferOES");
    auto genRenderbuffers = proc<PFNGLGENRENDERBUFFERSOESPROC>("glGenRenderbuffersOES");
    auto bindRenderbuffer = proc<PFNGLBINDRENDERBUFFEROESPROC>("glBindRenderbufferOES");
    auto renderbufferStorage = proc<PFNGLRENDERBUFFERSTORAGEOESPROC>("glRenderbufferStorageOES");
    auto framebufferRenderbuffer = proc<PFNGLFRAMEBUFFERRENDERBUFFEROESPROC>("glFramebufferRenderbufferOES");
    GLuint framebuffer = 0;
    GLuint colour = 0;
    genFramebuffers(1, &framebuffer);
    // With no surface bound there is no default framebuffer to draw into, so this one must be
    // bound and given storage before the first clear.
    bindFramebuffer(GL_FRAMEBUFFER_OES, framebuffer);
    genRenderbuffers(1, &colour);
    bindRenderbuffer(GL_RENDERBUFFER_OES, colour);
    renderbufferStorage(GL_RENDERBUFFER_OES, GL_RGBA8_OES, kWidth, kHeight);
    framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, colour);

    std::vector<unsigned char> texels(256 * 256 * 4, 0x80);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter expects mipmaps. Only level 0 is uploaded, so without this line
    // the texture would be incomplete and the quad drawn untextured.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());

    std::vector<unsigned char> screen(kWidth * kHeight * 4);
    // The matrices are left at identity, so these corners are already clip coordinates and the
    // strip fills the whole viewport.
    GLfloat const corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    GLfloat const uvs[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glViewport(0, 0, kWidth, kHeight);
    for (int frame = 0; frame < frames; ++frame) {
        glClearColor(0, 0, float(frame % 2), 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, corners);
        glTexCoordPointer(2, GL_FLOAT, 0, uvs);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // Reading back makes GL finish the frame, so its rendering cost cannot be left queued. A
        // row is 320 * 4 = 1280 bytes, a multiple of the default pack alignment of 4, so the
        // buffer needs no padding.
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, screen.data());
    }
    std::printf("gl_floor: %d frame(s), first pixel %u\n", frames, unsigned(screen[0]));

    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    eglTerminate(display);
    return 0;
}
