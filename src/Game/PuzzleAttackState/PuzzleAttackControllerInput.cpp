/*
 * Turns touch events into calls on the sibling PuzzleAttackModel, which holds all the drag state;
 * nothing is remembered here between events. The model is looked up again for each event and may
 * be null, in which case the touch does nothing.
 */
#include "Game/PuzzleAttackState/PuzzleAttackControllerInput.h"

#include "Game/PuzzleAttackState/FindSibling.h"
#include "Game/PuzzleAttackState/PuzzleAttackModel.h"
#include "Host/Foundation/Log.h"

ON_IMPLEMENT_RTTI(PuzzleAttackControllerInput, IGameComponent);

PuzzleAttackModel* PuzzleAttackControllerInput::model() const { return findSibling<PuzzleAttackModel>(*this); }

void PuzzleAttackControllerInput::onTouchesBegan(InputMessageList const& changed, InputMessageList const& all)
{
    // Two fingers landing together are ignored.
    if (changed.size() > 1)
        return;
    PuzzleAttackModel* duel = model();
    switch (all.size()) {
    case 1:
        if (duel && duel->allowCombatInput()) {
            // Putting earlier blocks home first keeps a drag that never saw its end from leaving
            // them displaced.
            duel->resetChoosenBlocks();
            duel->chooseBlockAt(get2DSpaceInput(all.front()));
        }
        break;
    case 2:
        // A second finger cancels the drag: the blocks go back home.
        if (duel && duel->allowCombatInput())
            duel->resetChoosenBlocks();
        break;
    default:
        ns::logDebug("Touch Beginning with neither 1 or 2 touches... Whats going on?");
        break;
    }
}

void PuzzleAttackControllerInput::onTouchesMoved(InputMessageList const&, InputMessageList const& all)
{
    PuzzleAttackModel* duel = model();
    switch (all.size()) {
    case 1:
        if (duel && duel->allowCombatInput())
            duel->moveChoosenBlockTo(get2DSpaceInput(all.front()));
        break;
    case 2:
        break;
    default:
        ns::logDebug("Touch Moved with neither 1 or 2 touches... Whats going on?");
        break;
    }
}

void PuzzleAttackControllerInput::onTouchesEnded(InputMessageList const&, InputMessageList const&)
{
    ns::logDebug("touching begins");
    PuzzleAttackModel* duel = model();
    // Any lifted finger ends the drag. The allowCombatInput test matters here too: the opponent
    // drags through the same chosen and target cells, so an ungated reset would cancel its move.
    if (duel && duel->allowCombatInput())
        duel->resetChoosenBlocks();
}
