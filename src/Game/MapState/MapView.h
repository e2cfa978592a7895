#pragma once
// Draws the map model's current zone: its background from the top-left corner, then every
// location in list order (later ones over earlier ones). A highlighted location looks like any
// other. The view keeps no state of the map; it finds the model among its siblings.

#include "Common/onPointer.h"
#include "GameComponent/IGameComponent.h"

#include <atomic>

class IMapLocation;
class MapModel;
class MapZone;

class MapView : public IGameComponent
{
public:
    ON_DECLARE_RTTI

    void render() override;
    // Does nothing: a highlight changes no picture.
    void onLocationStateChanged(onPointer<IMapLocation> const& location, bool highlighted) {}
    // Once the zone on screen has been drawn, another frame of it would be the same.
    bool isStill() const override;
    // Within the zone drawn last, only the glows change: where they were drawn then and where
    // they glow now.
    FrameArea changedArea() const override;

    // Frames drawn by every map view of the process (end-to-end checks).
    static int framesDrawn() { return sFramesDrawn.load(); }

protected:
    bool nviTick(float) override { return true; }
    void initializeWithComponents() override {}

private:
    onPointer<MapModel> findModel() const;

    // The zone last drawn (compared only, never followed).
    MapZone const* mDrawnZone = nullptr;
    // Where the last frame drew glows.
    FrameArea mDrawnGlows;
    static std::atomic<int> sFramesDrawn;
};
