/*
 * Draws 2D graphics with y running up into a pixel buffer by way of a Cairo image surface. If the
 * buffer has Cairo's own layout, Cairo draws straight into it; otherwise importPixels() converts
 * it at creation and exportPixels() writes the surface back after a drawing. Painting goes through
 * draw(), clearRect() excepted, which applies blend mode, alpha and shadow. The graphics state is
 * split between m_states and Cairo's own save stack, and saveGState() and restoreGState() must
 * move both together. The current path lives in Cairo outside the saved state, so helpers that
 * build a path of their own protect it with PathKeeper.
 */
#include "Host/CoreGraphics/Context.h"

#include "Host/CoreGraphics/PixelConversion.h"
#include "Host/Foundation/Log.h"

#include <cairo-ft.h>
#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace cg {

static_assert(std::endian::native == std::endian::little, "pixel layouts assume a little-endian host");

// The part of the graphics state that is kept on this side; line style, clip and the effective
// antialias setting live in Cairo instead. saveGState() copies the whole record. The text matrix
// is a member of the context and not of this record, so saving and restoring leave it alone.
struct Context::GState
{
    AffineTransform ctm;
    Color fill{0, 0, 0, 1};
    Color stroke{0, 0, 0, 1};
    float alpha = 1;
    BlendMode blend = kBlendModeNormal;
    Size shadowOffset;
    float shadowBlur = 0;
    Color shadowColor{0, 0, 0, 0};
    ns::Ref<const Font> font;
    float fontSize = 0;
    TextDrawingMode textMode = kTextFill;
    float characterSpacing = 0;
    bool shouldAntialias = true;
    bool allowsAntialias = true;
};

namespace {

// Cairo's image surfaces cannot be larger than this on a side.
constexpr int kMaxContextSide = 32767;

// The field order agrees: both map x to a*x + c*y + tx and y to b*x + d*y + ty.
cairo_matrix_t toCairo(const AffineTransform& t) { return {t.a, t.b, t.c, t.d, t.tx, t.ty}; }

// In Cairo the IN, OUT, DEST_IN and DEST_ATOP operators are unbounded: they also change the
// destination outside the drawn shape, up to the clip.
cairo_operator_t toCairo(BlendMode mode)
{
    switch (mode) {
    case kBlendModeMultiply:
        return CAIRO_OPERATOR_MULTIPLY;
    case kBlendModeScreen:
        return CAIRO_OPERATOR_SCREEN;
    case kBlendModeOverlay:
        return CAIRO_OPERATOR_OVERLAY;
    case kBlendModeDarken:
        return CAIRO_OPERATOR_DARKEN;
    case kBlendModeLighten:
        return CAIRO_OPERATOR_LIGHTEN;
    case kBlendModeColorDodge:
        return CAIRO_OPERATOR_COLOR_DODGE;
    case kBlendModeColorBurn:
        return CAIRO_OPERATOR_COLOR_BURN;
    case kBlendModeSoftLight:
        return CAIRO_OPERATOR_SOFT_LIGHT;
    case kBlendModeHardLight:
        return CAIRO_OPERATOR_HARD_LIGHT;
    case kBlendModeDifference:
        return CAIRO_OPERATOR_DIFFERENCE;
    case kBlendModeExclusion:
        return CAIRO_OPERATOR_EXCLUSION;
    case kBlendModeHue:
        return CAIRO_OPERATOR_HSL_HUE;
    case kBlendModeSaturation:
        return CAIRO_OPERATOR_HSL_SATURATION;
    case kBlendModeColor:
        return CAIRO_OPERATOR_HSL_COLOR;
    case kBlendModeLuminosity:
        return CAIRO_OPERATOR_HSL_LUMINOSITY;
    case kBlendModeClear:
        return CAIRO_OPERATOR_CLEAR;
    case kBlendModeCopy:
        return CAIRO_OPERATOR_SOURCE;
    case kBlendModeSourceIn:
        return CAIRO_OPERATOR_IN;
    case kBlendModeSourceOut:
        return CAIRO_OPERATOR_OUT;
    case kBlendModeSourceAtop:
        return CAIRO_OPERATOR_ATOP;
    case kBlendModeDestinationOver:
        return CAIRO_OPERATOR_DEST_OVER;
    case kBlendModeDestinationIn:
        return CAIRO_OPERATOR_DEST_IN;
    case kBlendModeDestinationOut:
        return CAIRO_OPERATOR_DEST_OUT;
    case kBlendModeDestinationAtop:
        return CAIRO_OPERATOR_DEST_ATOP;
    case kBlendModeXOR:
        return CAIRO_OPERATOR_XOR;
    case kBlendModePlusLighter:
        return CAIRO_OPERATOR_ADD; // saturating sum
    case kBlendModePlusDarker:     // no equivalent in the drawing library
    case kBlendModeNormal:
    default:
        return CAIRO_OPERATOR_OVER;
    }
}

// Non-finite coordinates would put the drawing library into a lasting error state.
template <typename... T> bool finite(T... values) { return (std::isfinite(double(values)) && ...); }

// Widens 5 bits to 8 by repeating the top bits at the bottom, so the full range is reached: 31
// gives 255, 16 gives 132 and 0 stays 0.
uint8_t expand5(unsigned v) { return uint8_t((v << 3) | (v >> 2)); }

// Keeps the current path across an operation that builds its own.
class PathKeeper
{
public:
    // The path is copied in user space, so the CTM has to be the same again when the destructor
    // appends it; otherwise the path would come back in another place.
    explicit PathKeeper(cairo_t* cr) : m_cr(cr), m_path(cairo_copy_path(cr)) { cairo_new_path(cr); }
    ~PathKeeper()
    {
        cairo_new_path(m_cr);
        // Appending a failed copy would put the context itself into that error state, so the path
        // is given up instead.
        if (m_path->status == CAIRO_STATUS_SUCCESS)
            cairo_append_path(m_cr, m_path.get());
    }
    PathKeeper(const PathKeeper&) = delete;
    PathKeeper& operator=(const PathKeeper&) = delete;

private:
    cairo_t* m_cr;
    CairoPathPtr m_path;
};

// Three box blurs in a row approximate a Gaussian of standard deviation `sigma`.
void blurAlpha(uint8_t* data, int width, int height, int stride, double sigma)
{
    // A box of width w has variance (w*w - 1) / 12, so three of them reach sigma squared when w =
    // sqrt(4 * sigma * sigma + 1), and the radius is (w - 1) / 2. For sigma 2 that is 1.56,
    // rounded to 2, a window of 5 pixels. Below a sigma of about 0.87 the radius is 0 and nothing
    // is blurred.
    const int radius = int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2));
    if (radius <= 0)
        return;
    std::vector<uint8_t> line(size_t(std::max(width, height)));
    const int window = 2 * radius + 1;
    auto pass = [&](uint8_t* start, int count, int step) {
        // The pass writes in place while the window still needs the old values on both sides, so
        // it reads from this copy.
        for (int i = 0; i < count; ++i)
            line[size_t(i)] = start[i * step];
        // Sum of the window around pixel 0. Pixels beyond the ends count as 0, so the mask fades
        // towards the surface's edges.
        int sum = 0;
        for (int k = -radius; k <= radius; ++k)
            sum += (k >= 0 && k < count) ? line[size_t(k)] : 0;
        for (int i = 0; i < count; ++i) {
            // Adding half the window rounds to nearest and cannot exceed 255: five pixels of 255
            // give (1275 + 2) / 5 = 255.
            start[i * step] = uint8_t((sum + window / 2) / window);
            // Slides the window by one pixel instead of summing it anew, so the cost does not grow
            // with the radius. With radius 2 at i = 3, pixel 1 leaves and pixel 6 enters.
            const int out = i - radius, in = i + radius + 1;
            sum -= (out >= 0) ? line[size_t(out)] : 0;
            sum += (in < count) ? line[size_t(in)] : 0;
        }
    };
    // Rows and columns can be blurred separately because a box blur is separable; for a column the
    // step between pixels is the stride.
    for (int round = 0; round < 3; ++round) {
        for (int y = 0; y < height; ++y)
            pass(data + size_t(y) * size_t(stride), width, 1);
        for (int x = 0; x < width; ++x)
            pass(data + x, height, stride);
    }
}

} // namespace

// Accepts eight layouts, told apart by colour space, component size, alpha kind and byte order,
// and answers null for others and for sizes out of range. Memory passed in `data` stays the
// caller's and has to outlive the context's drawing; with null the context makes its own buffer.
ns::Ref<Context> Context::createBitmap(void* data, int width, int height, int bitsPerComponent, size_t bytesPerRow,
                                       ColorSpace colorSpace, uint32_t bitmapInfo)
{
    if (width <= 0 || height <= 0 || width > kMaxContextSide || height > kMaxContextSide)
        return nullptr;
    const uint32_t alpha = bitmapInfo & kBitmapAlphaInfoMask;
    const uint32_t order = bitmapInfo & kBitmapByteOrderMask;
    const bool bigOrDefault = order == kBitmapByteOrderDefault || order == kBitmapByteOrder32Big;
    Layout layout;
    int bytesPerPixel;
    if (colorSpace == ColorSpace::DeviceRGB && bitsPerComponent == 8 && alpha == kImageAlphaPremultipliedLast &&
        bigOrDefault) {
        layout = Layout::RGBAPremultiplied, bytesPerPixel = 4;
    } else if (colorSpace == ColorSpace::DeviceRGB && bitsPerComponent == 8 && alpha == kImageAlphaNoneSkipLast &&
               bigOrDefault) {
        layout = Layout::RGBX, bytesPerPixel = 4;
    } else if (colorSpace == ColorSpace::DeviceRGB && bitsPerComponent == 8 && alpha == kImageAlphaPremultipliedFirst &&
               order == kBitmapByteOrder32Little) {
        // Little-endian ARGB words lie in memory as B, G, R, A, which is Cairo's own form on this
        // host, so this layout and the next need no conversion.
        layout = Layout::NativeARGB, bytesPerPixel = 4;
    } else if (colorSpace == ColorSpace::DeviceRGB && bitsPerComponent == 8 && alpha == kImageAlphaNoneSkipFirst &&
               order == kBitmapByteOrder32Little) {
        layout = Layout::NativeXRGB, bytesPerPixel = 4;
    } else if (colorSpace == ColorSpace::DeviceRGB && bitsPerComponent == 5 && alpha == kImageAlphaNoneSkipFirst &&
               order == kBitmapByteOrder16Little) {
        layout = Layout::XRGB1555, bytesPerPixel = 2;
    } else if (colorSpace == ColorSpace::DeviceGray && bitsPerComponent == 8 && alpha == kImageAlphaNone) {
        layout = Layout::Gray, bytesPerPixel = 1;
    } else if (colorSpace == ColorSpace::DeviceGray && bitsPerComponent == 8 && alpha == kImageAlphaPremultipliedLast) {
        layout = Layout::GrayAlpha, bytesPerPixel = 2;
    } else if (colorSpace == ColorSpace::None && bitsPerComponent == 8 && alpha == kImageAlphaOnly) {
        layout = Layout::Alpha, bytesPerPixel = 1;
    } else {
        ns::logWarning("cg: unsupported bitmap layout (%d bits per component, info 0x%X)", bitsPerComponent,
                       bitmapInfo);
        return nullptr;
    }
    const size_t minRow = size_t(width) * size_t(bytesPerPixel);
    // 0 asks for rows without padding; a row shorter than its pixels is refused below, as the copy
    // loops would run into the next row.
    if (bytesPerRow == 0)
        bytesPerRow = minRow;
    if (bytesPerRow < minRow)
        return nullptr;

    ns::Ref<Context> context = ns::Ref<Context>::adopt(new Context());
    Context& c = *context;
    c.m_layout = layout;
    c.m_width = width;
    c.m_height = height;
    c.m_bytesPerRow = bytesPerRow;
    c.m_colorSpace = colorSpace;
    c.m_bitmapInfo = bitmapInfo;
    if (!data) {
        // Starts as zeros: transparent, or black in layouts without alpha.
        c.m_ownedData.assign(bytesPerRow * size_t(height), 0);
        data = c.m_ownedData.data();
    }
    c.m_data = data;

    // GrayAlpha needs a surface with alpha too, as its alpha byte has to survive drawing. RGB24
    // ignores the top byte of each pixel, which suits the opaque layouts.
    const cairo_format_t format =
        layout == Layout::Alpha ? CAIRO_FORMAT_A8
        : (layout == Layout::RGBAPremultiplied || layout == Layout::NativeARGB || layout == Layout::GrayAlpha)
            ? CAIRO_FORMAT_ARGB32
            : CAIRO_FORMAT_RGB24;
    const bool nativeLayout = layout == Layout::NativeARGB || layout == Layout::NativeXRGB || layout == Layout::Alpha;
    // Cairo can use the buffer itself only with its own pixel form, its exact stride and 4-byte
    // alignment. An Alpha bitmap 10 pixels wide with rows of 10 bytes fails this, as Cairo's
    // stride is 12, and is converted instead.
    c.m_drawsInPlace = nativeLayout && bytesPerRow == size_t(cairo_format_stride_for_width(format, width)) &&
                       reinterpret_cast<uintptr_t>(data) % 4 == 0;
    c.m_surface.reset(c.m_drawsInPlace ? cairo_image_surface_create_for_data(static_cast<unsigned char*>(data), format,
                                                                             width, height, int(bytesPerRow))
                                       : cairo_image_surface_create(format, width, height));
    // Cairo reports failure through an error surface, not a null pointer.
    if (cairo_surface_status(c.m_surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr; // the destructor frees the surface
    // Brings in what the buffer already shows, so that drawing adds to it and the first export
    // does not wipe it.
    if (!c.m_drawsInPlace)
        c.importPixels();
    c.m_cr.reset(cairo_create(c.m_surface.get()));
    // The base state has to exist before applyCTM(), which reads the CTM from it. restoreGState()
    // does not remove it.
    c.m_states.emplace_back();
    c.applyCTM();
    return context;
}

// Defaulted here, where GState is a complete type.
Context::~Context() = default;

int Context::bitsPerComponent() const { return m_layout == Layout::XRGB1555 ? 5 : 8; }

int Context::bitsPerPixel() const
{
    switch (m_layout) {
    case Layout::XRGB1555:
    case Layout::GrayAlpha:
        return 16;
    case Layout::Gray:
    case Layout::Alpha:
        return 8;
    default:
        return 32;
    }
}

// The reference goes stale when saveGState() or restoreGState() changes the stack, so do not hold
// it across those calls.
Context::GState& Context::state() { return m_states.back(); }
const Context::GState& Context::state() const { return m_states.back(); }

// Converts the buffer into Cairo's pixels: one 32-bit word each, 0xAARRGGBB with premultiplied
// colour, or a single byte for Alpha. The two strides may differ, so each row's start is worked
// out separately.
void Context::importPixels()
{
    cairo_surface_flush(m_surface.get());
    uint8_t* dst = cairo_image_surface_get_data(m_surface.get());
    const size_t dstStride = size_t(cairo_image_surface_get_stride(m_surface.get()));
    const auto* src = static_cast<const uint8_t*>(m_data);
    for (int y = 0; y < m_height; ++y) {
        const uint8_t* s = src + size_t(y) * m_bytesPerRow;
        uint8_t* d = dst + size_t(y) * dstStride;
        if (m_layout == Layout::Alpha) {
            std::memcpy(d, s, size_t(m_width));
            continue;
        }
        for (int x = 0; x < m_width; ++x, d += 4) {
            uint32_t word = 0;
            switch (m_layout) {
            case Layout::RGBAPremultiplied:
                // Bytes 10 20 30 FF (hex) become the word 0xFF102030.
                word = uint32_t(s[3]) << 24 | uint32_t(s[0]) << 16 | uint32_t(s[1]) << 8 | s[2];
                s += 4;
                break;
            case Layout::RGBX:
                word = 0xff000000u | uint32_t(s[0]) << 16 | uint32_t(s[1]) << 8 | s[2];
                s += 4;
                break;
            case Layout::NativeARGB:
            case Layout::NativeXRGB:
                std::memcpy(&word, s, 4);
                s += 4;
                break;
            case Layout::XRGB1555: {
                // The low byte comes first; red is in bits 10 to 14, green in 5 to 9 and blue in 0
                // to 4.
                const unsigned v = unsigned(s[0]) | unsigned(s[1]) << 8;
                word = 0xff000000u | uint32_t(expand5((v >> 10) & 31)) << 16 | uint32_t(expand5((v >> 5) & 31)) << 8 |
                       expand5(v & 31);
                s += 2;
                break;
            }
            case Layout::Gray:
                // The multiplication copies the gray byte into all three colours: 0x80 gives
                // 0x808080.
                word = 0xff000000u | uint32_t(s[0]) * 0x010101u;
                s += 1;
                break;
            case Layout::GrayAlpha:
                // Premultiplied colour may not exceed its alpha, so a gray of 200 with alpha 100
                // is taken as 100.
                word = uint32_t(s[1]) << 24 | uint32_t(std::min(s[0], s[1])) * 0x010101u;
                s += 2;
                break;
            case Layout::Alpha:
                break;
            }
            std::memcpy(d, &word, 4);
        }
    }
    // Cairo has to be told that the pixels changed without its doing.
    cairo_surface_mark_dirty(m_surface.get());
}

// Brings the buffer up to date with the surface. Unless drawing is in place, the whole surface is
// converted after every drawing, however small. The surface is then the master copy: what the
// caller writes into the buffer after creation is overwritten by the next export. Padding at the
// end of rows is not touched.
void Context::exportPixels()
{
    if (m_drawsInPlace) {
        cairo_surface_flush(m_surface.get());
        return;
    }
    cairo_surface_flush(m_surface.get());
    const uint8_t* src = cairo_image_surface_get_data(m_surface.get());
    const size_t srcStride = size_t(cairo_image_surface_get_stride(m_surface.get()));
    auto* dst = static_cast<uint8_t*>(m_data);
    for (int y = 0; y < m_height; ++y) {
        const uint8_t* s = src + size_t(y) * srcStride;
        uint8_t* d = dst + size_t(y) * m_bytesPerRow;
        if (m_layout == Layout::Alpha) {
            std::memcpy(d, s, size_t(m_width));
            continue;
        }
        for (int x = 0; x < m_width; ++x, s += 4) {
            uint32_t word;
            std::memcpy(&word, s, 4);
            const uint8_t a = uint8_t(word >> 24), r = uint8_t(word >> 16), g = uint8_t(word >> 8), b = uint8_t(word);
            switch (m_layout) {
            case Layout::RGBAPremultiplied:
                d[0] = r, d[1] = g, d[2] = b, d[3] = a, d += 4;
                break;
            case Layout::RGBX:
                // An RGB24 surface does not define its top byte, so a constant is written instead.
                d[0] = r, d[1] = g, d[2] = b, d[3] = 255, d += 4;
                break;
            case Layout::NativeARGB:
            case Layout::NativeXRGB:
                std::memcpy(d, &word, 4), d += 4;
                break;
            case Layout::XRGB1555: {
                // Keeps the top five bits of each colour. A pixel that was only imported comes
                // back unchanged: 16 widens to 132, and 132 >> 3 is 16 again.
                const unsigned v = unsigned(r >> 3) << 10 | unsigned(g >> 3) << 5 | unsigned(b >> 3);
                d[0] = uint8_t(v), d[1] = uint8_t(v >> 8), d += 2;
                break;
            }
            case Layout::Gray:
                d[0] = pixels::luminance(r, g, b), d += 1;
                break;
            case Layout::GrayAlpha:
                d[0] = pixels::luminance(r, g, b), d[1] = a, d += 2;
                break;
            case Layout::Alpha:
                break;
            }
        }
    }
}

// For drawing done on the Cairo surface without draw(), which would otherwise not reach the
// buffer.
void Context::didDrawExternally() { exportPixels(); }

// Reads the surface rather than the buffer, so it works alike whether or not drawing is in place,
// and packs the pixels into RGBA rows without padding.
ns::Ref<Image> Context::createImage() const
{
    cairo_surface_flush(m_surface.get());
    const uint8_t* src = cairo_image_surface_get_data(m_surface.get());
    const size_t stride = size_t(cairo_image_surface_get_stride(m_surface.get()));
    std::vector<uint8_t> rgba(size_t(m_width) * size_t(m_height) * 4);
    for (int y = 0; y < m_height; ++y) {
        const uint8_t* s = src + size_t(y) * stride;
        uint8_t* d = &rgba[size_t(y) * size_t(m_width) * 4];
        for (int x = 0; x < m_width; ++x, d += 4) {
            if (m_layout == Layout::Alpha) {
                // Coverage has no colour, so it becomes black with that alpha.
                d[0] = d[1] = d[2] = 0, d[3] = s[x];
                continue;
            }
            uint32_t word;
            std::memcpy(&word, s + size_t(x) * 4, 4);
            uint8_t a = uint8_t(word >> 24), r = uint8_t(word >> 16), g = uint8_t(word >> 8), b = uint8_t(word);
            // The surface keeps full colour even for a gray bitmap; reducing it here as
            // exportPixels() does makes the image match the buffer.
            if (m_layout == Layout::Gray || m_layout == Layout::GrayAlpha)
                r = g = b = pixels::luminance(r, g, b);
            // Drops the precision that 5 bits cannot hold: 130 becomes 16 and then 132.
            if (m_layout == Layout::XRGB1555)
                r = expand5(r >> 3), g = expand5(g >> 3), b = expand5(b >> 3);
            d[0] = r, d[1] = g, d[2] = b, d[3] = a;
        }
    }
    return Image::createWithPremultipliedRGBA(rgba.data(), m_width, m_height, m_colorSpace, alphaInfo());
}

// --- graphics state ---

void Context::saveGState()
{
    m_states.push_back(state());
    cairo_save(m_cr.get());
}

void Context::restoreGState()
{
    // An unmatched cairo_restore would put the Cairo context into a lasting error state, and the
    // base state has to stay.
    if (m_states.size() <= 1) {
        ns::logDebug("cg: restoreGState without a matching saveGState");
        return;
    }
    m_states.pop_back();
    cairo_restore(m_cr.get());
    applyCTM();
}

void Context::applyCTM()
{
    // User space -> the platform's base space (y up) -> the surface (y down).
    const AffineTransform flip{1, 0, 0, -1, 0, double(m_height)};
    // In a bitmap 100 high with an identity CTM, the point (10, 20) lands on surface row 80. When
    // the CTM is singular, Cairo keeps the last usable matrix, so whatever draws has to ask
    // canDraw() first.
    const cairo_matrix_t m = toCairo(AffineTransform::concat(state().ctm, flip));
    // A singular CTM draws nothing; the drawing library refuses to take one at all.
    if (canDraw())
        cairo_set_matrix(m_cr.get(), &m);
}

// A determinant of zero means that the plane collapses to a line or a point, as after scaleCTM(0,
// 1). Later transforms cannot undo that; restoring an earlier state can.
bool Context::canDraw() const
{
    const AffineTransform& t = state().ctm;
    const double det = t.a * t.d - t.b * t.c;
    return std::isfinite(det) && det != 0;
}

void Context::translateCTM(float tx, float ty) { concatCTM(AffineTransform::translation(tx, ty)); }
void Context::scaleCTM(float sx, float sy) { concatCTM(AffineTransform::scale(sx, sy)); }
void Context::rotateCTM(float radians) { concatCTM(AffineTransform::rotation(radians)); }

void Context::concatCTM(const AffineTransform& transform)
{
    const AffineTransform& t = transform;
    if (!std::isfinite(t.a) || !std::isfinite(t.b) || !std::isfinite(t.c) || !std::isfinite(t.d) ||
        !std::isfinite(t.tx) || !std::isfinite(t.ty))
        return;
    // The new transform applies to points before the existing CTM. After translateCTM(10, 0) and
    // scaleCTM(2, 2), x = 1 lands at 12: it is doubled first and then moved.
    state().ctm = AffineTransform::concat(transform, state().ctm);
    applyCTM();
}

// Leaves out the y flip that applyCTM() adds for Cairo.
AffineTransform Context::getCTM() const { return state().ctm; }

void Context::setFillColor(const Color& color) { state().fill = color; }
void Context::setStrokeColor(const Color& color) { state().stroke = color; }
void Context::setLineWidth(float width)
{
    // The width goes to Cairo, whose save and restore cover it. A non-finite value leaves the old
    // width in place, and a negative one counts as 0.
    if (std::isfinite(width))
        cairo_set_line_width(m_cr.get(), std::max(0.0f, width));
}

void Context::setLineJoin(LineJoin join)
{
    cairo_set_line_join(m_cr.get(), join == kLineJoinRound   ? CAIRO_LINE_JOIN_ROUND
                                    : join == kLineJoinBevel ? CAIRO_LINE_JOIN_BEVEL
                                                             : CAIRO_LINE_JOIN_MITER);
}

void Context::setLineCap(LineCap cap)
{
    cairo_set_line_cap(m_cr.get(), cap == kLineCapRound    ? CAIRO_LINE_CAP_ROUND
                                   : cap == kLineCapSquare ? CAIRO_LINE_CAP_SQUARE
                                                           : CAIRO_LINE_CAP_BUTT);
}

void Context::setMiterLimit(float limit)
{
    if (std::isfinite(limit))
        cairo_set_miter_limit(m_cr.get(), limit);
}
void Context::setAlpha(float alpha) { state().alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f; }
void Context::setBlendMode(BlendMode mode) { state().blend = mode; }

void Context::setShadow(Size offset, float blur)
{
    const Color black{0, 0, 0, 1.0f / 3.0f};
    setShadowWithColor(offset, blur, &black);
}

void Context::setShadowWithColor(Size offset, float blur, const Color* color)
{
    state().shadowOffset = offset;
    // With 0 as the first argument a NaN blur becomes 0 as well, because the comparison fails.
    state().shadowBlur = std::max(0.0f, blur);
    // Without a colour the alpha is 0, which draw() takes as no shadow.
    state().shadowColor = color ? *color : Color{0, 0, 0, 0};
}

void Context::setShouldAntialias(bool on)
{
    state().shouldAntialias = on;
    // Both switches have to be on; each setter works out the result from the pair. This governs
    // shapes, while showGlyphs() passes its own choice for text.
    cairo_set_antialias(m_cr.get(), on && state().allowsAntialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void Context::setAllowsAntialiasing(bool on)
{
    state().allowsAntialias = on;
    cairo_set_antialias(m_cr.get(), on && state().shouldAntialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void Context::setSource(const Color& color) { cairo_set_source_rgba(m_cr.get(), color.r, color.g, color.b, color.a); }

// --- drawing core ---

template <typename Op> void Context::draw(Op&& op)
{
    // The path is dropped as if it had been drawn; callers that hold a PathKeeper get theirs back
    // afterwards.
    if (!canDraw()) {
        cairo_new_path(m_cr.get());
        return;
    }
    const GState& s = state();
    const bool shadow = s.shadowColor.a > 0;
    const cairo_operator_t mode = toCairo(s.blend);
    // With nothing to apply to the whole, the blend mode can work directly on the surface and the
    // cost of a group is saved.
    if (!shadow && s.alpha >= 1) {
        cairo_set_operator(m_cr.get(), mode);
        op();
    } else {
        // Draw into a group first, so alpha and shadow apply to the result as a whole.
        cairo_push_group(m_cr.get());
        // Parts of one drawing simply cover each other here; the blend mode is used once, when the
        // group is composited. With alpha 0.5, a stroke over a fill therefore does not let the
        // fill show through.
        cairo_set_operator(m_cr.get(), CAIRO_OPERATOR_OVER);
        op();
        cg::CairoPatternPtr owned(cairo_pop_group(m_cr.get()));
        cairo_pattern_t* group = owned.get();
        cairo_set_operator(m_cr.get(), mode);
        // The shadow goes down first so that the drawing lies on top of it.
        if (shadow)
            paintShadow(group);
        cairo_set_source(m_cr.get(), group);
        cairo_paint_with_alpha(m_cr.get(), s.alpha);
    }
    // Leaves plain source-over behind, so a blend mode does not leak into the next user of the
    // Cairo context.
    cairo_set_operator(m_cr.get(), CAIRO_OPERATOR_OVER);
    // Cairo's error state is lasting: after one failure, later drawings do nothing and log this
    // again.
    if (cairo_status(m_cr.get()) != CAIRO_STATUS_SUCCESS)
        ns::logWarning("cg: drawing failed: %s", cairo_status_to_string(cairo_status(m_cr.get())));
    exportPixels();
}

// Turns the group's alpha into a mask of the context's size, blurs it and paints the shadow colour
// through it. Called from draw() with the blend operator already set, which the mask painting then
// uses.
void Context::paintShadow(cairo_pattern_t* group)
{
    const GState& s = state();
    cg::CairoSurfacePtr ownedMask(cairo_image_surface_create(CAIRO_FORMAT_A8, m_width, m_height));
    cairo_surface_t* mask = ownedMask.get();
    cg::CairoContextPtr ownedMc(cairo_create(mask));
    cairo_t* mc = ownedMc.get();
    cairo_matrix_t m;
    // The group's pattern matrix is tied to the CTM in force when the group was popped, so the
    // mask needs the same CTM for the pixels to line up.
    cairo_get_matrix(m_cr.get(), &m);
    cairo_set_matrix(mc, &m);
    cairo_set_source(mc, group);
    cairo_paint(mc);
    ownedMc.reset();
    cairo_surface_flush(mask);
    // Half the blur value serves as the standard deviation: a blur of 4 gives sigma 2 and a box
    // radius of 2.
    blurAlpha(cairo_image_surface_get_data(mask), m_width, m_height, cairo_image_surface_get_stride(mask),
              s.shadowBlur / 2.0);
    cairo_surface_mark_dirty(mask);

    cairo_save(m_cr.get());
    // The mask is already in surface pixels. Without the CTM the offset is neither scaled nor
    // rotated: (3, -5) moves the shadow 3 pixels right and 5 down.
    cairo_identity_matrix(m_cr.get());
    // The context's alpha is multiplied in here because the later paint with alpha covers only the
    // group.
    cairo_set_source_rgba(m_cr.get(), s.shadowColor.r, s.shadowColor.g, s.shadowColor.b, s.shadowColor.a * s.alpha);
    // The offset is in base space, whose y runs up.
    cairo_mask_surface(m_cr.get(), mask, s.shadowOffset.width, -s.shadowOffset.height);
    cairo_restore(m_cr.get());
}

// --- paths ---

void Context::beginPath() { cairo_new_path(m_cr.get()); }
// Cairo transforms points as they are added, so changing the CTM later does not move the path
// built so far.
void Context::moveToPoint(float x, float y)
{
    if (finite(x, y))
        cairo_move_to(m_cr.get(), x, y);
}

void Context::addLineToPoint(float x, float y)
{
    if (finite(x, y))
        cairo_line_to(m_cr.get(), x, y);
}

void Context::addCurveToPoint(float cp1x, float cp1y, float cp2x, float cp2y, float x, float y)
{
    if (finite(cp1x, cp1y, cp2x, cp2y, x, y))
        cairo_curve_to(m_cr.get(), cp1x, cp1y, cp2x, cp2y, x, y);
}

void Context::addQuadCurveToPoint(float cpx, float cpy, float x, float y)
{
    if (!finite(cpx, cpy, x, y))
        return;
    // Without a current point the curve starts at its control point.
    double x0 = cpx, y0 = cpy;
    if (cairo_has_current_point(m_cr.get()))
        cairo_get_current_point(m_cr.get(), &x0, &y0);
    // Raises the quadratic curve to an equal cubic: each control point lies two thirds of the way
    // from an end to the old one. Along one axis, ends 0 and 6 with control 3 give 2 and 4.
    cairo_curve_to(m_cr.get(), x0 + 2.0 / 3.0 * (cpx - x0), y0 + 2.0 / 3.0 * (cpy - y0), x + 2.0 / 3.0 * (cpx - x),
                   y + 2.0 / 3.0 * (cpy - y), x, y);
}

void Context::addArc(float x, float y, float radius, float startAngle, float endAngle, int clockwise)
{
    if (!finite(x, y, radius, startAngle, endAngle) || radius < 0)
        return;
    // With y up, growing angles run anticlockwise, so clockwise takes the negative arc. Cairo adds
    // or subtracts full turns until the end lies beyond the start: anticlockwise from 0 to -90
    // degrees covers 270 degrees.
    if (clockwise)
        cairo_arc_negative(m_cr.get(), x, y, radius, startAngle, endAngle);
    else
        cairo_arc(m_cr.get(), x, y, radius, startAngle, endAngle);
}

// Rounds the corner at (x1, y1) between the current point and (x2, y2): a line to the first
// tangent point, then an arc to the second. The path ends there, not at (x2, y2).
void Context::addArcToPoint(float x1, float y1, float x2, float y2, float radius)
{
    if (!finite(x1, y1, x2, y2, radius))
        return;
    if (!cairo_has_current_point(m_cr.get())) {
        cairo_move_to(m_cr.get(), x1, y1);
        return;
    }
    double x0, y0;
    cairo_get_current_point(m_cr.get(), &x0, &y0);
    // Unit vectors from the corner towards both neighbours.
    double ux = x0 - x1, uy = y0 - y1, vx = x2 - x1, vy = y2 - y1;
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    const double cross = ux * vy - uy * vx;
    // The cross product divided by both lengths is the sine of the corner angle, so the test does
    // not depend on the size of the figure. With parallel sides the tangent or sine below could
    // reach zero.
    if (radius <= 0 || lu == 0 || lv == 0 || std::fabs(cross) < 1e-9 * lu * lv) {
        cairo_line_to(m_cr.get(), x1, y1); // degenerate: a straight corner
        return;
    }
    ux /= lu, uy /= lu, vx /= lv, vy /= lv;
    // Rounding can push the product slightly past 1, for which acos gives NaN.
    const double cosAngle = std::clamp(ux * vx + uy * vy, -1.0, 1.0);
    const double half = std::acos(cosAngle) / 2; // half the corner angle
    // From (0, 0) around (10, 0) towards (10, 10) with radius 2, the half angle is 45 degrees and
    // the tangent distance 2. The tangent points are (8, 0) and (10, 2), and the centre, 2.83
    // along the bisector, is (8, 2).
    const double tangentDistance = radius / std::tan(half);
    const double centreDistance = radius / std::sin(half);
    const double t1x = x1 + ux * tangentDistance, t1y = y1 + uy * tangentDistance;
    const double t2x = x1 + vx * tangentDistance, t2y = y1 + vy * tangentDistance;
    double bx = ux + vx, by = uy + vy;
    const double lb = std::hypot(bx, by);
    bx /= lb, by /= lb;
    const double cx = x1 + bx * centreDistance, cy = y1 + by * centreDistance;
    const double a1 = std::atan2(t1y - cy, t1x - cx), a2 = std::atan2(t2y - cy, t2x - cx);
    cairo_line_to(m_cr.get(), t1x, t1y);
    // Turning left (cross < 0 for the incoming and outgoing directions) runs the arc with
    // increasing angles.
    const double inX = -ux, inY = -uy;
    // For that same corner this is 1, so the arc runs upwards from -90 to 0 degrees.
    const double turn = inX * vy - inY * vx;
    if (turn > 0)
        cairo_arc(m_cr.get(), cx, cy, radius, a1, a2);
    else
        cairo_arc_negative(m_cr.get(), cx, cy, radius, a1, a2);
}

void Context::addRect(const Rect& rect)
{
    if (!finite(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height))
        return;
    cairo_rectangle(m_cr.get(), rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

void Context::addEllipseInRect(const Rect& rect)
{
    // Written as !(x > 0) so that NaN sizes are refused too.
    if (!finite(rect.origin.x, rect.origin.y) || !(rect.width() > 0) || !(rect.height() > 0))
        return;
    cairo_matrix_t saved;
    cairo_get_matrix(m_cr.get(), &saved);
    cairo_translate(m_cr.get(), rect.minX() + rect.width() / 2, rect.minY() + rect.height() / 2);
    cairo_scale(m_cr.get(), rect.width() / 2, rect.height() / 2);
    // Keeps Cairo from joining the current point to the ellipse with a line.
    cairo_new_sub_path(m_cr.get());
    // A unit circle under the scaled matrix gives the ellipse. The matrix is put back before any
    // stroking, so the pen is not stretched along with it.
    cairo_arc(m_cr.get(), 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(m_cr.get());
    cairo_set_matrix(m_cr.get(), &saved);
}

void Context::closePath() { cairo_close_path(m_cr.get()); }

bool Context::isPathEmpty() const
{
    CairoPathPtr path(cairo_copy_path(m_cr.get()));
    return path->num_data == 0;
}

Point Context::getPathCurrentPoint() const
{
    // The answer is (0, 0) when there is no current point.
    double x = 0, y = 0;
    if (cairo_has_current_point(m_cr.get()))
        cairo_get_current_point(m_cr.get(), &x, &y);
    return {float(x), float(y)};
}

void Context::fillPath() { drawPath(kPathFill); }
void Context::eoFillPath() { drawPath(kPathEOFill); }
void Context::strokePath() { drawPath(kPathStroke); }

void Context::drawPath(PathDrawingMode mode)
{
    const bool fill = mode != kPathStroke;
    const bool stroke = mode == kPathStroke || mode == kPathFillStroke || mode == kPathEOFillStroke;
    const bool evenOdd = mode == kPathEOFill || mode == kPathEOFillStroke;
    draw([&] {
        if (fill) {
            cairo_set_fill_rule(m_cr.get(), evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            setSource(state().fill);
            // The preserving call keeps the path for the stroke, which then lies over the fill.
            cairo_fill_preserve(m_cr.get());
        }
        if (stroke) {
            setSource(state().stroke);
            cairo_stroke_preserve(m_cr.get());
        }
    });
    // Drawing uses up the path, whatever the mode.
    cairo_new_path(m_cr.get());
}

void Context::fillRect(const Rect& rect)
{
    // fillPath() would use up the caller's path, so it is set aside first; the other rectangle and
    // ellipse helpers do the same.
    PathKeeper keep(m_cr.get());
    addRect(rect);
    fillPath();
}

void Context::strokeRect(const Rect& rect)
{
    PathKeeper keep(m_cr.get());
    addRect(rect);
    strokePath();
}

void Context::strokeRectWithWidth(const Rect& rect, float width)
{
    const double old = cairo_get_line_width(m_cr.get());
    setLineWidth(width);
    strokeRect(rect);
    cairo_set_line_width(m_cr.get(), old);
}

// Sets the pixels to zero without draw(), so alpha, blend mode and shadow do not apply, though the
// clip does. For the same reason it has to check the CTM and export the pixels itself.
void Context::clearRect(const Rect& rect)
{
    if (!canDraw())
        return;
    PathKeeper keep(m_cr.get());
    addRect(rect);
    cairo_set_operator(m_cr.get(), CAIRO_OPERATOR_CLEAR);
    cairo_fill(m_cr.get());
    cairo_set_operator(m_cr.get(), CAIRO_OPERATOR_OVER);
    exportPixels();
}

void Context::fillEllipseInRect(const Rect& rect)
{
    PathKeeper keep(m_cr.get());
    addEllipseInRect(rect);
    fillPath();
}

void Context::strokeEllipseInRect(const Rect& rect)
{
    PathKeeper keep(m_cr.get());
    addEllipseInRect(rect);
    strokePath();
}

// Narrows the clip to its overlap with the path and uses the path up. A clip cannot be widened
// again except by restoreGState().
void Context::clip()
{
    cairo_set_fill_rule(m_cr.get(), CAIRO_FILL_RULE_WINDING);
    cairo_clip(m_cr.get());
}

void Context::eoClip()
{
    cairo_set_fill_rule(m_cr.get(), CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(m_cr.get());
}

void Context::clipToRect(const Rect& rect)
{
    // A rectangle refused by addRect() leaves an empty path here, and clipping to that shuts out
    // all later drawing until a restore.
    PathKeeper keep(m_cr.get());
    addRect(rect);
    clip();
}

Rect Context::getClipBoundingBox() const
{
    double x0, y0, x1, y1;
    // Cairo answers in user space, so the same clip gives other numbers under another CTM.
    cairo_clip_extents(m_cr.get(), &x0, &y0, &x1, &y1);
    return makeRect(float(x0), float(y0), float(x1 - x0), float(y1 - y0));
}

// --- images and gradients ---

void Context::drawImage(const Rect& rect, const Image* image)
{
    if (!image || !finite(rect.origin.x, rect.origin.y) || !(rect.width() > 0) || !(rect.height() > 0))
        return;
    PathKeeper keep(m_cr.get());
    draw([&] {
        cairo_save(m_cr.get());
        // Puts the origin at the rectangle's top left and turns y downwards, so image row 0 is on
        // top. A 20 by 10 image in a 40 by 40 rectangle at (0, 0) is scaled by 2 and -4: its
        // corner (20, 10) lands at (40, 0).
        cairo_translate(m_cr.get(), rect.minX(), rect.maxY());
        cairo_scale(m_cr.get(), rect.width() / image->width(), -rect.height() / image->height());
        cairo_set_source_surface(m_cr.get(), image->cairoSurface(), 0, 0);
        // Padding keeps the edges hard when the image is scaled.
        cairo_pattern_set_extend(cairo_get_source(m_cr.get()), CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(cairo_get_source(m_cr.get()), CAIRO_FILTER_GOOD);
        // Fills only the image's area; with padding on, a plain paint would smear the edge pixels
        // over the whole clip.
        cairo_rectangle(m_cr.get(), 0, 0, image->width(), image->height());
        cairo_fill(m_cr.get());
        // The CTM has to be back before PathKeeper appends the saved path.
        cairo_restore(m_cr.get());
    });
}

void Context::drawTiledImage(const Rect& rect, const Image* image)
{
    if (!image || !finite(rect.origin.x, rect.origin.y) || !(rect.width() > 0) || !(rect.height() > 0))
        return;
    PathKeeper keep(m_cr.get());
    draw([&] {
        cg::CairoPatternPtr owned(cairo_pattern_create_for_surface(image->cairoSurface()));
        cairo_pattern_t* pattern = owned.get();
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
        // User space -> image pixels: one tile at the rect, upright in y-up space.
        const double sx = image->width() / double(rect.width()), sy = image->height() / double(rect.height());
        // With a 20 by 10 image and a 40 by 40 rectangle at (0, 0), sx is 0.5 and sy 0.25, so the
        // user point (0, 40) maps to image pixel (0, 0).
        cairo_matrix_t m = {sx, 0, 0, -sy, -rect.minX() * sx, rect.maxY() * sy};
        cairo_pattern_set_matrix(pattern, &m);
        cairo_set_source(m_cr.get(), pattern);
        // The rectangle only sets the size and place of one tile; the tiles cover the whole clip.
        cairo_paint(m_cr.get());
    });
}

namespace {

// Colours and locations are matched by index, so there has to be a location for each colour.
void addStops(cairo_pattern_t* pattern, const Gradient& gradient)
{
    for (size_t i = 0; i < gradient.colors().size(); ++i) {
        const Color& c = gradient.colors()[i];
        cairo_pattern_add_color_stop_rgba(pattern, gradient.locations()[i], c.r, c.g, c.b, c.a);
    }
}

} // namespace

void Context::drawLinearGradient(const Gradient* gradient, Point start, Point end, uint32_t options)
{
    if (!gradient || !finite(start.x, start.y, end.x, end.y))
        return;
    PathKeeper keep(m_cr.get());
    draw([&] {
        cg::CairoPatternPtr owned(cairo_pattern_create_linear(start.x, start.y, end.x, end.y));
        cairo_pattern_t* pattern = owned.get();
        addStops(pattern, *gradient);
        const bool before = options & kGradientDrawsBeforeStartLocation;
        const bool after = options & kGradientDrawsAfterEndLocation;
        // Cairo extends a gradient at both ends or at neither, so the one-sided cases pad both and
        // are cut by a clip.
        cairo_pattern_set_extend(pattern, before || after ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
        // Confines the one-sided clip to this drawing.
        cairo_save(m_cr.get());
        if (before != after) {
            // Only one side extends: clip away the half-plane beyond the other end.
            const double dx = end.x - start.x, dy = end.y - start.y;
            const double far = 4.0 * (m_width + m_height) * std::max(1.0, std::hypot(getCTM().a, getCTM().c));
            const double len = std::hypot(dx, dy);
            // Equal end points have no direction to cut along, so no clip is set.
            if (len > 0) {
                const double nx = dx / len, ny = dy / len;
                const Point keepFrom = before ? end : start; // the drawn side's limit
                const double dir = before ? -1 : 1;
                // A rectangle with one edge through the limit, at right angles to the gradient,
                // reaching out on the drawn side. For a gradient from (0, 0) to (100, 0) extended
                // only after the end, it covers x from 0 to `far`.
                cairo_move_to(m_cr.get(), keepFrom.x - ny * far, keepFrom.y + nx * far);
                cairo_line_to(m_cr.get(), keepFrom.x + ny * far, keepFrom.y - nx * far);
                cairo_line_to(m_cr.get(), keepFrom.x + ny * far + dir * nx * far,
                              keepFrom.y - nx * far + dir * ny * far);
                cairo_line_to(m_cr.get(), keepFrom.x - ny * far + dir * nx * far,
                              keepFrom.y + nx * far + dir * ny * far);
                cairo_close_path(m_cr.get());
                cairo_clip(m_cr.get());
            }
        }
        cairo_set_source(m_cr.get(), pattern);
        cairo_paint(m_cr.get());
        cairo_restore(m_cr.get());
    });
}

void Context::drawRadialGradient(const Gradient* gradient, Point startCenter, float startRadius, Point endCenter,
                                 float endRadius, uint32_t options)
{
    if (!gradient || !finite(startCenter.x, startCenter.y, startRadius, endCenter.x, endCenter.y, endRadius) ||
        startRadius < 0 || endRadius < 0)
        return;
    PathKeeper keep(m_cr.get());
    draw([&] {
        cg::CairoPatternPtr owned(cairo_pattern_create_radial(startCenter.x, startCenter.y, startRadius, endCenter.x,
                                                              endCenter.y, endRadius));
        cairo_pattern_t* pattern = owned.get();
        addStops(pattern, *gradient);
        const bool before = options & kGradientDrawsBeforeStartLocation;
        const bool after = options & kGradientDrawsAfterEndLocation;
        cairo_pattern_set_extend(pattern, before || after ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
        cairo_save(m_cr.get());
        if (!before && after && startRadius > 0 && startCenter == endCenter) {
            // Extended outwards only: keep the inside of the start circle clear.
            cairo_set_fill_rule(m_cr.get(), CAIRO_FILL_RULE_EVEN_ODD);
            double x0, y0, x1, y1;
            cairo_clip_extents(m_cr.get(), &x0, &y0, &x1, &y1);
            // Under the even-odd rule, the clip's bounds together with the circle leave everything
            // but the circle's inside.
            cairo_rectangle(m_cr.get(), x0, y0, x1 - x0, y1 - y0);
            cairo_new_sub_path(m_cr.get());
            cairo_arc(m_cr.get(), startCenter.x, startCenter.y, startRadius, 0, 2 * M_PI);
            cairo_clip(m_cr.get());
        } else if (before && !after) {
            // Extended inwards only: the end circle bounds the drawing, so the padded colour does
            // not spread beyond it.
            cairo_new_sub_path(m_cr.get());
            cairo_arc(m_cr.get(), endCenter.x, endCenter.y, endRadius, 0, 2 * M_PI);
            cairo_clip(m_cr.get());
        }
        cairo_set_source(m_cr.get(), pattern);
        cairo_paint(m_cr.get());
        cairo_restore(m_cr.get());
    });
}

// --- text ---

void Context::setFont(const Font* font) { state().font = ns::Ref<const Font>(font); }
// Stored unchecked, as is the character spacing; showGlyphs() refuses to draw when either is not
// finite.
void Context::setFontSize(float size) { state().fontSize = size; }
void Context::setTextDrawingMode(TextDrawingMode mode) { state().textMode = mode; }
void Context::setCharacterSpacing(float spacing) { state().characterSpacing = spacing; }

void Context::setTextPosition(float x, float y)
{
    // The pen position is the translation part of the text matrix, so it lasts from one
    // showGlyphs() to the next and is not reset by restoreGState().
    m_textMatrix.tx = x;
    m_textMatrix.ty = y;
}

void Context::showGlyphsAtPoint(float x, float y, const Glyph* glyphs, size_t count)
{
    setTextPosition(x, y);
    showGlyphs(glyphs, count);
}

void Context::showGlyphs(const Glyph* glyphs, size_t count)
{
    const GState& s = state();
    if (!s.font || !glyphs || count == 0)
        return;
    const Font& font = *s.font;
    const AffineTransform& tm = m_textMatrix;
    if (!finite(tm.a, tm.b, tm.c, tm.d, tm.tx, tm.ty, s.fontSize, s.characterSpacing))
        return;
    // Turns font units into text units: at size 10 with 1000 units per em, an advance of 500
    // becomes 5.
    const double unit = double(s.fontSize) / font.unitsPerEm();

    // Glyph origins in user space; the pen moves along the text matrix's x axis.
    std::vector<cairo_glyph_t> placed(count);
    double penX = tm.tx, penY = tm.ty;
    for (size_t i = 0; i < count; ++i) {
        placed[i] = {glyphs[i], penX, penY};
        // The spacing is not scaled by the font size, but like the advance it follows the text
        // matrix: 5 plus a spacing of 1 moves the pen by 6 under an identity matrix.
        const double advance = font.advance(glyphs[i]) * unit + s.characterSpacing;
        penX += tm.a * advance;
        penY += tm.b * advance;
    }
    // Done before the early return below, so invisible text moves the pen as well.
    m_textMatrix.tx = penX;
    m_textMatrix.ty = penY;

    const TextDrawingMode mode = TextDrawingMode(s.textMode & 3); // clip variants draw as their base mode
    const double size = s.fontSize;
    // Font space has y down; the platform's glyph space has y up.
    const cairo_matrix_t fontMatrix = {tm.a * size, tm.b * size, -tm.c * size, -tm.d * size, 0, 0};
    // The inverse itself is not used. The test catches a singular matrix, such as one from font
    // size 0, which would put the Cairo context into an error state.
    cairo_matrix_t inverse = fontMatrix;
    if (mode == kTextInvisible || cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS)
        return;

    PathKeeper keep(m_cr.get());
    draw([&] {
        cairo_set_font_face(m_cr.get(), font.cairoFontFace());
        cairo_set_font_matrix(m_cr.get(), &fontMatrix);
        cairo_font_options_t* options = cairo_font_options_create();
        // Without hinting, glyph shapes are not fitted to the pixel grid and stay in step with the
        // unrounded advances used for the pen.
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(
            options, (m_smoothFonts && m_allowsFontSmoothing && s.shouldAntialias && s.allowsAntialias)
                         ? CAIRO_ANTIALIAS_GRAY
                         : CAIRO_ANTIALIAS_NONE);
        cairo_set_font_options(m_cr.get(), options);
        cairo_font_options_destroy(options);
        if (mode == kTextFill) {
            setSource(s.fill);
            cairo_show_glyphs(m_cr.get(), placed.data(), int(placed.size()));
            return;
        }
        // Stroking needs outlines, which become the current path; that is why the caller's path
        // was set aside.
        cairo_glyph_path(m_cr.get(), placed.data(), int(placed.size()));
        if (mode == kTextFillStroke) {
            setSource(s.fill);
            cairo_fill_preserve(m_cr.get());
        }
        setSource(s.stroke);
        cairo_stroke(m_cr.get());
    });
}

// --- the per-thread context stack ---

namespace {
// Each thread has its own stack. An entry holds a reference, so a pushed context lives at least
// until it is popped.
thread_local std::vector<ns::Ref<Context>> t_stack;
}

void pushContext(Context* context) { t_stack.emplace_back(context); }

void popContext()
{
    // A pop without a push does nothing.
    if (!t_stack.empty())
        t_stack.pop_back();
}

// The pointer is borrowed from the stack's entry; a caller that needs it after the pop has to hold
// a reference of its own.
Context* currentContext() { return t_stack.empty() ? nullptr : t_stack.back().get(); }

} // namespace cg
