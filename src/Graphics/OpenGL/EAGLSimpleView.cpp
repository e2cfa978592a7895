/*
 * Builds the view around a layer sized from the standardized frame; fractional sizes are cut, so a
 * width of 320.5 gives 320.
 */
#include "Graphics/OpenGL/EAGLSimpleView.h"

ns::Ref<EAGLSimpleView> EAGLSimpleView::create(ui::Rect const& frame) { return ns::make<EAGLSimpleView>(frame); }

EAGLSimpleView::EAGLSimpleView(ui::Rect const& frame) : ui::View(frame, layerClass(frame)) {}

ns::Ref<ca::EAGLLayer> EAGLSimpleView::layerClass(ui::Rect const& frame)
{
    ui::Rect const f = frame.standardized();
    return ca::EAGLLayer::create(int(f.width()), int(f.height()));
}
