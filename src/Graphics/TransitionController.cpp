/*
 * Holds the map's locations disabled from construction until the tick that finds the transition
 * complete or absent.
 */
#include "Graphics/TransitionController.h"

#include "Game/World/World.h"
#include "Graphics/CurrentGame.h"
#include "Graphics/LocationSwitch.h"
#include "Kernel/Game.h"

namespace {

// Outside the map state nothing has locations, and nothing is switched.
void enableMapLocations(bool enable)
{
    Game* game = CurrentGame::get();
    if (!game)
        return;
    if (onPointer<LocationSwitch> locations = game->findComponentByType<LocationSwitch>())
        locations->enableAllLocations(enable);
}

} // namespace

TransitionController::TransitionController(onPointer<ITransition> transition) : mTransition(std::move(transition))
{
    // Done here rather than at the first tick, so no gap is left in which locations still respond.
    enableMapLocations(false);
}

bool TransitionController::nviTick(float dt)
{
    // Checked before ticking: the tick that completes the transition still returns true, and the
    // next one ends the controller.
    if (!mTransition || mTransition->isTransitionComplete()) {
        enableMapLocations(true);
        return false;
    }
    mTransition->tick(dt);
    return true;
}

void TransitionController::render()
{
    if (mTransition)
        mTransition->render();
}
