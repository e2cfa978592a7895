/*
 * Draws the current zone and tells how much of the screen must be drawn again. render notes the
 * zone and the glow areas it drew; changedArea and isStill compare the noted zone with the
 * model's, so a zone change shows up as a different pointer.
 */
#include "Game/MapState/MapView.h"

#include "Game/MapState/IMapLocation.h"
#include "Game/MapState/MapModel.h"
#include "Game/MapState/MapZone.h"
#include "Graphics/OpenGL/Setup2DRenderingState.h"
#include "Graphics/OpenGL/Texture2D.h"
#include "Graphics/Rendering/vygl.h"

ON_IMPLEMENT_RTTI(MapView, IGameComponent);

std::atomic<int> MapView::sFramesDrawn{0};

onPointer<MapModel> MapView::findModel() const
{
    IGameComponent* parent = getParent();
    return parent ? onPointer<MapModel>(parent->getComponentByType(&MapModel::s_RTTI)) : onPointer<MapModel>();
}

void MapView::render()
{
    if (!VyglData::s_UniqueInstance)
        return;
    onPointer<MapModel> model = findModel();
    onPointer<MapZone> zone = model ? model->getCurrentZone() : onPointer<MapZone>();
    if (!zone)
        return;
    Setup2DRenderingState portrait(false);
    vyglBlendingSet(kVyglBlendingAlpha);
    vyglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // A missing background is skipped and the locations are still drawn.
    if (ns::Ref<Texture2D> background = zone->getBackground().get())
        background->drawWithTopLeftPoint({0.0f, 0.0f});
    FrameArea glows;
    for (onPointer<IMapLocation> const& location : zone->getLocations()) {
        location->render();
        if (location->getGlowLevel() > 0.0f)
            location->addGlowArea(glows);
    }
    mDrawnGlows = glows;
    // Set again, whatever blending and colour the locations' drawing left.
    vyglBlendingSet(kVyglBlendingAlpha);
    vyglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    mDrawnZone = zone.get();
    sFramesDrawn.fetch_add(1);
}

FrameArea MapView::changedArea() const
{
    onPointer<MapModel> model = findModel();
    onPointer<MapZone> zone = model ? model->getCurrentZone() : onPointer<MapZone>();
    if (!zone || zone.get() != mDrawnZone)
        return FrameArea::whole();
    // Starting from the last frame's glows also covers one that has gone out since: its level is
    // now 0, but its old light must be painted over.
    FrameArea area = mDrawnGlows;
    for (onPointer<IMapLocation> const& location : zone->getLocations())
        if (location->getGlowLevel() > 0.0f)
            location->addGlowArea(area);
    return area;
}

bool MapView::isStill() const
{
    IGameComponent* parent = getParent();
    onPointer<MapModel> model =
        parent ? onPointer<MapModel>(parent->getComponentByType(&MapModel::s_RTTI)) : onPointer<MapModel>();
    // With no zone and none drawn both pointers are null, which counts as still; without a model
    // it does not.
    return model && model->getCurrentZone().get() == mDrawnZone;
}
