#pragma once
// The one animation engine: layers with running animations, the animation clock, and the
// start/stop notices, all on the main run loop. The host's display tick calls tick(); the
// clock is the monotonic clock, or a fixed-step clock that moves only by advance() (headless
// scripted runs, tests), which makes runs repeatable.
//
// Only animations that can be seen ask for frames: those of layers in the tree on screen (the
// host names it) and under no hidden layer. An animation of a layer that cannot be seen (a page
// kept alive off screen, a view in no window) goes on in time, so that it shows where it would
// be once its layer is shown again, and ends at its end with its notices; meanwhile it costs no
// frames: the host ticks again only for the next start or end among them (nextUnseenEvent).

#include "Host/Foundation/Object.h"

#include <functional>
#include <limits>
#include <vector>

namespace ca {

class Layer;

class AnimationEngine
{
public:
    static AnimationEngine& shared();

    // Seconds on the animation clock.
    double now() const;
    // Switches to the fixed-step clock (starting at `start`) or back to the monotonic clock.
    void setFixedStep(bool on, double start = 0);
    bool isFixedStep() const { return m_fixedStep; }
    // Moves the fixed-step clock; ignored on the monotonic clock.
    void advance(double seconds);

    // The root of the layer tree on screen (null: none is). Until a host names one (tests of
    // animations alone), every layer counts as seen.
    void setShownTree(Layer* root);
    // Whether `layer` can be seen: in the tree on screen and under no hidden layer.
    bool isSeen(const Layer& layer) const;

    // Layer::addAnimation registers its layer (kept alive while it animates).
    void track(Layer* layer);
    // Starts due animations, ends finished ones, runs queued notices, in that order.
    void tick();
    // A call for the next tick (notices that must not run inside the caller).
    void post(std::function<void()> call);
    // Whether the next frame has work: an animation runs on a layer that can be seen (as of the
    // last tick, or added since), or notices are queued.
    bool isAnimating() const { return m_animatingSeen || !m_posted.empty(); }
    // The engine time at which an animation of a layer that cannot be seen starts or ends next,
    // as of the last tick (infinity: never).
    double nextUnseenEvent() const { return m_nextUnseenEvent; }
    // Forgets everything without notices (tests, shutdown), and the tree on screen. The
    // animations still running are taken off their layers too: an animation keeps its delegate,
    // and a delegate's completion may hold the very view whose layer runs it, a cycle that only
    // the animation's end breaks.
    void reset();

private:
    AnimationEngine() = default;

    bool m_fixedStep = false;
    double m_fixedNow = 0;
    std::vector<ns::Ref<Layer>> m_layers;
    std::vector<std::function<void()>> m_posted;
    bool m_shownTreeKnown = false;
    ns::Ref<Layer> m_shownTree;
    bool m_animatingSeen = false;
    double m_nextUnseenEvent = std::numeric_limits<double>::infinity();
};

} // namespace ca
