#pragma once
// The OpenGL view: a plain view whose layer is the EAGL layer, so the frames presented to its
// drawable are what it shows. No state of its own; the application makes one of the screen's
// size and keeps it.

#include "Host/QuartzCore/EAGLLayer.h"
#include "Host/UIKit/View.h"

class EAGLSimpleView : public ui::View
{
public:
    static ns::Ref<EAGLSimpleView> create(ui::Rect const& frame);
    explicit EAGLSimpleView(ui::Rect const& frame);

    // The class of this view's layer: an EAGL layer whose drawable has the frame's size in
    // points (the screen's scale is 1).
    static ns::Ref<ca::EAGLLayer> layerClass(ui::Rect const& frame);

    ca::EAGLLayer& eaglLayer() const { return static_cast<ca::EAGLLayer&>(layer()); }
};
