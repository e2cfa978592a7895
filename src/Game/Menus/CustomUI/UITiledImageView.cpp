/*
 * Draws one named image repeated over a view's bounds; the image is looked up once, at
 * construction, and without an image or a positive tile size nothing is drawn.
 */
#include "Game/Menus/CustomUI/UITiledImageView.h"

#include "Host/CoreGraphics/Context.h"
#include "Host/UIKit/Image.h"

UITiledImageView::UITiledImageView(ui::Rect const& frame, std::string const& imageName, ui::Size imageSize)
    : ui::View(frame), mImageSize(imageSize)
{
    if (ns::Ref<ui::Image> image = ui::Image::imageNamed(imageName))
        mImage = ns::Ref<cg::Image>(image->CGImage());
}

void UITiledImageView::drawRect(cg::Context& context, ui::Rect const&)
{
    if (!mImage || mImageSize.width <= 0 || mImageSize.height <= 0)
        return;
    ui::Rect b = bounds();
    context.saveGState();
    // Flips to y-up: in bounds 100 high, y 0 lands on the bottom edge.
    context.translateCTM(0, b.height());
    context.scaleCTM(1, -1);
    context.drawTiledImage(ui::Rect{0, 0, mImageSize.width, mImageSize.height}, mImage.get());
    context.restoreGState();
}
