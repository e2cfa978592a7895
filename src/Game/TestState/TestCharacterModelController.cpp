/*
 * Turns touches into positions on the sibling model, which is looked up again for each event; a
 * touch-down counts as a move first.
 */
#include "Game/TestState/TestCharacterModelController.h"

#include "Game/PuzzleAttackState/FindSibling.h"
#include "Game/TestState/TestCharacterModel.h"
#include "Platform/FrontController.h"

ON_IMPLEMENT_RTTI(TestCharacterModelController, IGameComponent);

void TestCharacterModelController::onTouchesBegan(InputMessageList const& changed, InputMessageList const& all)
{
    onTouchesMoved(changed, all);
    // Only touches that began in this event count, so a second finger landing later gives 1 and
    // does not pause.
    if (changed.size() > 1)
        FrontController::pauseGameAndDisplayMainMenu();
}

void TestCharacterModelController::onTouchesMoved(InputMessageList const&, InputMessageList const& all)
{
    if (all.empty())
        return;
    if (TestCharacterModel* model = findSibling<TestCharacterModel>(*this))
        model->setPosition(get2DSpaceInput(all.front()));
}
