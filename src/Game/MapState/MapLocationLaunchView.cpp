#include "Game/MapState/MapLocationLaunchView.h"

#include "Common/onPointer.h"
#include "Game/MapState/MapZone.h"
#include "Game/Menus/MapLocationViewExtenstion.h"
#include "Game/Menus/VYUIViewController.h"
#include "Host/Foundation/RunLoop.h"
#include "Platform/FrontController.h"

ON_IMPLEMENT_RTTI(MapLocationLaunchView, IMapLocation);

namespace {

MapLocationViewExtenstion* extensionOf(VYUIViewController* screen)
{
    return dynamic_cast<MapLocationViewExtenstion*>(screen);
}

} // namespace

MapLocationLaunchView::MapLocationLaunchView(ns::Ref<VYUIViewController> screen, unsigned int index,
                                             onVector2 const& position, Asset<Texture2D> normal, Asset<Texture2D> glow,
                                             onRetainedPtr<NSString> name)
    : IMapLocation(index, position, std::move(normal), std::move(glow), std::move(name)), mScreen(std::move(screen))
{}

MapLocationLaunchView::~MapLocationLaunchView()
{
    if (!mScreen)
        return;
    // The zone dies with its locations: the screen must not reach it afterwards.
    if (MapLocationViewExtenstion* extension = extensionOf(mScreen.get()))
        extension->setMapZone(nullptr);
    // A zone change drops the zone on the game thread; a screen's views belong to the main one.
    if (!ns::isMainThread())
        ns::performOnMainThread([screen = std::move(mScreen)]() mutable { screen = nullptr; }, false);
}

void MapLocationLaunchView::activate(onPointer<MapZone> zone)
{
    if (!mScreen)
        return;
    // Stops the map at once when a touch on the game thread activates the location, so no
    // second touch lands before the screen is up; the screen itself is touched on the main one.
    FrontController::_tryPauseGameNow();
    onVector2 const centre = getCenterPoint();
    ns::performOnMainThread(
        [screen = mScreen, zone, centre] {
            if (MapLocationViewExtenstion* extension = extensionOf(screen.get())) {
                extension->setMapZone(zone.get());
                extension->refreshData();
            }
            FrontController::pauseGameAndScaleModalController(screen.get(), ui::Point{centre.x, centre.y});
        },
        false);
}

void MapLocationLaunchView::refreshStatus()
{
    if (MapLocationViewExtenstion* extension = extensionOf(mScreen.get()))
        extension->refreshData();
}

bool MapLocationLaunchView::shouldGetPlayersAttention() const
{
    MapLocationViewExtenstion* extension = extensionOf(mScreen.get());
    return extension && extension->shouldGetUsersAttention();
}
