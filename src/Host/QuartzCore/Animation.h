#pragma once
// Layer animations: basic (from/to), key-frame (values with per-step pacing) and
// transitions (push, move-in, reveal). Adding one to a layer copies it; the engine
// (AnimationEngine) runs it on the main run loop and tells the delegate when it starts and
// stops, always both and in that order, also when it is removed before its start.

#include "Host/Foundation/Object.h"
#include "Host/QuartzCore/TimingFunction.h"
#include "Host/UIKit/Color.h"
#include "Host/UIKit/Geometry.h"

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ca {

using Value = std::variant<float, ui::Point, ui::Size, ui::Rect, ui::AffineTransform, ui::Color>;

// Blends two values of the same kind (transforms by their parts, so rotations turn).
Value interpolate(const Value& from, const Value& to, double fraction);

class Animation;

// Told when an animation starts and stops. When the delegate is also an ns::Object the
// animation keeps it alive until it has been told of the stop.
class AnimationDelegate
{
public:
    virtual ~AnimationDelegate() = default;
    virtual void animationDidStart(Animation& animation) {}
    virtual void animationDidStop(Animation& animation, bool finished) {}
};

enum class FillMode { Removed, Forwards, Backwards, Both };

inline constexpr float kRepeatForever = HUGE_VALF;

class Animation : public ns::Object
{
public:
    ~Animation() override;

    // Seconds of one cycle; 0 means the default of 0.25 s.
    double duration() const { return m_duration > 0 ? m_duration : 0.25; }
    void setDuration(double seconds) { m_duration = seconds; }
    // Engine time at which the animation begins; 0 means when it is added.
    double beginTime() const { return m_beginTime; }
    void setBeginTime(double t) { m_beginTime = t; }
    float repeatCount() const { return m_repeatCount; }
    void setRepeatCount(float count) { m_repeatCount = count; }
    bool autoreverses() const { return m_autoreverses; }
    void setAutoreverses(bool on) { m_autoreverses = on; }
    const TimingFunction& timingFunction() const { return m_timing; }
    void setTimingFunction(const TimingFunction& f) { m_timing = f; }
    FillMode fillMode() const { return m_fillMode; }
    void setFillMode(FillMode mode) { m_fillMode = mode; }
    bool isRemovedOnCompletion() const { return m_removedOnCompletion; }
    void setRemovedOnCompletion(bool on) { m_removedOnCompletion = on; }

    AnimationDelegate* delegate() const { return m_delegate; }
    void setDelegate(AnimationDelegate* delegate);
    // Callables beside (or instead of) the delegate.
    std::function<void(Animation&)> onStart;
    std::function<void(Animation&, bool finished)> onStop;

    // Whole length: cycles, doubled when it autoreverses; infinite for kRepeatForever.
    double activeDuration() const;
    // Progress of the current cycle at `localTime` seconds after the begin, after the
    // reversal but before pacing; nullopt when the animation shows nothing at that time.
    std::optional<double> linearProgressAt(double localTime) const;

    virtual ns::Ref<Animation> copy() const = 0;

    // Engine bookkeeping.
    struct RunState
    {
        double start = 0;
        bool started = false;
        bool stopped = false;
    };
    RunState& runState() { return m_run; }
    void notifyStart();
    void notifyStop(bool finished);

protected:
    Animation() = default;
    void copyTimingTo(Animation& other) const;

private:
    double m_duration = 0;
    double m_beginTime = 0;
    float m_repeatCount = 0;
    bool m_autoreverses = false;
    TimingFunction m_timing = TimingFunction::defaultTiming();
    FillMode m_fillMode = FillMode::Removed;
    bool m_removedOnCompletion = true;
    AnimationDelegate* m_delegate = nullptr;
    const ns::Object* m_retainedDelegate = nullptr;
    RunState m_run;
};

// An animation of one property named by a key path: "position", "position.x", "position.y",
// "bounds", "bounds.size", "opacity", "backgroundColor", "transform", "transform.rotation",
// "transform.rotation.z", "transform.scale", "transform.scale.x", "transform.scale.y",
// "transform.translation.x", "transform.translation.y".
class PropertyAnimation : public Animation
{
public:
    const std::string& keyPath() const { return m_keyPath; }
    void setKeyPath(std::string keyPath) { m_keyPath = std::move(keyPath); }
    // The value shown at `localTime`, given the value underneath; nullopt when none.
    virtual std::optional<Value> valueAt(double localTime, const Value& underlying) const = 0;

protected:
    std::string m_keyPath;
};

class BasicAnimation final : public PropertyAnimation
{
public:
    static ns::Ref<BasicAnimation> create(std::string keyPath);
    // Missing ends take the value underneath.
    std::optional<Value> fromValue;
    std::optional<Value> toValue;

    std::optional<Value> valueAt(double localTime, const Value& underlying) const override;
    ns::Ref<Animation> copy() const override;
};

class KeyframeAnimation final : public PropertyAnimation
{
public:
    static ns::Ref<KeyframeAnimation> create(std::string keyPath);
    std::vector<Value> values;
    // Times (0..1) of the values; evenly spaced when empty or of the wrong count.
    std::vector<double> keyTimes;
    // One per step (values - 1); a shorter list leaves the remaining steps linear.
    std::vector<TimingFunction> timingFunctions;

    std::optional<Value> valueAt(double localTime, const Value& underlying) const override;
    ns::Ref<Animation> copy() const override;
};

enum class TransitionType { Fade, MoveIn, Push, Reveal };
// Where the new content comes from (push, move-in) or towards which side the old content
// is pulled away from (reveal pulls it the opposite way, as the platform does).
enum class TransitionSubtype { FromRight, FromLeft, FromTop, FromBottom };

// Animates from what the layer showed before the change to what it shows now.
class Transition final : public Animation
{
public:
    static ns::Ref<Transition> create(TransitionType type = TransitionType::Fade,
                                      TransitionSubtype subtype = TransitionSubtype::FromLeft);
    TransitionType type = TransitionType::Fade;
    TransitionSubtype subtype = TransitionSubtype::FromLeft;

    // Paced progress 0..1 at `localTime`.
    double progressAt(double localTime) const;
    ns::Ref<Animation> copy() const override;
};

} // namespace ca
