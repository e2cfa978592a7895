/*
 * Passes one shake to the running game's board and is finished by then, even when there is no game
 * or no board.
 */
#include "Timeline/NonVisual/EventShakeBoard.h"

#include "Game/World/World.h"
#include "Graphics/CurrentGame.h"
#include "Kernel/Game.h"
#include "Timeline/NonVisual/ShakableBoard.h"

void EventShakeBoard::nviOnActivated()
{
    mIsFinished = true;
    Game* game = CurrentGame::get();
    if (!game)
        return;
    if (onPointer<ShakableBoard> board = game->findComponentByType<ShakableBoard>())
        board->shakeBoard(mDuration, mIntensity, mFadeTime);
}
