/*
 * Loads pictures into GL textures and manages their lifetime. createWithImagePath chooses between
 * a vyt and a PNG file; createWithVYTFile checks the header and hands the pixels behind it to
 * createWithData. That method uploads them under a temporary binding and fills in size, format and
 * coverage only when GL reports no error. A GL context has to be current while a texture is
 * uploaded or a named one is destroyed.
 */
#include "Graphics/OpenGL/Texture2D.h"

#include "Graphics/Rendering/vygl.h"

#include "Graphics/OpenGL/VYTFile.h"
#include "Host/CoreGraphics/Image.h"
#include "Host/EAGL/GLES.h"
#include "Host/Foundation/Bundle.h"
#include "Host/Foundation/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// A type of 0 marks a compressed format, which takes the compressed upload; a format of 0 marks a
// pixel format that createWithData refuses.
struct GLFormat
{
    GLenum format;
    GLenum type;
};

GLFormat glFormatOf(int pixelFormat)
{
    switch (pixelFormat) {
    case kTexture2DPixelFormat_RGBA8888:
        return {GL_RGBA, GL_UNSIGNED_BYTE};
    case kTexture2DPixelFormat_RGBA4444:
        return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    case kTexture2DPixelFormat_RGBA5551:
        return {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
    case kTexture2DPixelFormat_RGB565:
        return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case kTexture2DPixelFormat_RGB888:
        return {GL_RGB, GL_UNSIGNED_BYTE};
    case kTexture2DPixelFormat_L8:
        return {GL_LUMINANCE, GL_UNSIGNED_BYTE};
    case kTexture2DPixelFormat_A8:
        return {GL_ALPHA, GL_UNSIGNED_BYTE};
    case kTexture2DPixelFormat_LA88:
        return {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
    case kTexture2DPixelFormat_RGB_PVRTC2:
        return {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0};
    case kTexture2DPixelFormat_RGB_PVRTC4:
        return {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0};
    case kTexture2DPixelFormat_RGBA_PVRTC2:
        return {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0};
    case kTexture2DPixelFormat_RGBA_PVRTC4:
        return {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0};
    default:
        return {0, 0};
    }
}

// A dot counts only after the last slash: "fonts/a.png" becomes "fonts/a", while "v1.2/sheet" is
// returned as it is.
std::string withoutExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path;
    return path.substr(0, dot);
}

// An empty file counts as read, with no bytes, so the caller has to pass the size on to whatever
// interprets the data.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

ns::Ref<Texture2D> Texture2D::createWithData(const void* data, int pixelFormat, unsigned pixelsWide,
                                             unsigned pixelsHigh, cg::Size contentSize)
{
    const GLFormat gl = glFormatOf(pixelFormat);
    if (gl.format == 0) {
        // An internal inconsistency: no resource or caller of ours asks for one.
        ns::logWarning("Texture2D: invalid pixel format %d", pixelFormat);
        return nullptr;
    }
    ns::Ref<Texture2D> texture = ns::Ref<Texture2D>::adopt(new Texture2D());
    GLint saveName = 0;
    glGenTextures(1, &texture->_name);
    // The upload needs the new texture bound, so the caller's binding is kept here and restored
    // afterwards.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &saveName);
    glBindTexture(GL_TEXTURE_2D, texture->_name);
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
    // GL's default minifying filter expects mipmaps. None are made here, and with that default the
    // texture would be incomplete and draw as if untextured.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (gl.type != 0) {
        // Rows are tightly packed whatever their length (one-byte formats of odd widths).
        GLint alignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        // With GL's default alignment of 4, a row of 5 one-byte texels would be read as 8 bytes
        // and each following row would start too late.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(gl.format), GLsizei(pixelsWide), GLsizei(pixelsHigh), 0, gl.format,
                     gl.type, data);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    } else {
        // Compressed data has no component type; GL wants its byte count instead and raises an
        // error when that does not match the format and dimensions.
        eagl::glCompressedTexImage2D(GL_TEXTURE_2D, 0, gl.format, GLsizei(pixelsWide), GLsizei(pixelsHigh), 0,
                                     GLsizei(texture2DDataSize(pixelFormat, pixelsWide, pixelsHigh)), data);
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(saveName));
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        std::printf("OpenGL error 0x%04X in %s\n", unsigned(error),
                    "-[Texture2D initWithData:pixelFormat:pixelsWide:pixelsHigh:contentSize:]");
        std::fflush(stdout);
        // Dropping the only reference runs the destructor, which deletes the name generated above.
        return nullptr;
    }
    texture->_size = contentSize;
    texture->_width = pixelsWide;
    texture->_height = pixelsHigh;
    texture->_format = pixelFormat;
    // A picture 100 wide in a texture 128 wide ends at 100 / 128 = 0.78125, so drawing up to this
    // coordinate leaves out the padding.
    texture->_maxS = contentSize.width / float(pixelsWide);
    texture->_maxT = contentSize.height / float(pixelsHigh);
    // A texel the picture covers only in part counts as the picture's.
    texture->_coverage = measureTexture2DCoverage(data, pixelFormat, pixelsWide,
                                                  std::min(pixelsWide, unsigned(std::ceil(contentSize.width))),
                                                  std::min(pixelsHigh, unsigned(std::ceil(contentSize.height))));
    return texture;
}

Texture2D::~Texture2D()
{
    // The empty texture has name 0, so destroying it makes no GL call.
    if (_name) {
        // Quads of this texture may still wait in the drawing layer's groups.
        vyglFlush();
        glDeleteTextures(1, &_name);
    }
}

ns::Ref<Texture2D> Texture2D::createWithImagePath(const std::string& path, bool sizeToFit, int pixelFormat)
{
    const std::string base = withoutExtension(path);
    ns::Ref<Texture2D> texture;
    if (std::string vyt = ns::Bundle::main().pathForResource(base, "vyt"); !vyt.empty()) {
        // sizeToFit and pixelFormat have no effect on this path, because the header of the vyt
        // file gives both the dimensions and the format.
        texture = createWithVYTFile(vyt);
    } else if (std::string png = ns::Bundle::main().pathForResource(base, "png"); !png.empty()) {
        ns::Ref<cg::Image> image = cg::Image::createWithPNGFile(png);
        texture = createWithCGImage(image.get(), 0, sizeToFit, pixelFormat);
    } else {
        // A missing file gives an object and not null, and skips the warning below, which is for
        // files that exist but fail to load.
        return ns::Ref<Texture2D>::adopt(new Texture2D());
    }
    if (!texture)
        ns::logWarning("Failed loading image at path \"%s\"", path.c_str());
    return texture;
}

ns::Ref<Texture2D> Texture2D::createWithVYTFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    VYTHeader header;
    std::string error;
    if (!readWholeFile(path, bytes)) {
        ns::logWarning("Texture2D: cannot read \"%s\"", path.c_str());
        return nullptr;
    }
    if (!parseVYTHeader(bytes.data(), bytes.size(), header, &error)) {
        ns::logWarning("Texture2D: \"%s\": %s", path.c_str(), error.c_str());
        return nullptr;
    }
    // The buffer is freed on return, which is soon enough: GL copies the pixels during the upload,
    // and the coverage is measured before createWithData returns.
    return createWithData(bytes.data() + kVYTHeaderSize, header.pixelFormat, header.pixelsWide, header.pixelsHigh,
                          {float(header.contentWidth), float(header.contentHeight)});
}

ns::Ref<Texture2D> Texture2D::assetFromFile(const std::string& fileName)
{
    if (fileName.empty())
        return nullptr;
    return createWithImagePath(fileName);
}

ns::Ref<Texture2D> Texture2D::textureNamed(const std::string& fileName) { return createWithImagePath(fileName); }

int Texture2D::getAssetSize() const
{
    // The multiplier is a float because compressed formats take less than a byte per pixel: at 4
    // bits, 64 x 64 pixels make 4096 x 0.5 = 2048 bytes. The range test guards the table index,
    // and a format outside it counts as 0 bytes.
    const float multiplier = (_format >= 0 && _format <= 12) ? sizeMultiplier[_format] : 0.0f;
    return int(float(_width) * float(_height) * multiplier);
}

std::string Texture2D::description() const
{
    char text[160];
    // The cast to unsigned keeps the low 32 bits of the address, so on a 64-bit platform the
    // printed value identifies the object only in part. snprintf cuts the text at 159 characters.
    std::snprintf(text, sizeof text, "<%s = %08X | Name = %i | Dimensions = %ix%i | Coordinates = (%.2f, %.2f)>",
                  "Texture2D", unsigned(reinterpret_cast<uintptr_t>(this)), int(_name), int(_width), int(_height),
                  double(_maxS), double(_maxT));
    return text;
}
