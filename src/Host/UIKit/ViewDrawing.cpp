// Drawing a view's content: drawRect runs on a bitmap context of the layer's size with y
// down (the platform's view drawing), pushed as the thread's current context. The context
// draws straight into the layer's backing when that is a plain picture of the same size (it
// comes cleared, so this is the same as painting a picture of its own onto it); otherwise the
// context has its own picture, painted onto the backing afterwards.

#include "Host/CoreGraphics/Context.h"
#include "Host/UIKit/View.h"

#include <cairo.h>
#include <cmath>

namespace ui {

bool View::drawLayer(ca::Layer& layer, cairo_t* cr)
{
    Rect b = layer.bounds();
    int w = static_cast<int>(std::ceil(b.width()));
    int h = static_cast<int>(std::ceil(b.height()));
    constexpr uint32_t kNativeARGB = cg::kImageAlphaPremultipliedFirst | cg::kBitmapByteOrder32Little;
    cairo_surface_t* backing = cairo_get_target(cr);
    ns::Ref<cg::Context> ctx;
    if (cairo_surface_get_type(backing) == CAIRO_SURFACE_TYPE_IMAGE &&
        cairo_image_surface_get_format(backing) == CAIRO_FORMAT_ARGB32 && cairo_image_surface_get_width(backing) == w &&
        cairo_image_surface_get_height(backing) == h) {
        cairo_surface_flush(backing);
        ctx = cg::Context::createBitmap(cairo_image_surface_get_data(backing), w, h, 8,
                                        size_t(cairo_image_surface_get_stride(backing)), cg::ColorSpace::DeviceRGB,
                                        kNativeARGB);
        if (ctx && !ctx->drawsInPlace())
            ctx = ns::Ref<cg::Context>();
    }
    const bool inPlace = bool(ctx);
    if (!ctx)
        ctx = cg::Context::createBitmap(nullptr, w, h, 8, 0, cg::ColorSpace::DeviceRGB, kNativeARGB);
    if (!ctx)
        return false;
    ctx->translateCTM(0, static_cast<float>(h));
    ctx->scaleCTM(1, -1);
    ctx->translateCTM(-b.x(), -b.y());
    m_drewNothing = false;
    cg::pushContext(ctx.get());
    drawRect(*ctx, b);
    cg::popContext();
    if (m_drewNothing)
        return false;
    cairo_surface_t* surface = ctx->cairoSurface();
    if (inPlace) {
        cairo_surface_flush(surface);
        cairo_surface_mark_dirty(backing);
        return true;
    }
    cairo_surface_flush(surface);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
}

} // namespace ui
