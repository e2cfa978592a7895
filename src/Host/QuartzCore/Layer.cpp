/*
 * Keeps a tree of drawable boxes and works out what each one shows at a given moment. Setters
 * store a value and raise a shared composite request, which takeCompositeRequest later consumes.
 * displayIfNeeded turns the delegate's drawing into a Cairo picture that drawContents paints.
 * Animations leave the model alone: presentationState copies it and applies the property
 * animations over the copy, in the order they were added. A parent holds references to its
 * sublayers while a child has a plain pointer back, so both sides must change together.
 */
#include "Host/QuartzCore/Layer.h"

#include "Host/QuartzCore/AnimationEngine.h"
#include "Host/QuartzCore/Compositor.h"

#include <algorithm>
#include <atomic>
#include <cairo.h>
#include <cmath>
#include <mutex>

namespace ca {

namespace {

// Starts on, so the first take reports work even if no setter has run.
std::atomic<bool> g_needsComposite{true};
// Set with g_needsComposite by everything but content sources.
std::atomic<bool> g_needsWholeComposite{true};
// Plain pointers that own nothing: a layer has to be unregistered before it is destroyed.
std::vector<Layer*> g_contentSources;
std::mutex g_compositeObserverMutex;
std::function<void()> g_compositeObserver;

// Applies one animated value to the state by key path.
void applyKeyPath(LayerState& s, const std::string& keyPath, const Value& v)
{
    // A value of another type than the key path expects changes nothing, because the fallback
    // passed in is the current number.
    auto asFloat = [&](float fallback) {
        const float* f = std::get_if<float>(&v);
        return f ? *f : fallback;
    };
    if (keyPath == "opacity") {
        s.opacity = asFloat(s.opacity);
    } else if (keyPath == "position") {
        if (auto* p = std::get_if<ui::Point>(&v))
            s.position = *p;
    } else if (keyPath == "position.x") {
        s.position.x = asFloat(s.position.x);
    } else if (keyPath == "position.y") {
        s.position.y = asFloat(s.position.y);
    } else if (keyPath == "bounds") {
        if (auto* r = std::get_if<ui::Rect>(&v))
            s.bounds = *r;
    } else if (keyPath == "bounds.size") {
        if (auto* sz = std::get_if<ui::Size>(&v))
            s.bounds.size = *sz;
    } else if (keyPath == "backgroundColor") {
        if (auto* c = std::get_if<ui::Color>(&v))
            s.backgroundColor = *c;
    } else if (keyPath == "transform") {
        if (auto* t = std::get_if<ui::AffineTransform>(&v))
            s.transform = *t;
    } else if (keyPath.starts_with("transform.")) {
        // Splits the matrix, replaces one part and rebuilds it, so a rotation applied after a
        // scale carries that scale over.
        ui::TransformParts parts = ui::TransformParts::of(s.transform);
        if (keyPath == "transform.rotation" || keyPath == "transform.rotation.z")
            parts.rotation = asFloat(parts.rotation);
        else if (keyPath == "transform.scale")
            parts.scaleX = parts.scaleY = asFloat(parts.scaleX);
        else if (keyPath == "transform.scale.x")
            parts.scaleX = asFloat(parts.scaleX);
        else if (keyPath == "transform.scale.y")
            parts.scaleY = asFloat(parts.scaleY);
        else if (keyPath == "transform.translation.x")
            parts.translationX = asFloat(parts.translationX);
        else if (keyPath == "transform.translation.y")
            parts.translationY = asFloat(parts.translationY);
        else
            return;
        s.transform = parts.compose();
    }
}

// The value under a key path, for animations with a missing end.
Value readKeyPath(const LayerState& s, const std::string& keyPath)
{
    if (keyPath == "opacity")
        return s.opacity;
    if (keyPath == "position")
        return s.position;
    if (keyPath == "position.x")
        return s.position.x;
    if (keyPath == "position.y")
        return s.position.y;
    if (keyPath == "bounds")
        return s.bounds;
    if (keyPath == "bounds.size")
        return s.bounds.size;
    if (keyPath == "backgroundColor")
        return s.backgroundColor;
    if (keyPath == "transform")
        return s.transform;
    ui::TransformParts parts = ui::TransformParts::of(s.transform);
    if (keyPath == "transform.rotation" || keyPath == "transform.rotation.z")
        return parts.rotation;
    // One number has to stand for both axes here: a layer scaled 2 by 3 reads as 2.
    if (keyPath == "transform.scale" || keyPath == "transform.scale.x")
        return parts.scaleX;
    if (keyPath == "transform.scale.y")
        return parts.scaleY;
    if (keyPath == "transform.translation.x")
        return parts.translationX;
    if (keyPath == "transform.translation.y")
        return parts.translationY;
    // An unknown key path reads as zero; applyKeyPath ignores the same paths, so this zero does
    // not reach the state.
    return 0.f;
}

} // namespace

void setNeedsComposite()
{
    // Raised first because the call below may run the observer: a tick woken by it must already
    // find this flag.
    g_needsWholeComposite.store(true, std::memory_order_release);
    setNeedsCompositeOfContent();
}

void setNeedsCompositeOfContent()
{
    // Only the call that turns the flag on tells the observer, so a hundred setter calls between
    // two takes wake the host once.
    if (g_needsComposite.exchange(true, std::memory_order_acq_rel))
        return;
    std::function<void()> observer;
    {
        // The observer is copied under the lock and called after its release, so it may itself
        // call setNeedsCompositeObserver without deadlocking.
        std::lock_guard lock(g_compositeObserverMutex);
        observer = g_compositeObserver;
    }
    if (observer)
        observer();
}

void setNeedsCompositeObserver(std::function<void()> observer)
{
    std::lock_guard lock(g_compositeObserverMutex);
    g_compositeObserver = std::move(observer);
}

CompositeRequest takeCompositeRequest()
{
    // The whole flag first: one set after this read comes with a needed flag still to take.
    const bool whole = g_needsWholeComposite.exchange(false, std::memory_order_acq_rel);
    // This can take the needed flag of a whole request raised between the two exchanges. The whole
    // flag then stays up, and "needed || whole" makes the next call report it.
    const bool needed = g_needsComposite.exchange(false, std::memory_order_acq_rel);
    // A setter gives {true, false}, a present alone {true, true}. With nothing raised it is
    // {false, true}, so onlyContent means something only when needed is set.
    return {needed || whole, !whole};
}

bool takeNeedsComposite() { return takeCompositeRequest().needed; }

void registerContentSource(Layer* layer) { g_contentSources.push_back(layer); }

void unregisterContentSource(Layer* layer) { std::erase(g_contentSources, layer); }

const std::vector<Layer*>& contentSources() { return g_contentSources; }

ns::Ref<Layer> Layer::create() { return ns::Ref<Layer>::adopt(new Layer()); }

Layer::Layer() = default;

Layer::~Layer()
{
    // Sublayers can outlive this layer through other references; without this, rootLayer would
    // follow a pointer to a destroyed parent.
    for (auto& sub : m_sublayers)
        sub->m_superlayer = nullptr;
}

void Layer::setBounds(const ui::Rect& bounds)
{
    // Only a new size marks the content for redraw; a new origin keeps the backing.
    if (bounds.size != m_model.bounds.size)
        m_needsDisplay = m_needsDisplay || m_delegate != nullptr;
    m_model.bounds = bounds;
    setNeedsComposite();
}

void Layer::setPosition(ui::Point position)
{
    m_model.position = position;
    setNeedsComposite();
}

void Layer::setTransform(const ui::AffineTransform& transform)
{
    m_model.transform = transform;
    setNeedsComposite();
}

void Layer::setOpacity(float opacity)
{
    m_model.opacity = std::clamp(opacity, 0.f, 1.f);
    setNeedsComposite();
}

void Layer::setBackgroundColor(const ui::Color& color)
{
    m_model.backgroundColor = color;
    setNeedsComposite();
}

void Layer::setHidden(bool hidden)
{
    m_hidden = hidden;
    setNeedsComposite();
}

void Layer::setMasksToBounds(bool on)
{
    m_masksToBounds = on;
    setNeedsComposite();
}

void Layer::setMaskInsets(const ui::EdgeInsets& insets)
{
    if (insets == m_maskInsets)
        return;
    m_maskInsets = insets;
    setNeedsComposite();
}

ui::Rect Layer::maskedBounds(const ui::Rect& bounds) const
{
    const ui::EdgeInsets& i = m_maskInsets;
    // Insets wider than the bounds give an empty size, not a negative one: width 100 with 60 left
    // and 50 right gives 0.
    return {bounds.x() + i.left, bounds.y() + i.top, std::max(0.f, bounds.width() - i.left - i.right),
            std::max(0.f, bounds.height() - i.top - i.bottom)};
}

ui::Rect Layer::frame() const
{
    // The box is centred on zero because the transform acts about the centre. Bounds of 100 x 50
    // at position (200, 100), untransformed, give the frame (150, 75, 100, 50).
    ui::Rect local{-m_model.bounds.width() / 2, -m_model.bounds.height() / 2, m_model.bounds.width(),
                   m_model.bounds.height()};
    return m_model.transform.apply(local).offsetBy(m_model.position.x, m_model.position.y);
}

void Layer::setFrame(const ui::Rect& frame)
{
    ui::Rect f = frame.standardized();
    // The size goes into the bounds without undoing the transform: under a scale of 2, a width of
    // 100 set here reads back from frame() as 200.
    setPosition({f.midX(), f.midY()});
    setBounds({m_model.bounds.origin, f.size});
}

void Layer::addSublayer(const ns::Ref<Layer>& layer) { insertSublayer(layer, m_sublayers.size()); }

void Layer::insertSublayer(const ns::Ref<Layer>& layer, size_t index)
{
    if (!layer || layer.get() == this)
        return;
    ns::Ref<Layer> keep = layer;
    if (layer->m_superlayer)
        layer->removeFromSuperlayer();
    // Clamped after the removal, which may have shortened this same list: moving A to the end of
    // A, B, C asks for index 3, which becomes 2 and gives B, C, A.
    index = std::min(index, m_sublayers.size());
    m_sublayers.insert(m_sublayers.begin() + static_cast<std::ptrdiff_t>(index), layer);
    layer->m_superlayer = this;
    setNeedsComposite();
}

void Layer::removeFromSuperlayer()
{
    Layer* parent = m_superlayer;
    if (!parent)
        return;
    // The parent's list may hold the last reference; without this one the erase could destroy the
    // layer inside its own method.
    ns::Ref<Layer> keep(this);
    m_superlayer = nullptr;
    auto& subs = parent->m_sublayers;
    subs.erase(std::remove_if(subs.begin(), subs.end(), [this](const ns::Ref<Layer>& l) { return l.get() == this; }),
               subs.end());
    setNeedsComposite();
}

Layer* Layer::rootLayer()
{
    Layer* l = this;
    while (l->m_superlayer)
        l = l->m_superlayer;
    return l;
}

void Layer::setNeedsDisplay()
{
    m_needsDisplay = true;
    setNeedsComposite();
}

void Layer::displayIfNeeded()
{
    // Rounded up so that a partly covered edge still gets a pixel: a width of 10.2 makes an 11
    // pixel picture.
    int w = static_cast<int>(std::ceil(m_model.bounds.width()));
    int h = static_cast<int>(std::ceil(m_model.bounds.height()));
    if (!m_delegate || m_delegateDrawsNothing || w <= 0 || h <= 0) {
        m_needsDisplay = false;
        return;
    }
    if (!m_delegate->hasContentToDraw(*this)) {
        // Drawn, it would be a clear picture: painting none shows the same.
        m_needsDisplay = false;
        m_backing.reset();
        return;
    }
    // Catches a resize made while no delegate was set, which setBounds does not mark.
    if (m_backing &&
        (cairo_image_surface_get_width(m_backing.get()) != w || cairo_image_surface_get_height(m_backing.get()) != h))
        m_needsDisplay = true;
    if (!m_needsDisplay && m_backing)
        return;
    // Cleared before drawing, so a setNeedsDisplay made from within drawLayer is kept for the next
    // pass.
    m_needsDisplay = false;
    if (!m_backing || cairo_image_surface_get_width(m_backing.get()) != w ||
        cairo_image_surface_get_height(m_backing.get()) != h)
        m_backing.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    cg::CairoContextPtr owned(cairo_create(m_backing.get()));
    cairo_t* cr = owned.get();
    // A reused backing still holds the previous picture, so it is wiped before normal blending is
    // restored for the delegate.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // Puts the bounds origin at pixel (0, 0): with bounds starting at y 50, content at y 60 lands
    // on row 10.
    cairo_translate(cr, -m_model.bounds.x(), -m_model.bounds.y());
    // Keeps the layer alive if the delegate lets go of it while drawing.
    ns::Ref<Layer> keep(this);
    bool drew = m_delegate->drawLayer(*this, cr);
    owned.reset();
    if (!drew) {
        m_delegateDrawsNothing = true;
        m_backing.reset();
        return;
    }
    cairo_surface_flush(m_backing.get());
    setNeedsComposite();
}

void Layer::drawContents(cairo_t* cr)
{
    if (!m_backing)
        return;
    // Undoes the shift made in displayIfNeeded, so the pixels land back in bounds coordinates.
    cairo_set_source_surface(cr, m_backing.get(), m_model.bounds.x(), m_model.bounds.y());
    cairo_paint(cr);
}

void Layer::addAnimation(const ns::Ref<Animation>& animation, const std::string& key)
{
    if (!animation)
        return;
    // Animations without a key replace nothing and pile up.
    if (!key.empty())
        removeAnimation(key);
    ns::Ref<Animation> copy = animation->copy();
    AnimationEngine& engine = AnimationEngine::shared();
    // A positive begin time is taken as engine time; zero or less starts the animation now.
    copy->runState().start = animation->beginTime() > 0 ? animation->beginTime() : engine.now();
    // The snapshot serves only if it dates from the latest frame; an older one could show content
    // that has changed since.
    if (dynamic_cast<Transition*>(copy.get())) {
        // The picture before the change: kept from the last composite, or cut from it.
        cg::CairoSurfacePtr from = m_snapshot && m_lastCompositedFrame == Compositor::lastFrameNumber()
                                       ? cg::retainSurface(m_snapshot.get())
                                       : Compositor::pictureOfLayerInLastFrame(*this);
        // There is one such picture per layer, so a further transition replaces that of a running
        // one.
        setTransitionFrom(from.get());
        m_keepsSnapshots = true;
    }
    // Order matters: later entries are applied over earlier ones, and activeTransition prefers the
    // last.
    m_animations.emplace_back(key, copy);
    engine.track(this);
    setNeedsComposite();
}

void Layer::detachAnimation(size_t index)
{
    ns::Ref<Animation> a = m_animations[index].second;
    m_animations.erase(m_animations.begin() + static_cast<std::ptrdiff_t>(index));
    Animation::RunState& run = a->runState();
    if (!run.stopped) {
        // Every animation reports a start and a stop, also when cut short.
        bool started = run.started;
        run.started = run.stopped = true;
        AnimationEngine::shared().post([a, started] {
            if (!started)
                a->notifyStart();
            a->notifyStop(false);
        });
    }
    setNeedsComposite();
}

void Layer::removeAnimation(const std::string& key)
{
    for (size_t i = 0; i < m_animations.size(); ++i) {
        if (m_animations[i].first == key) {
            detachAnimation(i);
            return;
        }
    }
}

void Layer::removeAllAnimations()
{
    // Goes from the end, so no entries shift; the stops are posted last added first.
    while (!m_animations.empty())
        detachAnimation(m_animations.size() - 1);
}

void Layer::dropAnimation(Animation* animation)
{
    // Matches by address, so it needs the layer's own copy, not the object once passed to
    // addAnimation.
    std::erase_if(m_animations, [animation](const auto& entry) { return entry.second.get() == animation; });
    setNeedsComposite();
}

Animation* Layer::animationForKey(const std::string& key) const
{
    if (key.empty())
        return nullptr;
    for (const auto& [k, a] : m_animations)
        if (k == key)
            return a.get();
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const
{
    std::vector<std::string> keys;
    for (const auto& [k, a] : m_animations)
        if (!k.empty())
            keys.push_back(k);
    return keys;
}

LayerState Layer::presentationState(double now) const
{
    LayerState s = m_model;
    for (const auto& [key, animation] : m_animations) {
        auto* property = dynamic_cast<PropertyAnimation*>(animation.get());
        if (!property)
            continue;
        double local = now - animation->runState().start;
        // The base value comes from the state so far, not the model, so an animation builds on
        // those before it. No value leaves the state as it is.
        std::optional<Value> v = property->valueAt(local, readKeyPath(s, property->keyPath()));
        if (v)
            applyKeyPath(s, property->keyPath(), *v);
    }
    // Animated values bypass the clamp in setOpacity: an overshoot to 1.1 is shown as 1.
    s.opacity = std::clamp(s.opacity, 0.f, 1.f);
    return s;
}

LayerState Layer::presentationState() const { return presentationState(AnimationEngine::shared().now()); }

Transition* Layer::activeTransition(double now) const
{
    for (auto it = m_animations.rbegin(); it != m_animations.rend(); ++it) {
        auto* t = dynamic_cast<Transition*>(it->second.get());
        // Goes by time alone, so a finished transition still in the list is passed over: started
        // at 10 with a duration of 0.5, it no longer counts at 10.5.
        if (t && now - t->runState().start < t->activeDuration())
            return t;
    }
    return nullptr;
}

void Layer::setSnapshot(cairo_surface_t* surface) { m_snapshot = cg::retainSurface(surface); }

void Layer::setTransitionFrom(cairo_surface_t* surface) { m_transitionFrom = cg::retainSurface(surface); }

} // namespace ca
