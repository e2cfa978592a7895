// STAND-IN: replaced by the popup tutorials.
#include "Game/Tutorials/TutorialRepository.h"

#include "Config/Config.h"
#include "Game/World/World.h"

ON_IMPLEMENT_RTTI(TutorialFlowController, IGameComponent);

TutorialRepository* TutorialRepository::s_UniqueInstance = nullptr;

void TutorialRepository::Initialize()
{
    TutorialRepository* fresh = new TutorialRepository;
    delete s_UniqueInstance;
    s_UniqueInstance = fresh;
}

TutorialRepository* TutorialRepository::Instance() { return s_UniqueInstance; }

void TutorialRepository::Shutdown()
{
    delete s_UniqueInstance;
    s_UniqueInstance = nullptr;
}

void TutorialRepository::createTutorials(World* world)
{
    if (Config* config = Config::Instance(); config && config->areTutorialsDisabled())
        return;
    if (world)
        world->addComponent(onPointer<IGameComponent>(new TutorialFlowController));
}
