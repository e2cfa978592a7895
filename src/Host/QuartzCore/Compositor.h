#pragma once
// Draws a layer tree into one image with Cairo: positions, transforms, opacity (applied to
// the layer and its sublayers as a group), hidden layers, clipping to bounds, background
// colours, backings and running transitions. Main thread only.
//
// Layers that ever ran a transition keep a picture of themselves (their sublayers drawn
// inside their bounds) from each composite, so that the next transition starts from what
// was on screen before the change; such layers are drawn through that picture and so are
// clipped to their bounds.

#include "Host/CoreGraphics/CairoHandles.h"
#include "Host/Foundation/PixelBoxes.h"
#include "Host/UIKit/Color.h"

#include <optional>
#include <string>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace ca {

class Layer;
struct LayerState;

class Compositor
{
public:
    Compositor(int width, int height);
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }

    // Redraws marked backings, then draws the tree at the animation clock's time over a
    // black background. What content sources changed is shown, and no longer pending.
    void composite(Layer& root);
    // The same inside `parts` only: the rest of the image keeps the last frame. Right when
    // nothing but the content inside `parts` changed since the last composite.
    void composite(Layer& root, const ns::PixelBoxes& parts);
    // When only content sources changed since the last composite (takeCompositeRequest): the
    // pixels of the image their changes cover (none: none shows), or nullopt when that cannot
    // be told and everything is drawn again. Takes the changes: call it right before compositing.
    std::optional<ns::PixelBoxes> takeChangedContentArea();
    // The last frame (ARGB32, premultiplied); black before the first composite.
    cairo_surface_t* image() const { return m_image.get(); }
    // Straight-alpha colour of one pixel of the last frame (transparent outside).
    ui::Color colorAt(int x, int y) const;
    // Writes the last frame as PNG; false on failure.
    bool writePNG(const std::string& path) const;

    // Number of the newest frame composited by any compositor (0 before the first).
    static unsigned long long lastFrameNumber();
    // A new picture of `layer` (bounds size) cut from the newest frame where it was drawn
    // last, or null when it was not on it.
    static cg::CairoSurfacePtr pictureOfLayerInLastFrame(Layer& layer);

private:
    void drawLayer(cairo_t* cr, Layer& layer, double now);
    void drawLayerBody(cairo_t* cr, Layer& layer, double now);
    bool showsOnlyItsBacking(cairo_t* cr, Layer& layer, const LayerState& s);
    cg::CairoSurfacePtr pictureOf(Layer& layer, double now);
    void compositeClipped(Layer& root, const ns::PixelBoxes* parts);

    // Pictures of layers being drawn inside others (pictureOf) now.
    int m_pictureDepth = 0;

    int m_width;
    int m_height;
    cg::CairoSurfacePtr m_image;
    unsigned long long m_frame = 0;
};

} // namespace ca
