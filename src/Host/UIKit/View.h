#pragma once
// The view: a rectangle of the screen backed by a ca::Layer, in a tree of subviews.
// Geometry lives in the layer (centre = position, bounds, transform); frame is derived.
// Changes made between View::beginAnimations and View::commitAnimations animate (see
// ViewAnimation.h). Drawing: a view that overrides drawRect is redrawn into its layer's
// backing when marked with setNeedsDisplay (and when its size changes). Main thread only.

#include "Host/QuartzCore/Layer.h"
#include "Host/UIKit/Color.h"
#include "Host/UIKit/Geometry.h"
#include "Host/UIKit/Responder.h"

#include <functional>
#include <string>
#include <vector>

namespace cg {
class Context;
}

namespace ui {

class ViewController;
class Window;

// Autoresizing mask bits, as the platform numbers them.
enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1 << 0,
    AutoresizingFlexibleWidth = 1 << 1,
    AutoresizingFlexibleRightMargin = 1 << 2,
    AutoresizingFlexibleTopMargin = 1 << 3,
    AutoresizingFlexibleHeight = 1 << 4,
    AutoresizingFlexibleBottomMargin = 1 << 5,
};

// How a view's content fits its bounds (image views); platform numbering.
enum class ContentMode {
    ScaleToFill = 0,
    ScaleAspectFit = 1,
    ScaleAspectFill = 2,
    Redraw = 3,
    Center = 4,
    Top = 5,
    Bottom = 6,
    Left = 7,
    Right = 8,
    TopLeft = 9,
    TopRight = 10,
    BottomLeft = 11,
    BottomRight = 12,
};

class View : public Responder, public ca::LayerDelegate
{
public:
    static ns::Ref<View> create(const Rect& frame = {});
    explicit View(const Rect& frame = {});
    // A view with a layer of a given class (the GL view).
    View(const Rect& frame, ns::Ref<ca::Layer> layer);
    ~View() override;

    ca::Layer& layer() const { return *m_layer; }

    // Geometry.
    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return m_layer->bounds(); }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return m_layer->position(); }
    void setCenter(Point center);
    AffineTransform transform() const { return m_layer->transform(); }
    void setTransform(const AffineTransform& transform);

    // Appearance.
    float alpha() const { return m_layer->opacity(); }
    void setAlpha(float alpha);
    bool isHidden() const { return m_layer->isHidden(); }
    void setHidden(bool hidden);
    bool clipsToBounds() const { return m_layer->masksToBounds(); }
    void setClipsToBounds(bool on) { m_layer->setMasksToBounds(on); }
    Color backgroundColor() const { return m_backgroundColor; }
    virtual void setBackgroundColor(const Color& color);
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);

    // Input.
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool on) { m_userInteractionEnabled = on; }
    bool isMultipleTouchEnabled() const { return m_multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool on) { m_multipleTouchEnabled = on; }
    bool isExclusiveTouch() const { return m_exclusiveTouch; }
    void setExclusiveTouch(bool on) { m_exclusiveTouch = on; }

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool on) { m_autoresizesSubviews = on; }

    // Hierarchy. Subviews are kept back to front; the superview holds them.
    View* superview() const { return m_superview; }
    const std::vector<ns::Ref<View>>& subviews() const { return m_subviews; }
    void addSubview(View* view);
    void insertSubview(View* view, size_t index);
    void insertSubviewAbove(View* view, View* sibling);
    void insertSubviewBelow(View* view, View* sibling);
    void bringSubviewToFront(View* view);
    void sendSubviewToBack(View* view);
    void exchangeSubviews(size_t index1, size_t index2);
    void removeFromSuperview();
    bool isDescendantOfView(const View* view) const;
    // This view or the first descendant (depth first) with the tag.
    View* viewWithTag(int tag);
    // The window at the top of the tree, or null.
    virtual Window* window() const;

    // Coordinates: between this view and `view` (the window's coordinates for null).
    Point convertPointToView(Point point, const View* view) const;
    Point convertPointFromView(Point point, const View* view) const;
    Rect convertRectToView(const Rect& rect, const View* view) const;
    Rect convertRectFromView(const Rect& rect, const View* view) const;

    // Hit testing with the model values: the front-most visible, interactive descendant
    // under the point (in this view's coordinates), this view, or null.
    virtual View* hitTest(Point point, const Event* event);
    virtual bool pointInside(Point point, const Event* event) const;
    // Sees every change of a touch that began on this view or inside it, before the touch's
    // view gets it (scroll views drag and select rows this way). Returning true takes the
    // touch over: its view is told it was cancelled and this view receives the rest.
    virtual bool observeTouch(Touch& touch) { return false; }

    // Drawing.
    void setNeedsDisplay();
    void setNeedsDisplayInRect(const Rect& rect);
    // Draws the view's content in bounds coordinates. The context is also the current
    // context of this thread while it runs. A view that does not override it gets no
    // backing (the first display finds that out).
    virtual void drawRect(cg::Context& context, const Rect& rect);

    // Layout.
    void setNeedsLayout();
    bool needsLayout() const { return m_needsLayout; }
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    virtual Size sizeThatFits(Size size) const { return bounds().size; }
    void sizeToFit();

    // Notifications of tree changes.
    virtual void didAddSubview(View* subview) {}
    virtual void willRemoveSubview(View* subview) {}
    virtual void willMoveToSuperview(View* newSuperview) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* newWindow) {}
    virtual void didMoveToWindow() {}

    // The controller whose view this is (not owned).
    ViewController* viewController() const { return m_viewController; }
    void setViewController(ViewController* controller) { m_viewController = controller; }
    Responder* nextResponder() const override;

    // ca::LayerDelegate.
    bool drawLayer(ca::Layer& layer, cairo_t* cr) override;

    // Layout pass over a tree (the host runs it before each composite).
    static void layoutTree(View& root);

private:
    void applyBackgroundColor();
    void autoresizeSubviews(Size oldSize);
    void notifyWindowChange(Window* newWindow, bool after);

    ns::Ref<ca::Layer> m_layer;
    View* m_superview = nullptr;
    std::vector<ns::Ref<View>> m_subviews;
    ViewController* m_viewController = nullptr;
    Color m_backgroundColor;
    bool m_opaque = true;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    bool m_userInteractionEnabled = true;
    bool m_multipleTouchEnabled = false;
    bool m_exclusiveTouch = false;
    bool m_autoresizesSubviews = true;
    bool m_needsLayout = false;
    bool m_drewNothing = false;
    unsigned m_autoresizingMask = AutoresizingNone;
    int m_tag = 0;
};

} // namespace ui
