/*
 * Keeps a tree of views in step with a tree of layers. Geometry and opacity live in the layer;
 * their setters write the new value there and pass old, shown and new values to
 * ViewAnimation::record. Insertion and removal update the subview list, the superview pointer and
 * the layer order, with notices before and after. Points are converted through the top of the
 * tree, and hit testing runs from front to back. A size change resizes the subviews by their masks
 * and marks layout, which layoutTree later performs from parent to child.
 */
#include "Host/UIKit/View.h"

#include "Host/UIKit/ViewAnimation.h"
#include "Host/UIKit/ViewController.h"
#include "Host/UIKit/Window.h"

#include <algorithm>
#include <cmath>

namespace ui {

ns::Ref<View> View::create(const Rect& frame) { return ns::make<View>(frame); }

View::View(const Rect& frame) : View(frame, ca::Layer::create()) {}

// The frame is split into a zero-origin bounds and a centre: {10, 20, 100, 40} gives bounds {0, 0,
// 100, 40} and position (60, 40).
View::View(const Rect& frame, ns::Ref<ca::Layer> layer) : m_layer(std::move(layer))
{
    m_layer->setDelegate(this);
    Rect f = frame.standardized();
    m_layer->setBounds({0, 0, f.width(), f.height()});
    m_layer->setPosition({f.midX(), f.midY()});
    m_layer->setNeedsDisplay();
}

View::~View()
{
    // Subviews and the layer may outlive this view through other references, so their plain
    // pointers back to it are cleared.
    for (auto& sub : m_subviews)
        sub->m_superview = nullptr;
    m_layer->setDelegate(nullptr);
}

Rect View::frame() const { return m_layer->frame(); }

void View::setFrame(const Rect& frame)
{
    Rect f = frame.standardized();
    Size size = f.size;
    AffineTransform t = transform();
    if (!t.isIdentity()) {
        // The frame is the bounding box of the turned bounds: keep the bounds when the box
        // keeps its size, else solve for the size that gives the new box.
        Size current = this->frame().size;
        if (std::fabs(current.width - size.width) < 1e-4f && std::fabs(current.height - size.height) < 1e-4f) {
            size = bounds().size;
        } else {
            // The box is a*w + c*h wide and b*w + d*h high, with absolute values; this solves for
            // w and h. For a quarter turn a = d = 0 and b = c = 1, so det is -1 and a 100 by 40
            // frame gives 40 by 100 bounds. Near 45 degrees det approaches zero and the division
            // is skipped.
            float a = std::fabs(t.a), b = std::fabs(t.b), c = std::fabs(t.c), d = std::fabs(t.d);
            float det = a * d - b * c;
            if (std::fabs(det) > 1e-6f)
                size = {(d * f.width() - c * f.height()) / det, (a * f.height() - b * f.width()) / det};
        }
    }
    setCenter({f.midX(), f.midY()});
    // The bounds origin is carried over, so setting a frame does not move the content of a
    // scrolled view.
    setBounds({bounds().origin, size});
}

void View::setBounds(const Rect& newBounds)
{
    Rect b = newBounds;
    Rect old = bounds();
    if (b == old)
        return;
    // The shown value is read before the layer is written, since during an animation it can differ
    // from the old model value.
    ca::Value shown = m_layer->presentationState().bounds;
    m_layer->setBounds(b);
    ViewAnimation::record(*m_layer, "bounds", old, shown, b);
    // A change of origin alone, as in scrolling, needs no new layout or redraw.
    if (old.size != b.size) {
        autoresizeSubviews(old.size);
        setNeedsLayout();
        m_layer->setNeedsDisplay();
    }
}

void View::setCenter(Point c)
{
    Point old = center();
    if (old == c)
        return;
    ca::Value shown = m_layer->presentationState().position;
    m_layer->setPosition(c);
    ViewAnimation::record(*m_layer, "position", old, shown, c);
}

void View::setTransform(const AffineTransform& t)
{
    AffineTransform old = transform();
    if (old == t)
        return;
    ca::Value shown = m_layer->presentationState().transform;
    m_layer->setTransform(t);
    ViewAnimation::record(*m_layer, "transform", old, shown, t);
}

void View::setAlpha(float alpha)
{
    float old = this->alpha();
    // Clamping comes before the comparison, so 1.5 on a fully opaque view counts as no change.
    alpha = std::clamp(alpha, 0.f, 1.f);
    if (old == alpha)
        return;
    ca::Value shown = m_layer->presentationState().opacity;
    m_layer->setOpacity(alpha);
    ViewAnimation::record(*m_layer, "opacity", old, shown, alpha);
}

void View::setHidden(bool hidden)
{
    m_layer->setHidden(hidden);
    // Input focus must not stay inside a hidden subtree. The test includes this view itself.
    if (hidden && Responder::firstResponder()) {
        if (auto* v = dynamic_cast<View*>(Responder::firstResponder()); v && v->isDescendantOfView(this))
            v->resignFirstResponder();
    }
}

void View::setBackgroundColor(const Color& color)
{
    Color old = m_backgroundColor;
    m_backgroundColor = color;
    ca::Value shown = m_layer->presentationState().backgroundColor;
    m_layer->setBackgroundColor(color);
    if (old != color)
        ViewAnimation::record(*m_layer, "backgroundColor", old, shown, color);
}

void View::setContentMode(ContentMode mode)
{
    m_contentMode = mode;
    setNeedsDisplay();
}

// For a view that is already a child, index refers to the list after the view has been taken out.
// Null, the view itself and its own ancestors are refused, as an ancestor would close the tree
// into a loop.
void View::insertSubview(View* view, size_t index)
{
    if (!view || view == this || isDescendantOfView(view))
        return;
    // Erasing the view from its old list may drop the last other reference to it.
    ns::Ref<View> keep(view);
    if (view->m_superview == this) {
        // Moving within this view: a plain reorder.
        auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [view](const auto& v) { return v.get() == view; });
        m_subviews.erase(it);
        view->m_layer->removeFromSuperlayer();
    } else {
        // Both windows are read before the removal below, which would detach the view from its old
        // one.
        Window* newWindow = window();
        Window* oldWindow = view->window();
        if (view->m_superview)
            view->removeFromSuperview();
        view->willMoveToSuperview(this);
        if (newWindow != oldWindow)
            view->notifyWindowChange(newWindow, false);
        // Clamped this late because the callbacks above may have changed the list.
        index = std::min(index, m_subviews.size());
        m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(index), keep);
        view->m_superview = this;
        // The layer goes before the layer of the next subview (other sublayers stay put).
        size_t layerIndex = m_layer->sublayers().size();
        // View and layer indices differ when the layer has sublayers of its own. With layers X, A,
        // B and subviews A, B, inserting V at 1 finds B's layer at 2 and gives X, A, V, B.
        if (index + 1 < m_subviews.size()) {
            const auto& subs = m_layer->sublayers();
            for (size_t i = 0; i < subs.size(); ++i)
                if (subs[i].get() == &m_subviews[index + 1]->layer())
                    layerIndex = i;
        }
        m_layer->insertSublayer(view->m_layer, layerIndex);
        view->didMoveToSuperview();
        if (newWindow != oldWindow)
            view->notifyWindowChange(newWindow, true);
        didAddSubview(view);
        view->setNeedsLayout();
        setNeedsLayout();
        return;
    }
    // The erase shortened the list by one, so addSubview on an existing child passes an index one
    // too high; the clamp puts it last. This path sends no notices.
    index = std::min(index, m_subviews.size());
    m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(index), keep);
    size_t layerIndex = m_layer->sublayers().size();
    if (index + 1 < m_subviews.size()) {
        const auto& subs = m_layer->sublayers();
        for (size_t i = 0; i < subs.size(); ++i)
            if (subs[i].get() == &m_subviews[index + 1]->layer())
                layerIndex = i;
    }
    m_layer->insertSublayer(view->m_layer, layerIndex);
}

void View::addSubview(View* view) { insertSubview(view, m_subviews.size()); }

void View::insertSubviewAbove(View* view, View* sibling)
{
    // With A, B, C, moving A above C uses index 2: taking A out leaves B, C, and inserting there
    // gives B, C, A. An unknown sibling puts the view in front.
    for (size_t i = 0; i < m_subviews.size(); ++i) {
        if (m_subviews[i].get() == sibling) {
            size_t index = i + 1;
            if (view && view->m_superview == this) {
                // Removing the view first shifts the siblings above it.
                for (size_t j = 0; j < i; ++j)
                    if (m_subviews[j].get() == view)
                        index = i;
            }
            insertSubview(view, index);
            return;
        }
    }
    addSubview(view);
}

void View::insertSubviewBelow(View* view, View* sibling)
{
    for (size_t i = 0; i < m_subviews.size(); ++i) {
        if (m_subviews[i].get() == sibling) {
            size_t index = i;
            if (view && view->m_superview == this) {
                // A child below the sibling shifts it down when taken out. With A, B, C, moving A
                // below C uses index 1 and gives B, A, C.
                for (size_t j = 0; j < i; ++j)
                    if (m_subviews[j].get() == view)
                        index = i - 1;
            }
            insertSubview(view, index);
            return;
        }
    }
    addSubview(view);
}

void View::bringSubviewToFront(View* view)
{
    if (view && view->m_superview == this)
        insertSubview(view, m_subviews.size());
}

void View::sendSubviewToBack(View* view)
{
    if (view && view->m_superview == this)
        insertSubview(view, 0);
}

void View::exchangeSubviews(size_t index1, size_t index2)
{
    if (index1 >= m_subviews.size() || index2 >= m_subviews.size() || index1 == index2)
        return;
    // The views stay in the tree throughout, so no move notices are sent.
    std::swap(m_subviews[index1], m_subviews[index2]);
    // Rebuild the layer order of the subviews.
    for (auto& v : m_subviews)
        v->m_layer->removeFromSuperlayer();
    for (auto& v : m_subviews)
        m_layer->addSublayer(v->m_layer);
}

void View::removeFromSuperview()
{
    View* parent = m_superview;
    if (!parent)
        return;
    // The parent's list may hold the last reference, and members are used after the erase.
    ns::Ref<View> keep(this);
    // Resigning comes first, while the view is still linked to its superview and window.
    if (auto* first = dynamic_cast<View*>(Responder::firstResponder()); first && first->isDescendantOfView(this))
        first->resignFirstResponder();
    // Must be read before m_superview is cleared, as window() climbs through it.
    Window* oldWindow = window();
    parent->willRemoveSubview(this);
    willMoveToSuperview(nullptr);
    if (oldWindow)
        notifyWindowChange(nullptr, false);
    auto& subs = parent->m_subviews;
    // Searched after the callbacks, since they may have altered the parent's list.
    auto it = std::find_if(subs.begin(), subs.end(), [this](const auto& v) { return v.get() == this; });
    if (it != subs.end())
        subs.erase(it);
    m_superview = nullptr;
    m_layer->removeFromSuperlayer();
    didMoveToSuperview();
    if (oldWindow)
        notifyWindowChange(nullptr, true);
    parent->setNeedsLayout();
}

void View::notifyWindowChange(Window* newWindow, bool after)
{
    if (after)
        didMoveToWindow();
    else
        willMoveToWindow(newWindow);
    // Iterates over a copy that holds references, because a callback may add or remove subviews.
    auto subs = m_subviews;
    for (auto& sub : subs)
        sub->notifyWindowChange(newWindow, after);
}

// A view counts as its own descendant, which the focus checks and the loop check in insertSubview
// rely on.
bool View::isDescendantOfView(const View* view) const
{
    for (const View* v = this; v; v = v->m_superview)
        if (v == view)
            return true;
    return false;
}

View* View::viewWithTag(int tag)
{
    if (m_tag == tag)
        return this;
    for (auto& sub : m_subviews)
        if (View* found = sub->viewWithTag(tag))
            return found;
    return nullptr;
}

Window* View::window() const
{
    // The cast gives null when the topmost view is not a Window, as in a detached tree.
    const View* v = this;
    while (v->m_superview)
        v = v->m_superview;
    return dynamic_cast<Window*>(const_cast<View*>(v));
}

namespace {

// This view's coordinates to its superview's.
Point toSuper(const View& v, Point p)
{
    // The transform turns about the middle of the bounds, which lands on the centre. With bounds
    // {0, 50, 100, 100}, centre (50, 50) and no transform, (0, 50) maps to (0, 0).
    Rect b = v.bounds();
    Point q = v.transform().apply(Point{p.x - b.midX(), p.y - b.midY()});
    return {q.x + v.center().x, q.y + v.center().y};
}

Point fromSuper(const View& v, Point p)
{
    // Undoes toSuper in reverse order: centre, transform, then middle of the bounds.
    Rect b = v.bounds();
    Point q = v.transform().inverted().apply(Point{p.x - v.center().x, p.y - v.center().y});
    return {q.x + b.midX(), q.y + b.midY()};
}

// To the coordinates of the top of the tree.
Point toRoot(const View* v, Point p)
{
    // Stops at the top view without applying its own geometry. A null view leaves the point as it
    // is, which is how null comes to mean window coordinates.
    for (; v && v->superview(); v = v->superview())
        p = toSuper(*v, p);
    return p;
}

Point fromRoot(const View* v, Point p)
{
    // The chain is collected upwards but must be applied from the top down.
    std::vector<const View*> chain;
    for (; v && v->superview(); v = v->superview())
        chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        p = fromSuper(**it, p);
    return p;
}

} // namespace

// The route through the top gives a meaningful result when both views are in the same tree.
Point View::convertPointToView(Point point, const View* view) const { return fromRoot(view, toRoot(this, point)); }

Point View::convertPointFromView(Point point, const View* view) const { return fromRoot(this, toRoot(view, point)); }

Rect View::convertRectToView(const Rect& rect, const View* view) const
{
    // A turned rectangle is no longer upright, so the result is the box around its four converted
    // corners: 10 by 20 after a quarter turn becomes 20 by 10.
    Point p[4] = {
        convertPointToView({rect.minX(), rect.minY()}, view), convertPointToView({rect.maxX(), rect.minY()}, view),
        convertPointToView({rect.minX(), rect.maxY()}, view), convertPointToView({rect.maxX(), rect.maxY()}, view)};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Point& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect View::convertRectFromView(const Rect& rect, const View* view) const
{
    // With a view, the conversion runs from its side; null has no object to call, so the corners
    // are converted here.
    if (view)
        return view->convertRectToView(rect, this);
    Point p[4] = {convertPointFromView({rect.minX(), rect.minY()}, nullptr),
                  convertPointFromView({rect.maxX(), rect.minY()}, nullptr),
                  convertPointFromView({rect.minX(), rect.maxY()}, nullptr),
                  convertPointFromView({rect.maxX(), rect.maxY()}, nullptr)};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Point& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

View* View::hitTest(Point point, const Event* event)
{
    // A failed test rejects the whole subtree, so by default a subview is not hit where it sticks
    // out of its parent.
    if (isHidden() || !m_userInteractionEnabled || alpha() < 0.01f || !pointInside(point, event))
        return nullptr;
    // Subviews are stored back to front, so the reverse walk meets the front-most first.
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        View* sub = it->get();
        if (View* hit = sub->hitTest(fromSuper(*sub, point), event))
            return hit;
    }
    return this;
}

bool View::pointInside(Point point, const Event*) const { return bounds().contains(point); }

void View::setNeedsDisplay() { m_layer->setNeedsDisplay(); }

// The rectangle is ignored and the whole layer is marked.
void View::setNeedsDisplayInRect(const Rect&) { m_layer->setNeedsDisplay(); }

// Reached when a subclass does not override drawing; the flag records that there was no content.
void View::drawRect(cg::Context&, const Rect&) { m_drewNothing = true; }

void View::setNeedsLayout()
{
    m_needsLayout = true;
    ca::setNeedsComposite();
}

void View::layoutIfNeeded() { layoutTree(*this); }

void View::layoutTree(View& root)
{
    ns::Ref<View> keep(&root);
    if (root.m_needsLayout) {
        // Cleared before the call, so a setNeedsLayout made inside layoutSubviews stays pending
        // for the next pass.
        root.m_needsLayout = false;
        root.layoutSubviews();
    }
    // Copied after the parent's layout, so subviews added by it are included, and later changes to
    // the list do not disturb the loop.
    auto subs = root.m_subviews;
    for (auto& sub : subs)
        layoutTree(*sub);
}

void View::sizeToFit()
{
    // The default sizeThatFits returns the current bounds size.
    Size s = sizeThatFits(bounds().size);
    Rect f = frame();
    setFrame({f.origin, s});
}

Responder* View::nextResponder() const
{
    // A controller's own view passes events to the controller first; other views pass them to the
    // superview, which is null at the top.
    if (m_viewController && m_viewController->viewIfLoaded() == this)
        return m_viewController;
    return m_superview;
}

void View::autoresizeSubviews(Size oldSize)
{
    if (!m_autoresizesSubviews)
        return;
    Size newSize = bounds().size;
    float dw = newSize.width - oldSize.width;
    float dh = newSize.height - oldSize.height;
    // Splits delta among the flexible parts in proportion to their old sizes. With left margin 20
    // and width 60 flexible, the right margin fixed and delta 40, they gain 10 and 30.
    auto share = [](float delta, float total, bool flex0, float v0, bool flex1, float v1, bool flex2, float v2,
                    float out[3]) {
        float values[3] = {v0, v1, v2};
        bool flex[3] = {flex0, flex1, flex2};
        float sum = 0;
        int n = 0;
        for (int i = 0; i < 3; ++i)
            if (flex[i]) {
                sum += values[i];
                ++n;
            }
        for (int i = 0; i < 3; ++i) {
            out[i] = 0;
            if (!flex[i])
                continue;
            // When the flexible sizes sum to zero or less there is no usable proportion, so the
            // delta is split evenly.
            out[i] = sum > 0 ? delta * values[i] / sum : delta / static_cast<float>(n);
        }
        (void)total;
    };
    for (auto& sub : m_subviews) {
        unsigned m = sub->m_autoresizingMask;
        if (m == AutoresizingNone)
            continue;
        Rect f = sub->frame();
        float dx[3], dy[3];
        share(dw, oldSize.width, m & AutoresizingFlexibleLeftMargin, f.minX(), m & AutoresizingFlexibleWidth, f.width(),
              m & AutoresizingFlexibleRightMargin, oldSize.width - f.maxX(), dx);
        share(dh, oldSize.height, m & AutoresizingFlexibleTopMargin, f.minY(), m & AutoresizingFlexibleHeight,
              f.height(), m & AutoresizingFlexibleBottomMargin, oldSize.height - f.maxY(), dy);
        // The far margins need no setting, as they follow from origin and size. A changed size
        // reaches setBounds, which resizes the subview's own children in turn.
        sub->setFrame({f.x() + dx[0], f.y() + dy[0], f.width() + dx[1], f.height() + dy[1]});
    }
}

} // namespace ui
