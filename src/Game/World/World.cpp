/*
 * Forwards ticking, drawing, saving and the frame queries to one component container, created with
 * the world and kept for its lifetime.
 */
#include "Game/World/World.h"

#include "Kernel/Clock/Clock.h"

World::World() : mComponents(new ComponentContainer) {}

void World::addComponent(onPointer<IGameComponent> component) { mComponents->addComponent(std::move(component)); }

void World::tickOnce()
{
    Clock const* clock = Clock::Instance();
    // Without a clock the components still tick, with zero elapsed time, so waiting ones can join.
    mComponents->tick(clock ? clock->getDeltaTimeInSeconds() : 0.0f);
}

bool World::isStill() const { return mComponents->isStill(); }

float World::secondsBetweenFrames() const { return mComponents->secondsBetweenFrames(); }

FrameArea World::changedArea() const { return mComponents->changedArea(); }

void World::render() { mComponents->render(); }

void World::serialize(ISerializer* serializer) { mComponents->serialize(serializer); }
