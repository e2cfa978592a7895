#include "Game/TestState/TestCharacterModelController.h"

#include "Game/PuzzleAttackState/FindSibling.h"
#include "Game/TestState/TestCharacterModel.h"
#include "Platform/FrontController.h"

ON_IMPLEMENT_RTTI(TestCharacterModelController, IGameComponent);

void TestCharacterModelController::onTouchesBegan(InputMessageList const& active, InputMessageList const& event)
{
    onTouchesMoved(active, event);
    if (event.size() > 1)
        FrontController::pauseGameAndDisplayMainMenu();
}

void TestCharacterModelController::onTouchesMoved(InputMessageList const& active, InputMessageList const&)
{
    if (active.empty())
        return;
    if (TestCharacterModel* model = findSibling<TestCharacterModel>(*this))
        model->setPosition(get2DSpaceInput(active.front()));
}
