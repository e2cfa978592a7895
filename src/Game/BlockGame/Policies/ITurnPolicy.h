#pragma once
// A mode's own rules: texts before and after a game, its special ends, taps, swaps, pause,
// whether the board may rise, and the common end-of-game bookkeeping.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Game/BlockGame/GameOverState.h"
#include "Host/Foundation/Object.h"

#include <string>
#include <vector>

class BlockGameData;
class BlockGameView;
class IBlockRefreshPolicy;
class IScorePolicy;
class ISerializer;
class MatchedBlocks;

namespace ui {
class ViewController;
}

class ITurnPolicy : public onSmartObject
{
public:
    ON_DECLARE_RTTI

    explicit ITurnPolicy(IScorePolicy* scorePolicy) : mScorePolicy(scorePolicy) {}

    virtual void getIntroductoryText(std::vector<std::string>&) const {}
    virtual std::string getGameOverText(GameOverState) const { return std::string(); }
    virtual void setBlockRefreshPolicy(onPointer<IBlockRefreshPolicy>) {}
    virtual void startGame(onPointer<BlockGameData>) {}
    virtual void tick(float, onPointer<BlockGameData>) {}
    virtual void onBlocksCleared(MatchedBlocks const&, onPointer<BlockGameData>) {}
    virtual void notifyOfOrientation(UIDeviceOrientation) {}
    virtual void pauseTheGame(onPointer<BlockGameData>) {}
    // The mode's paused page around a fresh snapshot of the game (none by default).
    virtual ns::Ref<ui::ViewController> getSummaryController(onPointer<BlockGameData>);
    virtual void serialize(ISerializer*, onPointer<BlockGameData>) {}
    virtual GameOverState isSpecialGameOver(onPointer<BlockGameData>) { return kGameNotOver; }
    virtual bool allowRefreshOfBlocks() { return true; }
    virtual void singleTapBlock(onPointer<BlockGameData>, int, int, onPointer<BlockGameView>) {}
    virtual void doubleTapBlock(onPointer<BlockGameData>, int, int, onPointer<BlockGameView>) {}
    virtual void blockWasSwapped() {}
    virtual bool allowInput() const { return true; }
    virtual bool allowChangingOrientation() const { return true; }
    virtual void nviOnGameOver(onPointer<BlockGameData>, GameOverState) {}
    virtual void nviOnQuitGame(onPointer<BlockGameData>) {}

    // The end of a game (the outro calls it) and a game abandoned by the player.
    void onGameOver(onPointer<BlockGameData> data, GameOverState state);
    void onQuitGame(onPointer<BlockGameData> data);
    // The account's character keeps the better of its records and this game's.
    void cleanUpGameStats(onPointer<BlockGameData> data);

    IScorePolicy* getScorePolicy() const { return mScorePolicy; }
    // Where the account is saved and uploaded at the end of every game (set by the shell).
    using AccountSaver = void (*)();
    static void setAccountSaver(AccountSaver saver) { sAccountSaver = saver; }

private:
    IScorePolicy* mScorePolicy;
    static inline AccountSaver sAccountSaver = nullptr;
};
