// Drawing a view's content: drawRect runs on a bitmap context of the layer's size with y
// down (the platform's view drawing), pushed as the thread's current context; the result is
// painted onto the layer's backing.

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
    ns::Ref<cg::Context> ctx =
        cg::Context::createBitmap(nullptr, w, h, 8, 0, cg::ColorSpace::DeviceRGB,
                                  cg::kImageAlphaPremultipliedFirst | cg::kBitmapByteOrder32Little);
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
    cairo_surface_flush(surface);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
}

} // namespace ui
