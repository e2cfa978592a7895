#include "Host/QuartzCore/Compositor.h"

#include "Host/Foundation/FileManager.h"

#include "Host/QuartzCore/AnimationEngine.h"
#include "Host/QuartzCore/Layer.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace ca {

namespace {

unsigned long long g_lastFrame = 0;
cairo_surface_t* g_lastImage = nullptr;

cairo_matrix_t toCairo(const ui::AffineTransform& t) { return {t.a, t.b, t.c, t.d, t.tx, t.ty}; }

ui::AffineTransform fromCairo(const cairo_matrix_t& m)
{
    return {static_cast<float>(m.xx), static_cast<float>(m.yx), static_cast<float>(m.xy),
            static_cast<float>(m.yy), static_cast<float>(m.x0), static_cast<float>(m.y0)};
}

// Layer coordinates to superlayer coordinates.
void applyPlacement(cairo_t* cr, const LayerState& s)
{
    cairo_translate(cr, s.position.x, s.position.y);
    cairo_matrix_t m = toCairo(s.transform);
    cairo_transform(cr, &m);
    cairo_translate(cr, -s.bounds.midX(), -s.bounds.midY());
}

// A layer placed without rotation or scaling is drawn on whole device pixels, the way a GPU
// places textured quads. Pieces that meet at a fractional position (a skinned frame's corners
// and edges during a bounce) then still meet exactly, instead of each covering half of the
// shared pixel row and letting what lies below show through as a seam.
void snapToPixels(cairo_t* cr)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || std::fabs(m.xx) != 1 || std::fabs(m.yy) != 1)
        return;
    m.x0 = std::floor(m.x0 + 0.5);
    m.y0 = std::floor(m.y0 + 0.5);
    cairo_set_matrix(cr, &m);
}

void paintPicture(cairo_t* cr, cairo_surface_t* picture, double x, double y, double alpha)
{
    if (!picture || alpha <= 0)
        return;
    cairo_set_source_surface(cr, picture, x, y);
    cairo_paint_with_alpha(cr, alpha);
}

} // namespace

Compositor::Compositor(int width, int height)
    : m_width(width), m_height(height), m_image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height))
{
    cg::CairoContextPtr cr(cairo_create(m_image.get()));
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    cairo_paint(cr.get());
}

Compositor::~Compositor()
{
    if (g_lastImage == m_image.get())
        g_lastImage = nullptr;
}

unsigned long long Compositor::lastFrameNumber() { return g_lastFrame; }

void Compositor::composite(Layer& root)
{
    // This composite shows every change the sources hold now.
    takeChangedContentArea();
    compositeClipped(root, nullptr);
}

void Compositor::composite(Layer& root, const ns::PixelBoxes& parts) { compositeClipped(root, &parts); }

std::optional<ns::PixelBoxes> Compositor::takeChangedContentArea()
{
    bool whole = false;
    ns::PixelBoxes area;
    std::vector<ui::Rect> changes;
    // Every source is asked, also after one that cannot tell: all their changes are taken.
    for (Layer* source : contentSources()) {
        if (!source->takeChangedContent(changes)) {
            whole = true;
            continue;
        }
        if (changes.empty())
            continue;
        // Only where the last composite drew the source on the image itself is its place known.
        if (source->lastCompositedFrame() != m_frame || m_frame != g_lastFrame || source->lastDrawnInPicture()) {
            whole = true;
            continue;
        }
        const ui::AffineTransform& t = source->lastScreenTransform();
        for (const ui::Rect& changed : changes) {
            const ui::Point corners[] = {t.apply(ui::Point{changed.minX(), changed.minY()}),
                                         t.apply(ui::Point{changed.maxX(), changed.minY()}),
                                         t.apply(ui::Point{changed.minX(), changed.maxY()}),
                                         t.apply(ui::Point{changed.maxX(), changed.maxY()})};
            double left = corners[0].x, right = left, top = corners[0].y, bottom = top;
            for (const ui::Point& p : corners) {
                left = std::min(left, double(p.x));
                right = std::max(right, double(p.x));
                top = std::min(top, double(p.y));
                bottom = std::max(bottom, double(p.y));
            }
            // A pixel further on each side: a scaled or shifted picture is filtered across its edges.
            const int x0 = int(std::floor(left)) - 1, y0 = int(std::floor(top)) - 1;
            const int x1 = int(std::ceil(right)) + 1, y1 = int(std::ceil(bottom)) + 1;
            area.add(ns::PixelBox{x0, y0, x1 - x0, y1 - y0});
        }
    }
    if (whole)
        return std::nullopt;
    return area.clippedTo({0, 0, m_width, m_height});
}

void Compositor::compositeClipped(Layer& root, const ns::PixelBoxes* parts)
{
    double now = AnimationEngine::shared().now();
    m_frame = ++g_lastFrame;
    {
        cg::CairoContextPtr cr(cairo_create(m_image.get()));
        if (parts) {
            for (const ns::PixelBox& part : parts->boxes())
                cairo_rectangle(cr.get(), part.x, part.y, part.width, part.height);
            cairo_clip(cr.get());
        }
        cairo_set_source_rgb(cr.get(), 0, 0, 0);
        cairo_paint(cr.get());
        drawLayer(cr.get(), root, now);
    }
    cairo_surface_flush(m_image.get());
    g_lastImage = m_image.get();
}

void Compositor::drawLayer(cairo_t* cr, Layer& layer, double now)
{
    if (layer.isHidden())
        return;
    LayerState s = layer.presentationState(now);
    if (s.opacity <= 0 && !layer.keepsSnapshots())
        return;
    cairo_save(cr);
    applyPlacement(cr, s);
    snapToPixels(cr);
    cairo_matrix_t screen;
    cairo_get_matrix(cr, &screen);
    layer.setLastScreenTransform(fromCairo(screen));
    layer.setLastCompositedFrame(m_frame);
    layer.setLastDrawnInPicture(m_pictureDepth > 0);

    if (layer.keepsSnapshots()) {
        cg::CairoSurfacePtr ownedPicture = pictureOf(layer, now);
        cairo_surface_t* picture = ownedPicture.get();
        layer.setSnapshot(picture);
        double ox = s.bounds.x(), oy = s.bounds.y();
        double w = s.bounds.width(), h = s.bounds.height();
        cairo_rectangle(cr, ox, oy, w, h);
        cairo_clip(cr);
        if (s.opacity < 1)
            cairo_push_group(cr);
        Transition* t = layer.activeTransition(now);
        if (!t) {
            // The picture a finished transition started from is not shown again.
            layer.setTransitionFrom(nullptr);
            paintPicture(cr, picture, ox, oy, 1);
        } else {
            double p = t->progressAt(now - t->runState().start);
            double dx = 0, dy = 0;
            switch (t->subtype) {
            case TransitionSubtype::FromRight:
                dx = w;
                break;
            case TransitionSubtype::FromLeft:
                dx = -w;
                break;
            case TransitionSubtype::FromTop:
                dy = -h;
                break;
            case TransitionSubtype::FromBottom:
                dy = h;
                break;
            }
            cairo_surface_t* from = layer.transitionFrom();
            switch (t->type) {
            case TransitionType::Fade:
                paintPicture(cr, from, ox, oy, 1 - p);
                paintPicture(cr, picture, ox, oy, p);
                break;
            case TransitionType::Push:
                paintPicture(cr, from, ox - dx * p, oy - dy * p, 1);
                paintPicture(cr, picture, ox + dx * (1 - p), oy + dy * (1 - p), 1);
                break;
            case TransitionType::MoveIn:
                paintPicture(cr, from, ox, oy, 1);
                paintPicture(cr, picture, ox + dx * (1 - p), oy + dy * (1 - p), 1);
                break;
            case TransitionType::Reveal:
                paintPicture(cr, picture, ox, oy, 1);
                paintPicture(cr, from, ox - dx * p, oy - dy * p, 1);
                break;
            }
        }
        if (s.opacity < 1) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, s.opacity);
        }
    } else if (s.opacity < 1 && showsOnlyItsBacking(cr, layer, s)) {
        if (cairo_surface_t* backing = layer.backing()) {
            cairo_set_source_surface(cr, backing, layer.bounds().x(), layer.bounds().y());
            cairo_paint_with_alpha(cr, s.opacity);
        }
    } else {
        bool group = s.opacity < 1;
        if (group)
            cairo_push_group(cr);
        drawLayerBody(cr, layer, now);
        if (group) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, s.opacity);
        }
    }
    cairo_restore(cr);
}

// A fading layer that shows nothing but its backing, placed on whole pixels, is painted with its
// opacity in one go: the same pixels as painting it into a group and the group with the opacity,
// without a group picture the size of the clip (often the screen) for every frame of the fade.
bool Compositor::showsOnlyItsBacking(cairo_t* cr, Layer& layer, const LayerState& s)
{
    if (!s.backgroundColor.isClear() || layer.masksToBounds() || !layer.sublayers().empty() ||
        !layer.contentIsBacking())
        return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double x = m.x0 + layer.bounds().x(), y = m.y0 + layer.bounds().y();
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || x != std::floor(x) || y != std::floor(y))
        return false;
    layer.displayIfNeeded();
    // A display pass may have added sublayers.
    return layer.sublayers().empty();
}

// The layer's background, content and sublayers in its own coordinates.
void Compositor::drawLayerBody(cairo_t* cr, Layer& layer, double now)
{
    LayerState s = layer.presentationState(now);
    if (layer.masksToBounds()) {
        ui::Rect const kept = layer.maskedBounds(s.bounds);
        cairo_rectangle(cr, kept.x(), kept.y(), kept.width(), kept.height());
        cairo_clip(cr);
    }
    if (!s.backgroundColor.isClear()) {
        const ui::Color& c = s.backgroundColor;
        cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
        cairo_rectangle(cr, s.bounds.x(), s.bounds.y(), s.bounds.width(), s.bounds.height());
        cairo_fill(cr);
    }
    layer.displayIfNeeded();
    cairo_save(cr);
    layer.drawContents(cr);
    cairo_restore(cr);
    // Sublayers may be removed by a display pass: draw from a copy.
    auto subs = layer.sublayers();
    for (const ns::Ref<Layer>& sub : subs)
        drawLayer(cr, *sub, now);
}

cg::CairoSurfacePtr Compositor::pictureOf(Layer& layer, double now)
{
    LayerState s = layer.presentationState(now);
    int w = std::max(1, static_cast<int>(std::ceil(s.bounds.width())));
    int h = std::max(1, static_cast<int>(std::ceil(s.bounds.height())));
    // The layer's picture of the last composite is redrawn in place when nothing else holds it
    // (a transition may still start from it): one full-size picture per layer, not two.
    cairo_surface_t* kept = layer.snapshot();
    bool reuse = kept && cairo_surface_get_reference_count(kept) == 1 && cairo_image_surface_get_width(kept) == w &&
                 cairo_image_surface_get_height(kept) == h;
    cg::CairoSurfacePtr picture =
        reuse ? cg::retainSurface(kept) : cg::CairoSurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    {
        cg::CairoContextPtr cr(cairo_create(picture.get()));
        if (reuse) {
            cairo_set_operator(cr.get(), CAIRO_OPERATOR_CLEAR);
            cairo_paint(cr.get());
            cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);
        }
        cairo_translate(cr.get(), -s.bounds.x(), -s.bounds.y());
        ++m_pictureDepth;
        drawLayerBody(cr.get(), layer, now);
        --m_pictureDepth;
    }
    cairo_surface_flush(picture.get());
    return picture;
}

cg::CairoSurfacePtr Compositor::pictureOfLayerInLastFrame(Layer& layer)
{
    if (!g_lastImage || layer.lastCompositedFrame() != g_lastFrame)
        return nullptr;
    const ui::Rect& b = layer.bounds();
    int w = std::max(1, static_cast<int>(std::ceil(b.width())));
    int h = std::max(1, static_cast<int>(std::ceil(b.height())));
    cg::CairoSurfacePtr picture(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    ui::AffineTransform toScreen = layer.lastScreenTransform();
    if (toScreen.isInvertible()) {
        cg::CairoContextPtr cr(cairo_create(picture.get()));
        cairo_translate(cr.get(), -b.x(), -b.y());
        cairo_matrix_t inverse = toCairo(toScreen.inverted());
        cairo_transform(cr.get(), &inverse);
        cairo_set_source_surface(cr.get(), g_lastImage, 0, 0);
        cairo_paint(cr.get());
    }
    cairo_surface_flush(picture.get());
    return picture;
}

ui::Color Compositor::colorAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return {};
    cairo_surface_flush(m_image.get());
    const unsigned char* data = cairo_image_surface_get_data(m_image.get());
    int stride = cairo_image_surface_get_stride(m_image.get());
    uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    float a = static_cast<float>((px >> 24) & 0xff) / 255.f;
    if (a <= 0)
        return {};
    auto channel = [&](int shift) { return static_cast<float>((px >> shift) & 0xff) / 255.f / a; };
    return {channel(16), channel(8), channel(0), a};
}

bool Compositor::writePNG(const std::string& path) const
{
    // Encoded in memory, then written whole through a fresh temporary renamed over the path: a
    // link standing at the path is replaced, never written through, and no half picture is left.
    std::vector<uint8_t> bytes;
    auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        auto* out = static_cast<std::vector<uint8_t>*>(closure);
        out->insert(out->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
    };
    if (cairo_surface_write_to_png_stream(m_image.get(), append, &bytes) != CAIRO_STATUS_SUCCESS)
        return false;
    return ns::FileManager::defaultManager().writeFile(path, bytes);
}

} // namespace ca
