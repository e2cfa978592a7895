#pragma once
// The layer behind every view: geometry (bounds, position at the centre, transform),
// opacity, hidden, clipping, a background colour, sublayers, a Cairo backing drawn by its
// delegate when marked for display, and running animations. Main thread only.
//
// Geometry follows the platform with the anchor point fixed at the centre: a point p of the
// layer's own coordinates (those of its bounds) lands in its superlayer at
// position + transform(p - bounds centre). Sublayers are placed in the bounds coordinates.

#include "Host/CoreGraphics/CairoHandles.h"
#include "Host/Foundation/Object.h"
#include "Host/QuartzCore/Animation.h"
#include "Host/UIKit/Color.h"
#include "Host/UIKit/Geometry.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace ca {

class Layer;

// Draws a layer's content (views are the delegates of their layers).
class LayerDelegate
{
public:
    virtual ~LayerDelegate() = default;
    // `cr` is set up in the layer's bounds coordinates and cleared. Returns false when the
    // delegate has no content of its own: the layer then drops its backing and asks no more.
    virtual bool drawLayer(Layer& layer, cairo_t* cr) = 0;
    // False while the delegate has nothing to show (an image view without an image): the layer
    // then holds no backing and does not call drawLayer, and asks again at its next display.
    virtual bool hasContentToDraw(const Layer& layer) const { return true; }
};

// The values that are shown at a moment: the model with running animations applied.
struct LayerState
{
    ui::Rect bounds;
    ui::Point position;
    ui::AffineTransform transform;
    float opacity = 1;
    ui::Color backgroundColor;
};

class Layer : public ns::Object
{
public:
    static ns::Ref<Layer> create();
    ~Layer() override;

    const ui::Rect& bounds() const { return m_model.bounds; }
    void setBounds(const ui::Rect& bounds);
    const ui::Point& position() const { return m_model.position; }
    void setPosition(ui::Point position);
    const ui::AffineTransform& transform() const { return m_model.transform; }
    void setTransform(const ui::AffineTransform& transform);
    float opacity() const { return m_model.opacity; }
    void setOpacity(float opacity);
    const ui::Color& backgroundColor() const { return m_model.backgroundColor; }
    void setBackgroundColor(const ui::Color& color);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool on);
    // Bands along the bounds' edges left out of the mask as well (something in front covers
    // them); only with masksToBounds.
    const ui::EdgeInsets& maskInsets() const { return m_maskInsets; }
    void setMaskInsets(const ui::EdgeInsets& insets);
    // The bounds the mask keeps: the bounds less the mask insets.
    ui::Rect maskedBounds(const ui::Rect& bounds) const;
    // The bounding box of the transformed bounds in the superlayer.
    ui::Rect frame() const;
    // Sets position and bounds size (the transform is left as it is).
    void setFrame(const ui::Rect& frame);

    Layer* superlayer() const { return m_superlayer; }
    const std::vector<ns::Ref<Layer>>& sublayers() const { return m_sublayers; }
    void addSublayer(const ns::Ref<Layer>& layer);
    void insertSublayer(const ns::Ref<Layer>& layer, size_t index);
    void removeFromSuperlayer();
    // The top of this tree.
    Layer* rootLayer();

    LayerDelegate* delegate() const { return m_delegate; }
    void setDelegate(LayerDelegate* delegate) { m_delegate = delegate; }
    void setNeedsDisplay();
    bool needsDisplay() const { return m_needsDisplay; }
    // Redraws the backing through the delegate when marked (or when the size changed).
    void displayIfNeeded();
    // The backing drawn by the delegate (null before the first display or without one).
    cairo_surface_t* backing() const { return m_backing.get(); }
    // Paints this layer's own content (not sublayers) in bounds coordinates; subclasses with
    // content from elsewhere (the GL layer) override it.
    virtual void drawContents(cairo_t* cr);
    // False when drawContents shows more than the backing.
    virtual bool contentIsBacking() const { return true; }
    // For a layer whose content changes on its own (registered with registerContentSource): the
    // parts of its bounds that changed since the last call, none when nothing did; false when
    // it cannot tell (the compositor then draws everything).
    virtual bool takeChangedContent(std::vector<ui::Rect>& changed) { return false; }

    // Animations. Adding copies the animation; an animation under the same key is removed
    // (and told it did not finish). Transitions also take a picture of the layer as it was
    // last composited.
    void addAnimation(const ns::Ref<Animation>& animation, const std::string& key = {});
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    Animation* animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    bool hasAnimations() const { return !m_animations.empty(); }
    const std::vector<std::pair<std::string, ns::Ref<Animation>>>& animations() const { return m_animations; }

    // What is shown at engine time `now`.
    LayerState presentationState(double now) const;
    LayerState presentationState() const;
    const LayerState& modelState() const { return m_model; }
    // The running transition with the highest priority (the last added), or null.
    Transition* activeTransition(double now) const;

    // Compositor bookkeeping: the picture of the last composite, for transitions.
    cairo_surface_t* snapshot() const { return m_snapshot.get(); }
    void setSnapshot(cairo_surface_t* surface);
    cairo_surface_t* transitionFrom() const { return m_transitionFrom.get(); }
    void setTransitionFrom(cairo_surface_t* surface);
    bool keepsSnapshots() const { return m_keepsSnapshots; }
    unsigned long long lastCompositedFrame() const { return m_lastCompositedFrame; }
    void setLastCompositedFrame(unsigned long long frame) { m_lastCompositedFrame = frame; }
    // Layer coordinates to the composited image, as of the last composite.
    const ui::AffineTransform& lastScreenTransform() const { return m_lastScreenTransform; }
    void setLastScreenTransform(const ui::AffineTransform& t) { m_lastScreenTransform = t; }
    // Whether the last composite drew this layer inside an ancestor's picture (see
    // Compositor), where lastScreenTransform is not the screen's.
    bool lastDrawnInPicture() const { return m_lastDrawnInPicture; }
    void setLastDrawnInPicture(bool inPicture) { m_lastDrawnInPicture = inPicture; }

    // Engine use: drops a finished animation without telling it again.
    void dropAnimation(Animation* animation);

protected:
    Layer();

private:
    void detachAnimation(size_t index);

    LayerState m_model;
    bool m_hidden = false;
    bool m_masksToBounds = false;
    ui::EdgeInsets m_maskInsets;
    Layer* m_superlayer = nullptr;
    std::vector<ns::Ref<Layer>> m_sublayers;
    LayerDelegate* m_delegate = nullptr;
    bool m_needsDisplay = false;
    bool m_delegateDrawsNothing = false;
    cg::CairoSurfacePtr m_backing;
    std::vector<std::pair<std::string, ns::Ref<Animation>>> m_animations;
    cg::CairoSurfacePtr m_snapshot;
    cg::CairoSurfacePtr m_transitionFrom;
    bool m_keepsSnapshots = false;
    unsigned long long m_lastCompositedFrame = 0;
    ui::AffineTransform m_lastScreenTransform;
    bool m_lastDrawnInPicture = false;
};

// Something visible changed: the compositor draws a new frame on its next tick. Safe from
// any thread.
void setNeedsComposite();
// Only the content of registered content sources changed (the GL side calls it when it
// presents): the next composite may draw just the parts they tell. Safe from any thread.
void setNeedsCompositeOfContent();
// Reads and clears the flags: whether a composite is needed, and whether only content sources
// asked for it.
struct CompositeRequest
{
    bool needed = false;
    bool onlyContent = false;
};
CompositeRequest takeCompositeRequest();
// Reads and clears the flags: whether a composite is needed.
bool takeNeedsComposite();
// Layers whose content reports its own changes (Layer::takeChangedContent); main thread.
void registerContentSource(Layer* layer);
void unregisterContentSource(Layer* layer);
const std::vector<Layer*>& contentSources();
// Called (on the thread that set it) each time the flag turns on, so the host can wake its
// display tick, which sleeps while nothing changes. Empty: nobody is told.
void setNeedsCompositeObserver(std::function<void()> observer);

} // namespace ca
