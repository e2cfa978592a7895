#pragma once
// A lite view that draws an image: at its natural size, stretched over the frame, or tiled
// (horizontally, vertically or both).

#include "Game/Menus/CustomUI/UILiteView.h"
#include "Host/UIKit/Image.h"

class UILiteImageView : public UILiteView
{
public:
    enum RenderMode { Natural = 0, Stretched = 1, TiledHorizontally = 2, TiledVertically = 3, Tiled = 4 };

    explicit UILiteImageView(ui::Rect const& frame);
    UILiteImageView(ui::Rect const& frame, ns::Ref<ui::Image> image);
    UILiteImageView(ui::Rect const& frame, ns::Ref<ui::Image> image, int renderMode);

    ui::Image* image() const { return mImage.get(); }
    void setImage(ns::Ref<ui::Image> image) { mImage = std::move(image); }
    int renderMode() const { return mRenderMode; }
    void setRenderMode(int mode) { mRenderMode = mode; }

    // The bitmap's pixel size; 0 without an image.
    float getImageWidth() const;
    float getImageHeight() const;
    ui::Point calcImageOriginFromAccumulated(ui::Rect const& rect) const;

    ui::Rect calcSmallestIndividualFrame(float maxWidth) const override;
    using UILiteView::calcSmallestIndividualFrame;

protected:
    void drawContent(ui::Rect const& frame) override;

private:
    ns::Ref<ui::Image> mImage;
    int mRenderMode = Natural;
};
