#pragma once
// A Quartz-style drawing context over a bitmap, drawn with Cairo.
//
// Coordinates are the platform's: the origin at the bottom left of the bitmap, y up; callers
// that want y down flip the CTM themselves (as views do). Bitmap layouts offered (8 bits per
// component unless stated):
//   RGB, premultiplied alpha last, 32-bit big-endian or default order  (bytes R G B A)
//   RGB, alpha skipped last, 32-bit big-endian or default order        (bytes R G B x)
//   RGB, premultiplied alpha first / skipped first, 32-bit little-endian (the drawing
//       library's own layout: drawn in place, no conversion)
//   RGB, 5 bits per component, 16 bits per pixel, skipped first, 16-bit little-endian
//   grey, no alpha (1 byte); grey with premultiplied alpha last (2 bytes)
//   alpha only, no colour space (1 byte)
// Layouts the drawing library lacks are drawn into a shadow surface and converted into the
// caller's memory after every drawing call, so the caller's bytes are always current.
// Memory the caller writes directly is taken in when the context is created.
//
// The graphics-context stack (pushContext/popContext/currentContext) is per thread.

#include "Host/CoreGraphics/CairoHandles.h"
#include "Host/CoreGraphics/Font.h"
#include "Host/CoreGraphics/Geometry.h"
#include "Host/CoreGraphics/Gradient.h"
#include "Host/CoreGraphics/Image.h"
#include "Host/CoreGraphics/Types.h"
#include "Host/Foundation/Object.h"

#include <cstddef>
#include <cstdint>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace cg {

class Context : public ns::Object
{
public:
    // `data` nullptr: the context allocates (zeroed) memory. `bytesPerRow` 0: the smallest.
    // nullptr for layouts not listed above, sizes of 0 or above 32767, or rows too short.
    static ns::Ref<Context> createBitmap(void* data, int width, int height, int bitsPerComponent, size_t bytesPerRow,
                                         ColorSpace colorSpace, uint32_t bitmapInfo);
    ~Context() override;

    void* data() const { return m_data; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    size_t bytesPerRow() const { return m_bytesPerRow; }
    int bitsPerComponent() const;
    int bitsPerPixel() const;
    ColorSpace colorSpace() const { return m_colorSpace; }
    uint32_t bitmapInfo() const { return m_bitmapInfo; }
    AlphaInfo alphaInfo() const { return AlphaInfo(m_bitmapInfo & kBitmapAlphaInfoMask); }
    // A copy of the current pixels as an image.
    ns::Ref<Image> createImage() const;

    // Graphics state: CTM, clip, colours, line, alpha, blend mode, shadow, font, text mode.
    void saveGState();
    void restoreGState();

    void translateCTM(float tx, float ty);
    void scaleCTM(float sx, float sy);
    void rotateCTM(float radians);
    void concatCTM(const AffineTransform& transform);
    AffineTransform getCTM() const;

    void setFillColor(const Color& color);
    void setRGBFillColor(float r, float g, float b, float a) { setFillColor({r, g, b, a}); }
    void setGrayFillColor(float gray, float a) { setFillColor(Color::gray(gray, a)); }
    void setStrokeColor(const Color& color);
    void setRGBStrokeColor(float r, float g, float b, float a) { setStrokeColor({r, g, b, a}); }
    void setGrayStrokeColor(float gray, float a) { setStrokeColor(Color::gray(gray, a)); }
    void setLineWidth(float width);
    void setLineJoin(LineJoin join);
    void setLineCap(LineCap cap);
    void setMiterLimit(float limit);
    void setAlpha(float alpha);
    void setBlendMode(BlendMode mode);
    // Shadow of everything drawn after it: offset in base space (y up here), blur radius,
    // colour (alpha 0 or a null colour switches shadows off). setShadow uses black at 1/3.
    void setShadow(Size offset, float blur);
    void setShadowWithColor(Size offset, float blur, const Color* color);
    void setShouldAntialias(bool on);
    void setAllowsAntialiasing(bool on);
    void setShouldSmoothFonts(bool on) { m_smoothFonts = on; }
    void setAllowsFontSmoothing(bool on) { m_allowsFontSmoothing = on; }
    void setRenderingIntent(ColorRenderingIntent intent) { m_intent = intent; }
    ColorRenderingIntent renderingIntent() const { return m_intent; }

    // Paths (not part of the graphics state; drawing and clipping consume the path).
    void beginPath();
    void moveToPoint(float x, float y);
    void addLineToPoint(float x, float y);
    void addCurveToPoint(float cp1x, float cp1y, float cp2x, float cp2y, float x, float y);
    void addQuadCurveToPoint(float cpx, float cpy, float x, float y);
    // Arc about (x, y) from startAngle to endAngle (radians); `clockwise` 1 runs clockwise in
    // these y-up coordinates.
    void addArc(float x, float y, float radius, float startAngle, float endAngle, int clockwise);
    // Line towards (x1, y1) rounded off with an arc tangent to both (x0,y0)-(x1,y1) and
    // (x1,y1)-(x2,y2), ending at the second tangent point.
    void addArcToPoint(float x1, float y1, float x2, float y2, float radius);
    void addRect(const Rect& rect);
    void addEllipseInRect(const Rect& rect);
    void closePath();
    bool isPathEmpty() const;
    Point getPathCurrentPoint() const;
    void fillPath();
    void eoFillPath();
    void strokePath();
    void drawPath(PathDrawingMode mode);

    // Rectangles and ellipses (the current path is left alone).
    void fillRect(const Rect& rect);
    void strokeRect(const Rect& rect);
    void strokeRectWithWidth(const Rect& rect, float width);
    // Sets the rectangle to transparent (black where there is no alpha), ignoring blend mode,
    // alpha and shadow.
    void clearRect(const Rect& rect);
    void fillEllipseInRect(const Rect& rect);
    void strokeEllipseInRect(const Rect& rect);

    void clip();
    void eoClip();
    void clipToRect(const Rect& rect);
    Rect getClipBoundingBox() const;

    // The image drawn upright (its top row at the rect's top edge, y up) scaled to the rect.
    void drawImage(const Rect& rect, const Image* image);
    // The image repeated at the rect's size over the whole clip area, one tile at the rect.
    void drawTiledImage(const Rect& rect, const Image* image);
    void drawLinearGradient(const Gradient* gradient, Point start, Point end, uint32_t options);
    void drawRadialGradient(const Gradient* gradient, Point startCenter, float startRadius, Point endCenter,
                            float endRadius, uint32_t options);

    // Text. The text matrix and position are not part of the graphics state; the position
    // is the matrix's translation and moves on by each glyph's advance as glyphs are shown,
    // in every drawing mode (invisible included, which is how text is measured).
    void setFont(const Font* font);
    void setFontSize(float size);
    void setTextMatrix(const AffineTransform& matrix) { m_textMatrix = matrix; }
    AffineTransform getTextMatrix() const { return m_textMatrix; }
    void setTextPosition(float x, float y);
    Point getTextPosition() const { return {float(m_textMatrix.tx), float(m_textMatrix.ty)}; }
    void setTextDrawingMode(TextDrawingMode mode);
    void setCharacterSpacing(float spacing);
    void showGlyphs(const Glyph* glyphs, size_t count);
    void showGlyphsAtPoint(float x, float y, const Glyph* glyphs, size_t count);

    // Host use: the drawing library's objects, for drawing this context does not offer.
    // Call didDrawExternally() afterwards so the caller's memory is brought up to date.
    cairo_t* cairo() const { return m_cr.get(); }
    cairo_surface_t* cairoSurface() const { return m_surface.get(); }
    void didDrawExternally();
    // True when the drawing library draws straight into the caller's memory (no copy kept).
    bool drawsInPlace() const { return m_drawsInPlace; }

private:
    enum class Layout { RGBAPremultiplied, RGBX, NativeARGB, NativeXRGB, XRGB1555, Gray, GrayAlpha, Alpha };
    struct GState;

    Context() = default;
    GState& state();
    const GState& state() const;
    void applyCTM();
    bool canDraw() const;
    template <typename Op> void draw(Op&& op);
    void paintShadow(cairo_pattern_t* group);
    void setSource(const Color& color);
    void importPixels();
    void exportPixels();

    Layout m_layout = Layout::RGBAPremultiplied;
    int m_width = 0;
    int m_height = 0;
    size_t m_bytesPerRow = 0;
    ColorSpace m_colorSpace = ColorSpace::DeviceRGB;
    uint32_t m_bitmapInfo = 0;
    void* m_data = nullptr;
    std::vector<uint8_t> m_ownedData;
    bool m_drawsInPlace = false;
    CairoSurfacePtr m_surface;
    CairoContextPtr m_cr;
    std::vector<GState> m_states;
    AffineTransform m_textMatrix;
    bool m_smoothFonts = true;
    bool m_allowsFontSmoothing = true;
    ColorRenderingIntent m_intent = kRenderingIntentDefault;
};

// The platform's graphics-context stack, per thread.
void pushContext(Context* context);
void popContext();
// The top of the calling thread's stack, or nullptr.
Context* currentContext();

} // namespace cg
