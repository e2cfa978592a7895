/*
 * Uploads PVRTC textures by decoding them to plain RGBA on the CPU, and hands other compressed
 * formats to the driver as they are. The global-scope prefix on the driver calls matters: without
 * it this function would call itself.
 */
#include "Host/EAGL/GLES.h"
#include "Host/EAGL/PVRTCDecode.h"

namespace eagl {

void glCompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height,
                            GLint border, GLsizei imageSize, const void* data)
{
    bool twoBits;
    switch (internalFormat) {
    case GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG:
    case GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG:
        twoBits = true;
        break;
    case GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG:
    case GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG:
        twoBits = false;
        break;
    default:
        ::glCompressedTexImage2D(target, level, internalFormat, width, height, border, imageSize, data);
        return;
    }
    // A negative size must not reach the cast, where it would turn into a huge size_t.
    std::vector<uint8_t> rgba =
        imageSize < 0 ? std::vector<uint8_t>{}
                      : decodePVRTC(static_cast<const uint8_t*>(data), size_t(imageSize), width, height, twoBits);
    if (rgba.empty() || border != 0) {
        // What the driver says for data that does not fit the format.
        ::glCompressedTexImage2D(target, level, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, -1, -1, border, imageSize,
                                 nullptr);
        return;
    }
    GLint unpackAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    // The decoded rows have no padding. Under an alignment of 8, a row one pixel wide (4 bytes)
    // would be read as if it took 8. The caller's setting is put back after the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(target, level, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
}

} // namespace eagl
