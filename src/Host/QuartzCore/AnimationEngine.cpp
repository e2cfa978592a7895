#include "Host/QuartzCore/AnimationEngine.h"

#include "Host/Foundation/Time.h"
#include "Host/QuartzCore/Layer.h"

#include <algorithm>

namespace ca {

AnimationEngine& AnimationEngine::shared()
{
    // Never destroyed: the layers and calls it still holds at exit own game objects whose
    // destructors reach other shared services, which may be gone by then.
    static AnimationEngine* const engine = new AnimationEngine;
    return *engine;
}

double AnimationEngine::now() const { return m_fixedStep ? m_fixedNow : ns::monotonicTime(); }

void AnimationEngine::setFixedStep(bool on, double start)
{
    m_fixedStep = on;
    m_fixedNow = start;
}

void AnimationEngine::advance(double seconds)
{
    if (m_fixedStep && seconds > 0)
        m_fixedNow += seconds;
}

void AnimationEngine::setShownTree(Layer* root)
{
    m_shownTreeKnown = true;
    m_shownTree = ns::Ref<Layer>(root);
}

bool AnimationEngine::isSeen(const Layer& layer) const
{
    const Layer* l = &layer;
    for (; l->superlayer(); l = l->superlayer())
        if (l->isHidden())
            return false;
    if (l->isHidden())
        return false;
    return !m_shownTreeKnown || l == m_shownTree.get();
}

void AnimationEngine::track(Layer* layer)
{
    // Counted until the next tick looks again (a frame follows the addition anyway).
    m_animatingSeen = m_animatingSeen || isSeen(*layer);
    for (const auto& l : m_layers)
        if (l.get() == layer)
            return;
    m_layers.emplace_back(layer);
    // The display tick may be asleep: animating needs frames.
    setNeedsComposite();
}

void AnimationEngine::post(std::function<void()> call)
{
    m_posted.push_back(std::move(call));
    setNeedsComposite();
}

void AnimationEngine::tick()
{
    // A layer only the engine still holds (its view is gone) can never show again: its
    // animations end, cut short, rather than run on; one repeating for ever (a spinner's) would
    // keep the display ticking. Their notices run with this tick's.
    for (const ns::Ref<Layer>& layer : m_layers)
        if (layer->retainCount() == 1)
            layer->removeAllAnimations();
    double t = now();
    // Notices run after the sweep so that callbacks may add and remove animations freely.
    std::vector<std::function<void()>> notices;
    notices.swap(m_posted);
    std::vector<ns::Ref<Layer>> layers = m_layers;
    for (const ns::Ref<Layer>& layer : layers) {
        auto animations = layer->animations();
        for (auto& [key, animation] : animations) {
            Animation::RunState& run = animation->runState();
            if (run.stopped)
                continue;
            if (!run.started && t >= run.start) {
                run.started = true;
                ns::Ref<Animation> a = animation;
                notices.push_back([a] { a->notifyStart(); });
            }
            if (run.started && t >= run.start + animation->activeDuration()) {
                run.stopped = true;
                if (animation->isRemovedOnCompletion())
                    layer->dropAnimation(animation.get());
                ns::Ref<Animation> a = animation;
                notices.push_back([a] { a->notifyStop(true); });
                setNeedsComposite();
            }
        }
    }
    // A layer leaves once nothing of it runs or shows (kept forward-filled animations show).
    std::erase_if(m_layers, [](const ns::Ref<Layer>& layer) {
        return std::none_of(layer->animations().begin(), layer->animations().end(),
                            [](const auto& entry) { return !entry.second->runState().stopped; });
    });
    // Frames for what can be seen; for the rest only a tick at its next start or end.
    m_animatingSeen = false;
    m_nextUnseenEvent = std::numeric_limits<double>::infinity();
    for (const ns::Ref<Layer>& layer : m_layers) {
        if (isSeen(*layer)) {
            m_animatingSeen = true;
            continue;
        }
        for (const auto& [key, animation] : layer->animations()) {
            const Animation::RunState& run = animation->runState();
            if (!run.stopped)
                m_nextUnseenEvent =
                    std::min(m_nextUnseenEvent, run.started ? run.start + animation->activeDuration() : run.start);
        }
    }
    if (m_animatingSeen)
        setNeedsComposite();
    for (auto& notice : notices)
        notice();
}

void AnimationEngine::reset()
{
    m_shownTreeKnown = false;
    m_shownTree = nullptr;
    m_animatingSeen = false;
    m_nextUnseenEvent = std::numeric_limits<double>::infinity();
    // Whatever the dropped animations' owners do as they go (stop other animations, post
    // notices) is forgotten too.
    while (!m_layers.empty() || !m_posted.empty()) {
        std::vector<ns::Ref<Layer>> layers;
        layers.swap(m_layers);
        std::vector<std::function<void()>> posted;
        posted.swap(m_posted);
        for (const ns::Ref<Layer>& layer : layers)
            while (!layer->animations().empty())
                layer->dropAnimation(layer->animations().back().second.get());
    }
}

} // namespace ca
