/*
 * Drives a zone change through its phases from tick: the fade-out finishes, the functor switches
 * the model's zone, and the fade-in follows. Rendering obeys the same phase and draws nothing once
 * it is complete.
 */
#include "Game/MapState/MapZoneTransition.h"

#include "Game/MapState/MapModel.h"
#include "Game/MapState/MapZone.h"
#include "Graphics/ITransitionBehavior.h"

void MapZoneChangeFunctor::operator()() const
{
    if (model)
        model->changeZone(zone);
}

MapZoneTransition::MapZoneTransition(onPointer<ITransitionBehavior> fadeOut, onPointer<ITransitionBehavior> fadeIn,
                                     MapZoneChangeFunctor const& change)
    : mZoneChange(change), mFadeOut(std::move(fadeOut)), mFadeIn(std::move(fadeIn))
{}

MapZoneTransition::~MapZoneTransition() = default;

void MapZoneTransition::tick(float seconds)
{
    if (mPhase == kFadingOut) {
        if (!mFadeOut->isComplete()) {
            mFadeOut->tick(seconds);
            return;
        }
        mZoneChange();
        // Asked after the switch, so the sound is the new zone's.
        if (mZoneChange.model)
            if (onPointer<MapZone> zone = mZoneChange.model->getCurrentZone())
                zone->playActivateSound();
        mPhase = kFadingIn;
    }
    // Not an else: the tick that switches the zone also gives the fade-in its first step.
    if (mPhase == kFadingIn) {
        if (mFadeIn->isComplete())
            mPhase = kComplete;
        else
            mFadeIn->tick(seconds);
    }
}

void MapZoneTransition::render()
{
    if (mPhase == kFadingOut)
        mFadeOut->render();
    else if (mPhase == kFadingIn)
        mFadeIn->render();
}
