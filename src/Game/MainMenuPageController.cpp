/*
 * Passes the navigation bar's forward action on to VYUIViewController unchanged.
 */
#include "Game/MainMenuPageController.h"

void MainMenuPageController::_onNavBarForward(ui::Control* sender) { VYUIViewController::_onNavBarForward(sender); }
