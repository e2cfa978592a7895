#include "Host/QuartzCore/EAGLLayer.h"

#include <cairo.h>
#include <cstring>

namespace ca {

ns::Ref<EAGLLayer> EAGLLayer::create(int pixelWidth, int pixelHeight)
{
    return ns::Ref<EAGLLayer>::adopt(new EAGLLayer(eagl::Layer::create(pixelWidth, pixelHeight)));
}

EAGLLayer::EAGLLayer(ns::Ref<eagl::Layer> drawable) : m_drawable(std::move(drawable))
{
    // Presents arrive on the game thread; the main thread composites on its next tick, only
    // the pixels they changed when nothing else did.
    m_drawable->setPresentCallback([] { setNeedsCompositeOfContent(); });
    registerContentSource(this);
}

EAGLLayer::~EAGLLayer()
{
    unregisterContentSource(this);
    m_drawable->setPresentCallback(nullptr);
}

bool EAGLLayer::takeChangedContent(std::vector<ui::Rect>& changed)
{
    int w = 0, h = 0;
    const ns::PixelBoxes boxes = m_drawable->takeChangedBoxes(w, h);
    if (w <= 0 || h <= 0)
        return false;
    // Scaled to the bounds as paintFrame shows the frame.
    const ui::Rect& b = bounds();
    const float sx = b.width() / float(w), sy = b.height() / float(h);
    changed.clear();
    for (const ns::PixelBox& r : boxes.boxes())
        changed.push_back(
            {b.x() + float(r.x) * sx, b.y() + float(r.y) * sy, float(r.width) * sx, float(r.height) * sy});
    return true;
}

void EAGLLayer::refreshPicture()
{
    uint64_t count = m_drawable->changedFrameCount();
    if (count == m_pictureFrame && m_picture)
        return;
    // Premultiplied from the drawable's frame: no third full-size copy of it.
    m_drawable->readFrame([&](const uint32_t* argb, int w, int h) {
        if (w <= 0 || h <= 0)
            return;
        m_pictureFrame = count;
        if (!m_picture || cairo_image_surface_get_width(m_picture.get()) != w ||
            cairo_image_surface_get_height(m_picture.get()) != h)
            m_picture.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
        cairo_surface_flush(m_picture.get());
        unsigned char* out = cairo_image_surface_get_data(m_picture.get());
        int stride = cairo_image_surface_get_stride(m_picture.get());
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(out + y * stride);
            const uint32_t* in = argb + static_cast<size_t>(y) * static_cast<size_t>(w);
            for (int x = 0; x < w; ++x) {
                uint32_t a = in[x] >> 24;
                uint32_t r = (in[x] >> 16 & 255) * a / 255, g = (in[x] >> 8 & 255) * a / 255,
                         b = (in[x] & 255) * a / 255;
                row[x] = (a << 24) | (r << 16) | (g << 8) | b;
            }
        }
        cairo_surface_mark_dirty(m_picture.get());
    });
}

void EAGLLayer::paintFrame(cairo_t* cr, cairo_surface_t* frame) const
{
    const ui::Rect& b = bounds();
    double sx = b.width() / cairo_image_surface_get_width(frame);
    double sy = b.height() / cairo_image_surface_get_height(frame);
    cairo_save(cr);
    cairo_translate(cr, b.x(), b.y());
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, frame, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void EAGLLayer::drawContents(cairo_t* cr)
{
    if (m_drawable->isOpaque()) {
        // An opaque frame is painted straight from the drawable's pixels (their alpha taken
        // as full), under the drawable's lock: no full-size picture of this layer's own.
        m_picture.reset();
        m_drawable->readFrame([&](const uint32_t* argb, int w, int h) {
            if (w <= 0 || h <= 0)
                return;
            cg::CairoSurfacePtr frame(
                cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(argb)),
                                                    CAIRO_FORMAT_RGB24, w, h, w * int(sizeof(uint32_t))));
            paintFrame(cr, frame.get());
            cairo_surface_finish(frame.get()); // the pixels are the drawable's: nothing reads them later
        });
        return;
    }
    refreshPicture();
    if (m_picture)
        paintFrame(cr, m_picture.get());
}

} // namespace ca
