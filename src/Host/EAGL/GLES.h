#pragma once
// OpenGL ES 1.1 for the game: the core API from the system headers, plus the OES extension
// entry points, which are fetched from the driver when the first context is created (the
// extensions are not part of the core library's exported API on every system).
//
// Call the OES functions through this namespace: eagl::glBlendEquationOES(...).

#include <GLES/gl.h>
#include <GLES/glext.h>

namespace eagl {

// Entry points of GL_OES_framebuffer_object, GL_OES_blend_subtract and
// GL_OES_point_size_array. Filled once, when the first context is created.
using PointSizePointerOESProc = void (*)(GLenum type, GLsizei stride, const void* pointer);

struct OESFunctions
{
    PFNGLGENFRAMEBUFFERSOESPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSOESPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFEROESPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEROESPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC checkFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSOESPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSOESPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFEROESPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEOESPROC renderbufferStorage = nullptr;
    PFNGLGETRENDERBUFFERPARAMETERIVOESPROC getRenderbufferParameteriv = nullptr;
    PFNGLBLENDEQUATIONOESPROC blendEquation = nullptr;
    PointSizePointerOESProc pointSizePointer = nullptr;
    // GL_EXT_read_format_bgra: frames are read in the byte order the layer keeps them in.
    bool readsBGRA = false;
};

// The fetched entry points; all null before the first context exists.
const OESFunctions& oes();

inline void glGenFramebuffersOES(GLsizei n, GLuint* framebuffers) { oes().genFramebuffers(n, framebuffers); }
inline void glDeleteFramebuffersOES(GLsizei n, const GLuint* framebuffers)
{
    oes().deleteFramebuffers(n, framebuffers);
}
inline void glBindFramebufferOES(GLenum target, GLuint framebuffer) { oes().bindFramebuffer(target, framebuffer); }
inline void glFramebufferRenderbufferOES(GLenum target, GLenum attachment, GLenum renderbufferTarget,
                                         GLuint renderbuffer)
{
    oes().framebufferRenderbuffer(target, attachment, renderbufferTarget, renderbuffer);
}
inline GLenum glCheckFramebufferStatusOES(GLenum target) { return oes().checkFramebufferStatus(target); }
inline void glGenRenderbuffersOES(GLsizei n, GLuint* renderbuffers) { oes().genRenderbuffers(n, renderbuffers); }
inline void glDeleteRenderbuffersOES(GLsizei n, const GLuint* renderbuffers)
{
    oes().deleteRenderbuffers(n, renderbuffers);
}
inline void glBindRenderbufferOES(GLenum target, GLuint renderbuffer) { oes().bindRenderbuffer(target, renderbuffer); }
inline void glRenderbufferStorageOES(GLenum target, GLenum internalFormat, GLsizei width, GLsizei height)
{
    oes().renderbufferStorage(target, internalFormat, width, height);
}
inline void glGetRenderbufferParameterivOES(GLenum target, GLenum name, GLint* value)
{
    oes().getRenderbufferParameteriv(target, name, value);
}
inline void glBlendEquationOES(GLenum mode) { oes().blendEquation(mode); }
inline void glPointSizePointerOES(GLenum type, GLsizei stride, const void* pointer)
{
    oes().pointSizePointer(type, stride, pointer);
}

// glCompressedTexImage2D that also takes the PVRTC formats (GL_COMPRESSED_*_PVRTC_*_IMG),
// which the software renderer lacks: those are decoded to RGBA8 and uploaded uncompressed.
// Other formats go to the driver unchanged.
void glCompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height,
                            GLint border, GLsizei imageSize, const void* data);

} // namespace eagl
