#pragma once
// The one texture type: owns one OpenGL ES texture made from the own texture file ("vyt"), a
// PNG image, raw pixels or a string, and draws it whole or in part through the vygl layer.
// Texture coordinates start at the image's top-left (t grows downward); every quad is drawn
// with t = 0 on its top edge in the y-down 2D space, so images appear upright.
//
// Creation answers null on failure. A texture asked for by a file name that exists neither as
// "vyt" nor as "png" is an empty texture (name 0, sizes 0) that draws nothing.

#include "Graphics/OpenGL/Texture2DCoverage.h"
#include "Graphics/OpenGL/Texture2DPixelFormat.h"
#include "Host/CoreGraphics/Geometry.h"
#include "Host/Foundation/Object.h"

#include <string>
#include <vector>

namespace cg {
class Font;
class Image;
} // namespace cg

class Texture2D : public ns::Object
{
public:
    // The one place that makes the GL texture; `data` stays the caller's.
    static ns::Ref<Texture2D> createWithData(const void* data, int pixelFormat, unsigned pixelsWide,
                                             unsigned pixelsHigh, cg::Size contentSize);
    // "<base>.vyt" of the bundle when it exists, else "<base>.png" (the extension of `path` is
    // removed first), else the empty texture.
    static ns::Ref<Texture2D> createWithImagePath(const std::string& path, bool sizeToFit = false,
                                                  int pixelFormat = kTexture2DPixelFormat_Automatic);
    static ns::Ref<Texture2D> createWithVYTFile(const std::string& path);
    // Orientation 0 to 7 (up, down, left, right and their mirrored forms).
    static ns::Ref<Texture2D> createWithCGImage(const cg::Image* image, int orientation, bool sizeToFit,
                                                int pixelFormat);
    // The text drawn white into an alpha-only texture of the box size (raised to powers of
    // two), word-wrapped, aligned 0 left, 1 centre, 2 right.
    static ns::Ref<Texture2D> createWithString(const std::string& text, cg::Size dimensions, int alignment,
                                               const cg::Font* font, float fontSize);
    static ns::Ref<Texture2D> createWithString(const std::string& text, cg::Size dimensions, int alignment,
                                               const std::string& fontName, float fontSize);

    // How the asset repository loads a texture (null for an empty name).
    static ns::Ref<Texture2D> assetFromFile(const std::string& fileName);
    // The same without the empty-name test (glyph sheets of bitmapped fonts).
    static ns::Ref<Texture2D> textureNamed(const std::string& fileName);

    ~Texture2D() override;

    unsigned name() const { return _name; }
    cg::Size contentSize() const { return _size; }
    unsigned pixelsWide() const { return _width; }
    unsigned pixelsHigh() const { return _height; }
    int pixelFormat() const { return _format; }
    float maxS() const { return _maxS; }
    float maxT() const { return _maxT; }
    // Whether every texel of the picture is fully opaque.
    bool isOpaque() const { return _coverage.opaque; }
    // Where drawing the picture can change anything (see Texture2DCoverage), in content pixels.
    cg::Rect nonZeroBounds() const { return _coverage.nonZeroBounds; }

    // Bytes the texture holds (pixels x bytes per pixel of the format).
    int getAssetSize() const;
    std::string description() const;

    // Drawing: each binds the texture and draws one quad in the current colour and blending.
    void drawAtPoint(cg::Point point) const;
    void drawAtPoint(cg::Point point, float depth) const;
    void drawAtPoint(cg::Point point, cg::Point fromBottomLeftUV, cg::Point toTopRightUV) const;
    void drawWithTopLeftPoint(cg::Point point) const;
    void drawInRect(cg::Rect rect) const;
    void drawInRect(cg::Rect rect, float depth) const;
    // drawInRect leaving out the parts of a large picture where every texel is fully transparent,
    // and telling the drawing layer which parts are wholly opaque: the same pixels under alpha
    // blending when the rect maps the picture texel for pixel onto the pixel grid (a screen-sized
    // frame), with only the covered part filled.
    void drawVisiblePartsInRect(cg::Rect rect) const;
    // drawInRect leaving out where `cover`, drawn over the same rect afterwards in a full colour
    // under alpha blending, hides whatever lies under it (the inside of its opaque parts): a
    // background under a screen-sized frame. Both pictures must have the rect's size, else the
    // whole picture is drawn.
    void drawInRectWhereSeenThrough(cg::Rect rect, const Texture2D& cover) const;
    // `src` in content pixels; a flip amount n mirrors the quad to span dst.x + n - width to
    // dst.x + n (the destination width mirrors it in place).
    void compositeToRect(cg::Rect dst, cg::Rect src, int flipHorizontallyAmount) const;
    void revealInRectHorizontallyFromLeft(cg::Rect rect, float percentageShown) const;
    void revealInRectVerticallyFromBottom(cg::Rect rect, float percentageShown) const;
    // Sets the cell `rect` (content pixels) as the alpha mask of the next quads.
    void bindAsMask(cg::Rect rect) const;
    void revealInRectHorizontally(cg::Rect rect) const;
    void revealInRectHorizontally(cg::Rect dst, cg::Rect src) const;
    void tileInRectHorizontally(cg::Rect rect) const;
    void preload() const;

private:
    Texture2D() = default;
    // Draws the given parts of the picture (content pixels) where they fall in the rect, marked
    // wholly opaque or not.
    void drawPartsInRect(cg::Rect rect, const std::vector<cg::Rect>& parts, bool opaque) const;

    unsigned _name = 0;
    cg::Size _size;
    unsigned _width = 0;
    unsigned _height = 0;
    int _format = 0;
    float _maxS = 0;
    float _maxT = 0;
    Texture2DCoverage _coverage;
};
