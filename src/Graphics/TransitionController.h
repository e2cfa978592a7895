#pragma once
// Carries one transition among the running game's transition components: ticks it each
// frame, draws it above the game state, and keeps the map's locations switched off while it
// runs (taps during a fade do nothing); when it completes, the locations are switched on
// again and the controller leaves the tree.

#include "Common/onPointer.h"
#include "GameComponent/IGameComponent.h"
#include "Graphics/ITransition.h"

class TransitionController : public IGameComponent
{
public:
    explicit TransitionController(onPointer<ITransition> transition);

    void render() override;

protected:
    bool nviTick(float dt) override;
    void initializeWithComponents() override {}

private:
    onPointer<ITransition> mTransition;
};
