#include "Timeline/NonVisual/EventShakeBoard.h"

#include "Game/BlockGame/BlockGameView.h"
#include "Game/World/World.h"
#include "Graphics/CurrentGame.h"
#include "Kernel/Game.h"

void EventShakeBoard::nviOnActivated()
{
    mIsFinished = true;
    Game* game = CurrentGame::get();
    if (!game)
        return;
    if (onPointer<BlockGameView> view = game->findComponentByType<BlockGameView>())
        view->shakeBoard(mDuration, mIntensity, mFadeTime);
}
