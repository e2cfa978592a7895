/*
 * Hands a game-over screen's titles and background to the base controller and answers the quit
 * button by opening the town zone at once.
 */
#include "Game/InGameMenu/Shared/ModeGameOverScreen.h"

#include "Game/MapState/MapZones.h"
#include "Platform/FrontController.h"

ModeGameOverScreen::ModeGameOverScreen(std::string const& title, std::string const& shortTitle,
                                       std::string const& backgroundImageName)
    : VYUIViewController(title, shortTitle, backgroundImageName, false)
{}

void ModeGameOverScreen::onQuit(ui::Control*) { FrontController::returnToZone(MapZones::TownZone); }
