/*
 * Builds or restores a game state, then runs and saves it. Both constructors end in
 * doCommonConstruction; when restoring, the header is read before it and the component data at its
 * end. In each frame, tick advances the state and then the transitions, and draw renders them in
 * that order. The unload timer links the two: tick adds to it, draw tests and resets it.
 */
#include "Kernel/Game.h"

#include "Game/World/World.h"
#include "Host/Foundation/Log.h"
#include "Kernel/Clock/Clock.h"
#include "Kernel/GameServices.h"
#include "Kernel/IO/ISerializer.h"

#include <algorithm>

namespace {

// The first tick of a new state, which runs every component's initializeWithComponents.
constexpr float cgFirstTickSeconds = 0.001f;
constexpr float cgUnloadPeriodSeconds = 10.0f;
constexpr double cgUnloadUnusedForSeconds = 30.0;

// Zero when no clock is installed, so a game can still be ticked without one.
float frameTime()
{
    Clock const* clock = Clock::Instance();
    return clock ? clock->getDeltaTimeInSeconds() : 0.0f;
}

} // namespace

Game::Game(onPointer<World> world, onSdbmHashedString stateId, onPointer<ObjectFactory::IParameters> parameters)
    : mStateComponents(new ComponentContainer), mTransitionComponents(new ComponentContainer), mWorld(std::move(world)),
      mStateId(stateId), mParameters(std::move(parameters))
{
    doCommonConstruction(nullptr);
}

Game::Game(onPointer<World> world, ISerializer* serializer)
    : mStateComponents(new ComponentContainer), mTransitionComponents(new ComponentContainer), mWorld(std::move(world)),
      mStateId(ObjectFactory::InvalidId)
{
    // Must come first: it supplies the state id and parameters that the construction builds from.
    serialize(serializer);
    doCommonConstruction(serializer);
}

Game::~Game()
{
    // The components are cleared while the parameters and the world are still held; the default
    // member order would release those two first.
    mStateComponents->clearAllComponents();
    mTransitionComponents->clearAllComponents();
    mParameters.reset();
    mWorld.reset();
}

void Game::doCommonConstruction(ISerializer* serializer)
{
    GameServices& services = GameServices::current();
    services.unloadUnusedAssets();

    ObjectFactory::CreateFunction const create = ObjectFactory::Instance().getFunctionByID(mStateId);
    onPointer<ComponentContainer> state;
    // An unknown id or a missing parameter pack leaves the state empty, which is handled below.
    if (create && mParameters)
        state = create(mParameters);
    if (!state) {
        ns::logWarning("Game state %u is not registered or built nothing; no game is started", mStateId.getHash());
        return;
    }
    mHasState = true;
    mStateComponents->addComponent(services.wrapNewState(state));

    if (serializer)
        services.prepareRestoredState(*state);

    // The restored values are read after this tick, so they overwrite what the components'
    // initialisation set, not the reverse.
    mStateComponents->tick(cgFirstTickSeconds);

    if (serializer)
        mStateComponents->serialize(serializer);
}

void Game::serialize(ISerializer* serializer)
{
    serializer->io("gameStateId", mStateId);
    // The id has to be read before this, since it selects the kind of empty pack that the scope
    // below fills.
    if (serializer->isReading())
        mParameters = ObjectFactory::Instance().getEmptyParametersByID(mStateId);
    ISerializer::Scope scope(serializer, "gameParameters");
    if (mParameters)
        mParameters->serialize(serializer);
}

void Game::save(ISerializer* serializer)
{
    // Same order as the restoring constructor reads: header, then state components. Transitions
    // are not saved.
    serialize(serializer);
    mStateComponents->serialize(serializer);
}

void Game::addTransitionComponent(onPointer<IGameComponent> component)
{
    mTransitionComponents->addComponent(std::move(component));
}

bool Game::isStill() const { return mStateComponents->isStill() && mTransitionComponents->isStill(); }

float Game::secondsBetweenFrames() const
{
    // The more demanding side wins: 0.5 s for the state and 0.1 s for a transition give 0.1 s.
    return std::min(mStateComponents->secondsBetweenFrames(), mTransitionComponents->secondsBetweenFrames());
}

FrameArea Game::changedArea() const
{
    FrameArea area = mStateComponents->changedArea();
    area.add(mTransitionComponents->changedArea());
    return area;
}

void Game::tickOnce()
{
    tick();
    draw();
}

namespace {
// Frame time ticked since old assets were last unloaded. Shared by every game of the process:
// it keeps running across games.
float gTimeSinceLastUnload = 0.0f;
} // namespace

void Game::tick()
{
    float const dt = frameTime();
    mStateComponents->tick(dt);
    mTransitionComponents->tick(dt);
    gTimeSinceLastUnload += dt;
}

void Game::draw(FrameArea const& area)
{
    GameServices& services = GameServices::current();
    if (area.isWhole())
        services.beginScene();
    else
        services.beginSceneIn(area);
    mStateComponents->render();
    mTransitionComponents->render();
    if (mWorld)
        mWorld->render();
    services.renderTicker();
    services.endScene();

    // After the frame, which has just used what it shows.
    if (gTimeSinceLastUnload >= cgUnloadPeriodSeconds) {
        // Restarts from zero, so any excess over the 10 s is dropped.
        gTimeSinceLastUnload = 0.0f;
        services.tryToUnloadOldAssets(cgUnloadUnusedForSeconds);
    }
}
