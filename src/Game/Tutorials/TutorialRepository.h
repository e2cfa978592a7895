#pragma once
// STAND-IN: replaced by the popup tutorials.
// The popup tutorials. (Minimal form until the tutorials exist: createTutorials adds the
// world-level flow controller, which saves nothing, unless the configuration disables them.)

#include "GameComponent/IGameComponent.h"

class World;

class TutorialFlowController final : public IGameComponent
{
public:
    ON_DECLARE_RTTI

    // Shows nothing and waits for nothing yet.
    bool isStill() const override { return true; }
};

class TutorialRepository
{
public:
    static void Initialize();
    static TutorialRepository* Instance();
    static void Shutdown();

    void createTutorials(World* world);

private:
    static TutorialRepository* s_UniqueInstance;
};
