/*
 * Turns the time since an animation's begin into a value to show. The base class finds the raw
 * progress within the current cycle, the timing function paces it, and the property animations
 * blend their values by the result; an empty progress means the animation contributes nothing at
 * that time. Copies carry timing, delegate and callables over, and the stop notification releases
 * the delegate and the callables.
 */
#include "Host/QuartzCore/Animation.h"

#include <algorithm>

namespace ca {

namespace {

// The fraction is not limited to 0..1: blending 0 to 10 at 1.2 gives 12, so pacing may overshoot.
float lerp(float a, float b, double f) { return static_cast<float>(a + (b - a) * f); }

// Visitor over both values: a pair of the same kind picks its own overload, and a mixed pair falls
// to the template at the end.
struct Blend
{
    double f;
    Value operator()(float a, float b) const { return lerp(a, b, f); }
    Value operator()(ui::Point a, ui::Point b) const { return ui::Point{lerp(a.x, b.x, f), lerp(a.y, b.y, f)}; }
    Value operator()(ui::Size a, ui::Size b) const
    {
        return ui::Size{lerp(a.width, b.width, f), lerp(a.height, b.height, f)};
    }
    Value operator()(const ui::Rect& a, const ui::Rect& b) const
    {
        return ui::Rect{lerp(a.origin.x, b.origin.x, f), lerp(a.origin.y, b.origin.y, f),
                        lerp(a.size.width, b.size.width, f), lerp(a.size.height, b.size.height, f)};
    }
    // Averaging the matrices of no turn and a half turn would give all zeros, so the parts are
    // blended instead. Rotation is blended as a plain number: from 3 to -3 radians it passes
    // through 0, not the short way round.
    Value operator()(const ui::AffineTransform& a, const ui::AffineTransform& b) const
    {
        ui::TransformParts pa = ui::TransformParts::of(a);
        ui::TransformParts pb = ui::TransformParts::of(b);
        ui::TransformParts r;
        r.translationX = lerp(pa.translationX, pb.translationX, f);
        r.translationY = lerp(pa.translationY, pb.translationY, f);
        r.rotation = lerp(pa.rotation, pb.rotation, f);
        r.scaleX = lerp(pa.scaleX, pb.scaleX, f);
        r.scaleY = lerp(pa.scaleY, pb.scaleY, f);
        return r.compose();
    }
    Value operator()(ui::Color a, ui::Color b) const
    {
        return ui::Color{lerp(a.red, b.red, f), lerp(a.green, b.green, f), lerp(a.blue, b.blue, f),
                         lerp(a.alpha, b.alpha, f)};
    }
    template <typename A, typename B> Value operator()(const A&, const B& b) const
    {
        return b; // different kinds do not blend; the target shows
    }
};

} // namespace

Value interpolate(const Value& from, const Value& to, double fraction) { return std::visit(Blend{fraction}, from, to); }

Animation::~Animation()
{
    if (m_retainedDelegate)
        m_retainedDelegate->release();
}

void Animation::setDelegate(AnimationDelegate* delegate)
{
    if (m_retainedDelegate)
        m_retainedDelegate->release();
    m_delegate = delegate;
    // Null for a delegate that is not an ns::Object; such a delegate is not kept alive and must
    // outlast its use here.
    m_retainedDelegate = dynamic_cast<const ns::Object*>(delegate);
    if (m_retainedDelegate)
        m_retainedDelegate->retain();
}

// The run state is not copied, so the copy counts as not started. setDelegate() gives the copy its
// own hold on the delegate.
void Animation::copyTimingTo(Animation& other) const
{
    other.m_duration = m_duration;
    other.m_beginTime = m_beginTime;
    other.m_repeatCount = m_repeatCount;
    other.m_autoreverses = m_autoreverses;
    other.m_timing = m_timing;
    other.m_fillMode = m_fillMode;
    other.m_removedOnCompletion = m_removedOnCompletion;
    other.setDelegate(m_delegate);
    other.onStart = onStart;
    other.onStop = onStop;
}

double Animation::activeDuration() const
{
    // Zero or negative counts mean one cycle. Three repeats of 0.5 s with autoreverse last 3 s.
    double cycles = m_repeatCount > 0 ? m_repeatCount : 1;
    if (std::isinf(cycles))
        return HUGE_VAL;
    return duration() * (m_autoreverses ? 2 : 1) * cycles;
}

std::optional<double> Animation::linearProgressAt(double localTime) const
{
    double active = activeDuration();
    double d = duration();
    if (localTime < 0)
        return (m_fillMode == FillMode::Backwards || m_fillMode == FillMode::Both) ? std::optional<double>(0.0)
                                                                                   : std::nullopt;
    if (localTime >= active) {
        if (m_fillMode != FillMode::Forwards && m_fillMode != FillMode::Both)
            return std::nullopt;
        if (m_autoreverses)
            return 0.0;
        double cycles = m_repeatCount > 0 ? m_repeatCount : 1;
        // A run of 2.5 cycles holds at 0.5; a whole count leaves no remainder and holds at the
        // cycle's end, 1.
        double frac = cycles - std::floor(cycles);
        return frac > 0 ? frac : 1.0;
    }
    // With 0.5 s cycles, time 0.7 is in cycle 1 at 0.4; odd cycles run backwards under
    // autoreverse, giving 0.6. The division is sound because duration() never returns 0.
    double cycle = std::floor(localTime / d);
    double frac = (localTime - cycle * d) / d;
    if (m_autoreverses && static_cast<long long>(cycle) % 2 == 1)
        frac = 1 - frac;
    return std::clamp(frac, 0.0, 1.0);
}

void Animation::notifyStart()
{
    ns::Ref<Animation> keep(this);
    if (m_delegate)
        m_delegate->animationDidStart(*this);
    if (onStart)
        onStart(*this);
}

void Animation::notifyStop(bool finished)
{
    // A callback may drop the last other reference, and members are still used after it.
    ns::Ref<Animation> keep(this);
    if (m_delegate)
        m_delegate->animationDidStop(*this, finished);
    if (onStop)
        onStop(*this, finished);
    // Told once: the delegate and the callables may go now.
    setDelegate(nullptr);
    // Clearing these also frees what they captured, which breaks a cycle if one holds the
    // animation.
    onStart = nullptr;
    onStop = nullptr;
}

ns::Ref<BasicAnimation> BasicAnimation::create(std::string keyPath)
{
    auto a = ns::make<BasicAnimation>();
    a->setKeyPath(std::move(keyPath));
    return a;
}

std::optional<Value> BasicAnimation::valueAt(double localTime, const Value& underlying) const
{
    std::optional<double> p = linearProgressAt(localTime);
    if (!p)
        return std::nullopt;
    // With only toValue set to 1 over an underlying 0.2, a paced progress of 0.5 gives 0.6.
    const Value& from = fromValue ? *fromValue : underlying;
    const Value& to = toValue ? *toValue : underlying;
    return interpolate(from, to, timingFunction().evaluate(*p));
}

ns::Ref<Animation> BasicAnimation::copy() const
{
    auto a = create(m_keyPath);
    copyTimingTo(*a);
    a->fromValue = fromValue;
    a->toValue = toValue;
    return a;
}

ns::Ref<KeyframeAnimation> KeyframeAnimation::create(std::string keyPath)
{
    auto a = ns::make<KeyframeAnimation>();
    a->setKeyPath(std::move(keyPath));
    // Replaces the base class's default pacing, which would otherwise bend the whole run on top of
    // the per-step functions.
    a->setTimingFunction(TimingFunction::linear());
    return a;
}

std::optional<Value> KeyframeAnimation::valueAt(double localTime, const Value& underlying) const
{
    if (values.empty())
        return std::nullopt;
    std::optional<double> p = linearProgressAt(localTime);
    if (!p)
        return std::nullopt;
    // The animation-wide pacing applies to the whole run; the per-step functions inside it.
    double t = timingFunction().evaluate(*p);
    size_t n = values.size();
    if (n == 1)
        return values[0];
    // Five values without matching key times fall at 0, 0.25, 0.5, 0.75 and 1. The single-value
    // case has returned already, so n - 1 is not zero.
    auto timeOf = [&](size_t i) {
        return keyTimes.size() == n ? keyTimes[i] : static_cast<double>(i) / static_cast<double>(n - 1);
    };
    if (t <= timeOf(0))
        return values[0];
    // Finds the first step ending at or after t, which relies on ascending key times. With times
    // 0, 0.2 and 1, t = 0.6 is halfway through the second step.
    for (size_t i = 0; i + 1 < n; ++i) {
        double t0 = timeOf(i), t1 = timeOf(i + 1);
        if (t <= t1) {
            // Two equal key times make a jump: the later value is taken and a division by zero
            // avoided.
            double local = t1 > t0 ? (t - t0) / (t1 - t0) : 1.0;
            if (i < timingFunctions.size())
                local = timingFunctions[i].evaluate(local);
            return interpolate(values[i], values[i + 1], local);
        }
    }
    // Reached when t lies beyond the last key time, such as 0.9 after a last time of 0.8.
    return values[n - 1];
}

ns::Ref<Animation> KeyframeAnimation::copy() const
{
    auto a = create(m_keyPath);
    copyTimingTo(*a);
    a->values = values;
    a->keyTimes = keyTimes;
    a->timingFunctions = timingFunctions;
    return a;
}

ns::Ref<Transition> Transition::create(TransitionType type, TransitionSubtype subtype)
{
    auto t = ns::make<Transition>();
    t->type = type;
    t->subtype = subtype;
    return t;
}

double Transition::progressAt(double localTime) const
{
    std::optional<double> p = linearProgressAt(localTime);
    // A transition has a state at every time: 0 before its begin and 1 after its end, whatever the
    // fill mode leaves empty.
    if (!p)
        return localTime < 0 ? 0.0 : 1.0;
    return timingFunction().evaluate(*p);
}

ns::Ref<Animation> Transition::copy() const
{
    auto t = create(type, subtype);
    copyTimingTo(*t);
    return t;
}

} // namespace ca
