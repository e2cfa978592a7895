#pragma once
// The layer of the OpenGL view: shows the latest frame presented to its GL drawable
// (eagl::Layer), scaled to its bounds. Its class is what tells that the GL view is in front.

#include "Host/EAGL/Layer.h"
#include "Host/QuartzCore/Layer.h"

#include <cstdint>

namespace ca {

class EAGLLayer final : public Layer
{
public:
    // A new layer with a drawable of `pixelWidth` x `pixelHeight`.
    static ns::Ref<EAGLLayer> create(int pixelWidth, int pixelHeight);
    ~EAGLLayer() override;

    // The drawable a renderbuffer takes its storage from.
    eagl::Layer& drawable() const { return *m_drawable; }
    void drawContents(cairo_t* cr) override;
    bool contentIsBacking() const override { return false; }
    // The pixels the drawable's presents changed since the last call, in bounds coordinates.
    bool takeChangedContent(std::vector<ui::Rect>& changed) override;

private:
    explicit EAGLLayer(ns::Ref<eagl::Layer> drawable);
    // A translucent drawable's frame, premultiplied into m_picture when it changed.
    void refreshPicture();
    // Paints a picture of the drawable's size scaled to the bounds.
    void paintFrame(cairo_t* cr, cairo_surface_t* frame) const;

    ns::Ref<eagl::Layer> m_drawable;
    cg::CairoSurfacePtr m_picture;
    uint64_t m_pictureFrame = 0;
};

} // namespace ca
