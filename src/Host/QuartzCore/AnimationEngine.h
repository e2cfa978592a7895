#pragma once
// The one animation engine: layers with running animations, the animation clock, and the
// start/stop notices, all on the main run loop. The host's display tick calls tick(); the
// clock is the monotonic clock, or a fixed-step clock that moves only by advance() (headless
// scripted runs, tests), which makes runs repeatable.

#include "Host/Foundation/Object.h"

#include <functional>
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

    // Layer::addAnimation registers its layer (kept alive while it animates).
    void track(Layer* layer);
    // Starts due animations, ends finished ones, runs queued notices, in that order.
    void tick();
    // A call for the next tick (notices that must not run inside the caller).
    void post(std::function<void()> call);
    bool isAnimating() const { return !m_layers.empty() || !m_posted.empty(); }
    // Forgets everything without notices (tests, shutdown). The animations still running are
    // taken off their layers too: an animation keeps its delegate, and a delegate's completion
    // may hold the very view whose layer runs it, a cycle that only the animation's end breaks.
    void reset();

private:
    AnimationEngine() = default;

    bool m_fixedStep = false;
    double m_fixedNow = 0;
    std::vector<ns::Ref<Layer>> m_layers;
    std::vector<std::function<void()>> m_posted;
};

} // namespace ca
