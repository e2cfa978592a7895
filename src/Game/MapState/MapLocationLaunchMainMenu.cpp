/*
 * Forwards a tap to the front controller, which pauses the game and shows the main menu. The zone
 * is ignored, and the constructor fixes the name instead of taking one.
 */
#include "Game/MapState/MapLocationLaunchMainMenu.h"

#include "Common/onPointer.h"
#include "Game/MapState/MapZone.h"
#include "Platform/FrontController.h"

MapLocationLaunchMainMenu::MapLocationLaunchMainMenu(unsigned int index, onVector2 const& position,
                                                     Asset<Texture2D> normal, Asset<Texture2D> glow)
    : IMapLocation(index, position, std::move(normal), std::move(glow), "MainMenu")
{}

void MapLocationLaunchMainMenu::activate(onPointer<MapZone>) { FrontController::pauseGameAndDisplayMainMenu(); }
