/*
 * Forwards each step to the particle system; a missing system, or one whose tick returns false,
 * finishes the event.
 */
#include "Timeline/Visual/EventParticleSystem.h"

ON_IMPLEMENT_RTTI_DESERIALIZABLE(EventParticleSystem, ITimelineEvent);

void EventParticleSystem::nviOnActivated()
{
    if (mParticleSystem)
        mParticleSystem->pulseNow();
}

void EventParticleSystem::tick(float dt)
{
    if (!mParticleSystem || !mParticleSystem->tick(dt))
        mIsFinished = true;
}

void EventParticleSystem::render()
{
    if (mParticleSystem)
        mParticleSystem->render();
}
