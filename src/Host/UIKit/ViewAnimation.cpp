/*
 * Keeps a stack of open animation blocks and turns the innermost one into layer animations when it
 * is committed. begin() pushes a block, the setters write to the top of the stack, record() adds
 * or updates a change there, and commit() pops the block and gives each change's layer one
 * animation. The block's callbacks move into a group object that is the delegate of all those
 * animations and counts their starts and stops. The stack and the enabled flag are process-wide
 * and unlocked, so callers must stay on one thread.
 */
#include "Host/UIKit/ViewAnimation.h"

#include "Host/QuartzCore/AnimationEngine.h"
#include "Host/QuartzCore/Layer.h"

#include <memory>
#include <vector>

namespace ui {

namespace {

// The delegate of every animation of one committed block.
class BlockGroup final : public ns::Object, public ca::AnimationDelegate
{
public:
    std::string animationID;
    void* context = nullptr;
    AnimationWillStart willStart;
    AnimationDidStop didStop;
    // Number of stops to wait for. commit() sets it before adding the first animation, so an early
    // stop cannot be taken for the last.
    int count = 0;
    int started = 0;
    int stopped = 0;
    bool allFinished = true;

    void animationDidStart(ca::Animation&) override
    {
        if (started++ == 0 && willStart)
            willStart(animationID, context);
    }
    void animationDidStop(ca::Animation&, bool finished) override
    {
        allFinished = allFinished && finished;
        // With three changes, the third stop makes stopped equal to count and reports; one cut
        // short among them is enough to report false.
        if (++stopped == count && didStop) {
            // Moved into a local so that whatever the callable captured is released when the call
            // returns, rather than living as long as the group.
            AnimationDidStop call = std::move(didStop);
            call(animationID, allFinished, context);
        }
    }
};

// One animated property of one layer. The reference keeps the layer alive until the block is
// committed.
struct Change
{
    ns::Ref<ca::Layer> layer;
    std::string keyPath;
    ca::Value from;
    ca::Value to;
};

struct Block
{
    std::string animationID;
    void* context = nullptr;
    double duration = ViewAnimation::kDefaultDuration;
    double delay = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    float repeatCount = 0;
    bool autoreverses = false;
    // Read by record() for each change, unlike the timing settings, which commit() reads; it
    // therefore affects only changes made after it is set.
    bool fromCurrentState = false;
    AnimationWillStart willStart;
    AnimationDidStop didStop;
    std::vector<Change> changes;
};

std::vector<Block>& blocks()
{
    static std::vector<Block> stack;
    return stack;
}

// Checked only in record(). Switching it off inside a block keeps the changes already recorded,
// and a block left empty by it still reports start and stop.
bool g_enabled = true;

ca::TimingFunction timingFor(AnimationCurve curve)
{
    switch (curve) {
    case AnimationCurve::EaseIn:
        return ca::TimingFunction::easeIn();
    case AnimationCurve::EaseOut:
        return ca::TimingFunction::easeOut();
    case AnimationCurve::Linear:
        return ca::TimingFunction::linear();
    case AnimationCurve::EaseInOut:
        break;
    }
    return ca::TimingFunction::easeInEaseOut();
}

} // namespace

void ViewAnimation::begin(const std::string& animationID, void* context)
{
    Block b;
    b.animationID = animationID;
    b.context = context;
    blocks().push_back(std::move(b));
}

void ViewAnimation::commit()
{
    if (blocks().empty())
        return;
    // Popped before any layer is touched, so from here on isInBlock() and record() refer to the
    // enclosing block, if there is one.
    Block b = std::move(blocks().back());
    blocks().pop_back();
    auto group = ns::make<BlockGroup>();
    group->animationID = b.animationID;
    group->context = b.context;
    group->willStart = std::move(b.willStart);
    group->didStop = std::move(b.didStop);
    group->count = static_cast<int>(b.changes.size());
    ca::AnimationEngine& engine = ca::AnimationEngine::shared();
    if (b.changes.empty()) {
        // The closure holds a reference to the group, which no animation shares here and which
        // would otherwise go when commit() returns.
        engine.post([group] {
            if (group->willStart)
                group->willStart(group->animationID, group->context);
            if (group->didStop)
                group->didStop(group->animationID, true, group->context);
        });
        return;
    }
    double begin = engine.now() + b.delay;
    for (Change& c : b.changes) {
        auto a = ca::BasicAnimation::create(c.keyPath);
        a->fromValue = c.from;
        a->toValue = c.to;
        // A zero or negative duration becomes one microsecond, so the animation always has a
        // positive length.
        a->setDuration(b.duration > 0 ? b.duration : 1e-6);
        // At engine time 10, a delay of 0.5 gives a begin time of 10.5; with no delay, 0 is passed
        // instead of the current time.
        a->setBeginTime(b.delay > 0 ? begin : 0);
        a->setTimingFunction(timingFor(b.curve));
        a->setRepeatCount(b.repeatCount);
        a->setAutoreverses(b.autoreverses);
        a->setDelegate(group.get());
        c.layer->addAnimation(a, c.keyPath);
    }
}

// Like the other setters, this is silently ignored outside a block and is not remembered for the
// next one.
void ViewAnimation::setDuration(double seconds)
{
    if (!blocks().empty())
        blocks().back().duration = seconds;
}

void ViewAnimation::setDelay(double seconds)
{
    if (!blocks().empty())
        blocks().back().delay = seconds;
}

void ViewAnimation::setCurve(AnimationCurve curve)
{
    if (!blocks().empty())
        blocks().back().curve = curve;
}

void ViewAnimation::setRepeatCount(float count)
{
    if (!blocks().empty())
        blocks().back().repeatCount = count;
}

void ViewAnimation::setRepeatAutoreverses(bool on)
{
    if (!blocks().empty())
        blocks().back().autoreverses = on;
}

void ViewAnimation::setBeginsFromCurrentState(bool on)
{
    if (!blocks().empty())
        blocks().back().fromCurrentState = on;
}

void ViewAnimation::setWillStart(AnimationWillStart callback)
{
    if (!blocks().empty())
        blocks().back().willStart = std::move(callback);
}

void ViewAnimation::setDidStop(AnimationDidStop callback)
{
    if (!blocks().empty())
        blocks().back().didStop = std::move(callback);
}

void ViewAnimation::setEnabled(bool on) { g_enabled = on; }

bool ViewAnimation::areEnabled() { return g_enabled; }

bool ViewAnimation::isInBlock() { return !blocks().empty(); }

// Blocks opened inside `changes` must also be committed there, otherwise the commit() below pops
// the wrong one.
void ViewAnimation::animate(double duration, const std::function<void()>& changes,
                            std::function<void(bool finished)> completion)
{
    begin();
    setDuration(duration);
    // An empty completion is not wrapped, since calling an empty std::function throws.
    if (completion)
        setDidStop(
            [completion = std::move(completion)](const std::string&, bool finished, void*) { completion(finished); });
    if (changes)
        changes();
    commit();
}

void ViewAnimation::record(ca::Layer& layer, const std::string& keyPath, const ca::Value& oldModel,
                           const ca::Value& oldShown, const ca::Value& newValue)
{
    if (blocks().empty() || !g_enabled)
        return;
    Block& b = blocks().back();
    for (Change& c : b.changes) {
        // A repeated change keeps the first start value and replaces only the target: alpha going
        // 1 to 0.5 to 0 in one block gives a single animation from 1 to 0.
        if (c.layer.get() == &layer && c.keyPath == keyPath) {
            c.to = newValue;
            return;
        }
    }
    // A property still animating jumps to its old target unless the block starts from what
    // is on screen.
    b.changes.push_back({ns::Ref<ca::Layer>(&layer), keyPath, b.fromCurrentState ? oldShown : oldModel, newValue});
}

} // namespace ui
