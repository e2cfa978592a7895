/*
 * Draws a bitmap into the frame handed to drawContent(), with the opacity accumulated through the
 * view tree. The render mode picks the path: natural size places the image by the view's
 * alignment, stretching fills the frame, and the tiled modes go through the graphics context
 * directly. The same mode decides whether the reported content size comes from the bitmap or from
 * the frame.
 */
#include "Game/Menus/CustomUI/UILiteImageView.h"

#include "Game/Menus/CustomUI/UIAssert.h"
#include "Host/CoreGraphics/Context.h"

#include <algorithm>

UILiteImageView::UILiteImageView(ui::Rect const& frame) : UILiteView(frame) {}

UILiteImageView::UILiteImageView(ui::Rect const& frame, ns::Ref<ui::Image> image)
    : UILiteImageView(frame, std::move(image), Natural)
{}

UILiteImageView::UILiteImageView(ui::Rect const& frame, ns::Ref<ui::Image> image, int renderMode)
    : UILiteView(frame), mImage(std::move(image)), mRenderMode(renderMode)
{}

float UILiteImageView::getImageWidth() const
{
    return mImage && mImage->CGImage() ? static_cast<float>(mImage->CGImage()->width()) : 0;
}

float UILiteImageView::getImageHeight() const
{
    return mImage && mImage->CGImage() ? static_cast<float>(mImage->CGImage()->height()) : 0;
}

ui::Point UILiteImageView::calcImageOriginFromAccumulated(ui::Rect const& rect) const
{
    ui::Point origin = rect.origin;
    // Other alignments keep the rect's origin. Right alignment in a rect at x 10, 100 wide, puts a
    // 30 wide image at x 80.
    if (horizontalAlignment() == AlignRightOrBottom)
        origin.x = rect.x() + rect.width() - getImageWidth();
    if (verticalAlignment() == AlignRightOrBottom)
        origin.y = rect.y() + rect.height() - getImageHeight();
    return origin;
}

ui::Rect UILiteImageView::calcSmallestIndividualFrame(float maxWidth) const
{
    ui::Rect r = frame();
    if (mRenderMode == Natural)
        r.size = {getImageWidth(), getImageHeight()};
    // A limit of 0 or less means none. Just the width is cut; the height is not scaled along with
    // it.
    if (maxWidth > 0)
        r.size.width = std::min(r.width(), maxWidth);
    return r;
}

void UILiteImageView::drawContent(ui::Rect const& f)
{
    cg::Context* context = cg::currentContext();
    if (!context || !mImage || !mImage->CGImage())
        return;
    float alpha = calcAccumulatedAlpha();
    switch (mRenderMode) {
    case Natural:
        mImage->drawAtPoint(calcImageOriginFromAccumulated(f), cg::kBlendModeNormal, alpha);
        return;
    case Stretched:
        mImage->drawInRect(f, cg::kBlendModeNormal, alpha);
        return;
    case TiledHorizontally:
    case TiledVertically:
    case Tiled: {
        // An axis that does not repeat takes the frame's extent as its tile size, so one tile
        // spans it; the other axis uses the bitmap's size.
        ui::Size tile{mRenderMode == TiledVertically ? f.width() : getImageWidth(),
                      mRenderMode == TiledHorizontally ? f.height() : getImageHeight()};
        if (tile.width <= 0 || tile.height <= 0)
            return;
        // Tiles are drawn in Quartz's own y-up space, hence the flip. It mirrors about the
        // frame's own middle so that the tiles stay inside a frame that does not start at y 0.
        context->saveGState();
        // A frame at y 10, 40 high, gives a shift of 60: y 10 maps to 50 and 50 to 10, so the clip
        // rect covers the same area after the flip.
        context->translateCTM(0, 2 * f.y() + f.height());
        context->scaleCTM(1, -1);
        // The tiling call takes no opacity argument, unlike the two draws above, so it is set on
        // the context and undone by the restore.
        context->setAlpha(alpha);
        context->clipToRect(f);
        context->drawTiledImage(ui::Rect{f.origin, tile}, mImage->CGImage());
        context->restoreGState();
        return;
    }
    default:
        UI_ASSERT(false, "!\"Invalid rendermode\"");
    }
}
