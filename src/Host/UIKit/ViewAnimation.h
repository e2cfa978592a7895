#pragma once
// View animation blocks: changes of frame, bounds, centre, transform, alpha and background
// colour made between begin() and commit() animate from their old values to the new ones.
// The model values change at once; the layers show the animation. Blocks nest; settings
// apply to the innermost. When every animation of a block has ended the did-stop callable
// is told (finished = none was cut short); the will-start callable is told when the first
// begins. A block without any change reports start and stop on the next engine tick.

#include "Host/QuartzCore/Animation.h"

#include <functional>
#include <string>

namespace ca {
class Layer;
}

namespace ui {

enum class AnimationCurve { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };

using AnimationWillStart = std::function<void(const std::string& animationID, void* context)>;
using AnimationDidStop = std::function<void(const std::string& animationID, bool finished, void* context)>;

class ViewAnimation
{
public:
    // Used when a block sets no duration.
    static constexpr double kDefaultDuration = 0.2;

    static void begin(const std::string& animationID = {}, void* context = nullptr);
    static void commit();
    static void setDuration(double seconds);
    static void setDelay(double seconds);
    static void setCurve(AnimationCurve curve);
    static void setRepeatCount(float count);
    static void setRepeatAutoreverses(bool on);
    static void setBeginsFromCurrentState(bool on);
    static void setWillStart(AnimationWillStart callback);
    static void setDidStop(AnimationDidStop callback);
    // Target and member functions, the target not owned (it must outlive the block).
    template <typename T>
    static void setDelegate(T* target, void (T::*willStart)(const std::string&, void*),
                            void (T::*didStop)(const std::string&, bool, void*))
    {
        setWillStart(willStart && target ? AnimationWillStart([target, willStart](const std::string& id, void* c) {
            (target->*willStart)(id, c);
        })
                                         : AnimationWillStart());
        setDidStop(didStop && target ? AnimationDidStop([target, didStop](const std::string& id, bool f, void* c) {
            (target->*didStop)(id, f, c);
        })
                                     : AnimationDidStop());
    }
    // With animations off, changes in blocks take effect at once.
    static void setEnabled(bool on);
    static bool areEnabled();
    static bool isInBlock();

    // One-call form: begin, duration, changes, commit; completion is the did-stop.
    static void animate(double duration, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {});

    // Views call this for each animatable change: `oldModel` is the value before the
    // change, `oldShown` what was on screen. Does nothing outside a block.
    static void record(ca::Layer& layer, const std::string& keyPath, const ca::Value& oldModel,
                       const ca::Value& oldShown, const ca::Value& newValue);
};

} // namespace ui
