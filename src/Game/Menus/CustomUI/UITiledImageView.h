#pragma once
// A platform view that fills its bounds with one image repeated at a tile size, the tiles
// anchored at its bottom-left corner.

#include "Host/CoreGraphics/Image.h"
#include "Host/UIKit/View.h"

#include <string>

class UITiledImageView : public ui::View
{
public:
    UITiledImageView(ui::Rect const& frame, std::string const& imageName, ui::Size imageSize);

    cg::Image* image() const { return mImage.get(); }
    void drawRect(cg::Context& context, ui::Rect const& rect) override;

private:
    ns::Ref<cg::Image> mImage;
    ui::Size mImageSize;
};
