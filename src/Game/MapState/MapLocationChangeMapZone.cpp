/*
 * Turns a tap into a zone change that runs as a transition component of the running game. The
 * target zone's name is fixed at construction, and activate packs it with the map model into a
 * functor that the transition carries between its two fades. The zone passed to activate is not
 * used.
 */
#include "Game/MapState/MapLocationChangeMapZone.h"

#include "Common/onPointer.h"
#include "Game/MapState/MapModel.h"
#include "Game/MapState/MapZone.h"
#include "Game/MapState/MapZoneTransition.h"
#include "Game/World/World.h"
#include "Graphics/CurrentGame.h"
#include "Graphics/FadeFromBlack.h"
#include "Graphics/FadeToBlack.h"
#include "Graphics/TransitionController.h"
#include "Kernel/Game.h"

MapLocationChangeMapZone::MapLocationChangeMapZone(unsigned int index, onRetainedPtr<NSString> targetZone,
                                                   onVector2 const& position, Asset<Texture2D> normal,
                                                   Asset<Texture2D> glow, onRetainedPtr<NSString> name)
    : IMapLocation(index, position, std::move(normal), std::move(glow), std::move(name)),
      mTargetZone(std::move(targetZone))
{}

void MapLocationChangeMapZone::activate(onPointer<MapZone>)
{
    Game* game = CurrentGame::get();
    if (!game)
        return;
    // Looked up at each activation, before any transition is built, so a game without a map is
    // left untouched.
    onPointer<MapModel> model = game->findComponentByType<MapModel>();
    if (!model)
        return;
    MapZoneChangeFunctor const change{model, mTargetZone};
    // Each fade gets its own kFadeSeconds, so the two together last 0.5 + 0.5 = 1 second.
    onPointer<ITransition> transition(
        new MapZoneTransition(onPointer<ITransitionBehavior>(new FadeToBlack(kFadeSeconds)),
                              onPointer<ITransitionBehavior>(new FadeFromBlack(kFadeSeconds)), change));
    // Building the controller switches the map's locations off until the change is over.
    game->addTransitionComponent(onPointer<IGameComponent>(new TransitionController(transition)));
}
