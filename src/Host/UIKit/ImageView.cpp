/*
 * Draws one image inside a view, placed and scaled by the view's content mode. Setting an image
 * asks for a redraw, and drawRect then works out the target rectangle from the bounds and the
 * image's size in points and leaves the drawing to the image.
 */
#include "Host/UIKit/ImageView.h"

#include <algorithm>

namespace ui {

ImageView::ImageView(const Rect& frame) : View(frame)
{
    setUserInteractionEnabled(false);
    setOpaque(false);
}

// A null image gives an empty frame at the origin.
ImageView::ImageView(const ns::Ref<Image>& image) : ImageView(Rect{{0, 0}, image ? image->size() : Size{0, 0}})
{
    m_image = image;
}

// The frame keeps its size, whatever the new image measures.
void ImageView::setImage(const ns::Ref<Image>& image)
{
    m_image = image;
    setNeedsDisplay();
}

void ImageView::drawRect(cg::Context&, const Rect&)
{
    if (!m_image)
        return;
    Rect b = bounds();
    Size s = m_image->size();
    Rect r = b;
    switch (contentMode()) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        break;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        // With bounds of 100 by 100 at the origin and a 50 by 200 image, kx is 2 and ky is 0.5.
        // Fit takes 0.5 and draws 25 by 100 at x 37.5; fill takes 2 and draws 100 by 400 from y
        // -150, past the bounds.
        float kx = b.width() / s.width, ky = b.height() / s.height;
        float k = contentMode() == ContentMode::ScaleAspectFit ? std::min(kx, ky) : std::max(kx, ky);
        r = {b.midX() - s.width * k / 2, b.midY() - s.height * k / 2, s.width * k, s.height * k};
        break;
    }
    default: {
        // Unscaled modes start centred and each edge named replaces one coordinate, so a corner
        // mode matches two tests.
        float x = b.midX() - s.width / 2, y = b.midY() - s.height / 2;
        ContentMode m = contentMode();
        if (m == ContentMode::Left || m == ContentMode::TopLeft || m == ContentMode::BottomLeft)
            x = b.x();
        if (m == ContentMode::Right || m == ContentMode::TopRight || m == ContentMode::BottomRight)
            x = b.maxX() - s.width;
        if (m == ContentMode::Top || m == ContentMode::TopLeft || m == ContentMode::TopRight)
            y = b.y();
        if (m == ContentMode::Bottom || m == ContentMode::BottomLeft || m == ContentMode::BottomRight)
            y = b.maxY() - s.height;
        r = {x, y, s.width, s.height};
    }
    }
    m_image->drawInRect(r);
}

} // namespace ui
