#pragma once
// Shows an image, stretched over the bounds by default (see contentMode).

#include "Host/UIKit/Image.h"
#include "Host/UIKit/View.h"

namespace ui {

class ImageView : public View
{
public:
    explicit ImageView(const Rect& frame = {});
    // A view of the image's size at the origin.
    explicit ImageView(const ns::Ref<Image>& image);
    static ns::Ref<ImageView> create(const ns::Ref<Image>& image) { return ns::make<ImageView>(image); }

    Image* image() const { return m_image.get(); }
    void setImage(const ns::Ref<Image>& image);
    void drawRect(cg::Context& context, const Rect& rect) override;
    // Without an image there is nothing to draw: no backing is kept (a subclass that draws
    // more than the image says so here too).
    bool hasContentToDraw(const ca::Layer&) const override { return m_image.get() != nullptr; }
    Size sizeThatFits(Size) const override { return m_image ? m_image->size() : Size{0, 0}; }

private:
    ns::Ref<Image> m_image;
};

} // namespace ui
