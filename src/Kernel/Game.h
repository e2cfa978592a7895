#pragma once
// The one running game state: built by ObjectFactory from a state id and a parameter pack (or
// restored from the game save stream), wrapped in the loading screen, with the screen
// transitions beside it. The application object owns at most one Game, creates and deletes it
// on the main thread while the game thread is outside a tick, and ticks it on the game thread.
//
// A state id that is not registered (a damaged or foreign save file) builds nothing:
// hasState() answers false and the owner drops the game instead of crashing at every launch.

#include "Common/onPointer.h"
#include "Common/onSdbmHashedString.h"
#include "GameComponent/ComponentContainer.h"
#include "Kernel/ObjectFactory/ObjectFactory.h"

class ISerializer;
class World;

class Game
{
public:
    // Builds a new state.
    Game(onPointer<World> world, onSdbmHashedString stateId, onPointer<ObjectFactory::IParameters> parameters);
    // Restores a state from the game save stream: the header, then the component tree read
    // into freshly built and once-ticked components.
    Game(onPointer<World> world, ISerializer* serializer);
    ~Game();
    Game(Game const&) = delete;
    Game& operator=(Game const&) = delete;

    // One frame (game thread): tick() then draw().
    void tickOnce();
    // Ticks state and transitions by the clock's frame time.
    void tick();
    // Draws state, transitions, the world and the ticker strip, and presents the frame; then
    // unloads the assets left unused for a while, every so many seconds of ticks. Only `area`
    // is drawn and presented when it is not the whole screen (everything else is as the frame
    // before left it).
    void draw(FrameArea const& area = FrameArea::whole());
    void addTransitionComponent(onPointer<IGameComponent> component);
    // After a tick: no state component and no transition animates (see IGameComponent).
    bool isStill() const;
    // After a tick: how long a frame drawn now stays right (see IGameComponent).
    float secondsBetweenFrames() const;
    // Asked while the game changes slowly: where a frame drawn now differs from the last one.
    FrameArea changedArea() const;
    // Writes the header and the component tree into the game save stream.
    void save(ISerializer* serializer);
    // Reads or writes "gameStateId" and the scope "gameParameters".
    void serialize(ISerializer* serializer);

    // The first component of the state (transitions excluded) that is a T, or empty.
    template <typename T> onPointer<T> findComponentByType()
    {
        return onPointer<T>(mStateComponents->findComponentByTypeRecursively(&T::s_RTTI));
    }

    // False when the state id was not registered and nothing was built.
    bool hasState() const { return mHasState; }
    onSdbmHashedString getStateId() const { return mStateId; }
    onPointer<ObjectFactory::IParameters> getParameters() const { return mParameters; }
    onPointer<World> getWorld() const { return mWorld; }

private:
    void doCommonConstruction(ISerializer* serializer);

    onPointer<ComponentContainer> mStateComponents;
    onPointer<ComponentContainer> mTransitionComponents;
    onPointer<World> mWorld;
    onSdbmHashedString mStateId;
    onPointer<ObjectFactory::IParameters> mParameters;
    bool mHasState = false;
};
