/*
 * Keeps the current movie frame and paints it with Cairo whenever the layer draws, wrapping the
 * pixels in a temporary surface. Showing a frame replaces the last one and requests a composite. A
 * finished touch and the loss of focus both lead to the same skip handler.
 */
#include "Host/MediaPlayer/MovieView.h"

#include "Host/CoreGraphics/CairoHandles.h"

#include <cairo.h>
#include <cmath>

namespace media {

ns::Ref<MovieLayer> MovieLayer::create() { return ns::Ref<MovieLayer>::adopt(new MovieLayer()); }

void MovieLayer::show(VideoFrame frame)
{
    m_frame = std::move(frame);
    ca::setNeedsComposite();
}

void MovieLayer::drawContents(cairo_t* cr)
{
    if (m_frame.pixels.empty())
        return;
    const ui::Rect& b = bounds();
    // Whole pixels, so an unscaled frame is copied without resampling.
    double x = b.x() + std::floor((b.width() - m_frame.width) / 2);
    // A height of 601 around a 480 high frame leaves 60.5, floored to 60.
    double y = b.y() + std::floor((b.height() - m_frame.height) / 2);
    cg::CairoSurfacePtr picture(cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(m_frame.pixels.data()), CAIRO_FORMAT_RGB24, m_frame.width, m_frame.height,
        m_frame.width * static_cast<int>(sizeof(uint32_t))));
    cairo_set_source_surface(cr, picture.get(), x, y);
    cairo_paint(cr);
    cairo_surface_finish(picture.get()); // the pixels stay the frame's: nothing keeps them
}

MovieView::MovieView(const ui::Rect& frame) : ui::View(frame, MovieLayer::create())
{
    setBackgroundColor(ui::Color::blackColor());
    setOpaque(true);
}

void MovieView::touchesEnded(const ui::TouchSet&, const ui::Event&) { requestSkip(); }

// Also runs when the player itself drops the focus on ending; its handler ignores that.
void MovieView::didResignFirstResponder() { requestSkip(); }

void MovieView::requestSkip()
{
    if (m_skip)
        m_skip();
}

} // namespace media
