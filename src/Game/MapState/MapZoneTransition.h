#pragma once
// The zone change behind a fade: the screen darkens, the map switches zone while it is black
// (and the new zone's sound plays), then the black lifts. Run by a TransitionController, which
// keeps the map's locations off for the whole change.

#include "Common/onPointer.h"
#include "Common/onRetainedPtr.h"
#include "Graphics/ITransition.h"

class ITransitionBehavior;
class MapModel;

// Switches a map model to a zone by name.
struct MapZoneChangeFunctor
{
    onPointer<MapModel> model;
    onRetainedPtr<NSString> zone;

    void operator()() const;
};

class MapZoneTransition final : public ITransition
{
public:
    enum Phase { kFadingOut = 0, kFadingIn = 1, kComplete = 2 };

    MapZoneTransition(onPointer<ITransitionBehavior> fadeOut, onPointer<ITransitionBehavior> fadeIn,
                      MapZoneChangeFunctor const& change);
    ~MapZoneTransition() override;

    // Each fade is asked whether it is complete before it is ticked: the screen stays black for
    // one frame before the switch, and the change completes one tick after the black has lifted.
    void tick(float seconds) override;
    bool isTransitionComplete() override { return mPhase == kComplete; }
    void render() override;

    int getPhase() const { return mPhase; }

private:
    int mPhase = kFadingOut;
    MapZoneChangeFunctor mZoneChange;
    onPointer<ITransitionBehavior> mFadeOut;
    onPointer<ITransitionBehavior> mFadeIn;
};
